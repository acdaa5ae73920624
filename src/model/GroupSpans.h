// Where each group lies in the tables. The reader stores the points of a
// group right after those of the groups before it, and its triangles right
// after theirs, so every group is one run of points and one run of faces.
#pragma once

#include "model/MeshTables.h"

#include <cstddef>
#include <vector>

namespace morvane {

struct GroupSpan {
    std::size_t firstPoint = 0; // slot of its first point in Positions and TexCoords
    std::size_t points = 0;
    std::size_t firstFace = 0; // slot of its first triangle in Faces
    std::size_t faces = 0;
};

// The spans of groups 1..GroupCount, at positions 0..GroupCount - 1.
std::vector<GroupSpan> GroupSpans(const MeshTables& tables);

} // namespace morvane
