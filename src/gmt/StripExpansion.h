// Turns one group's triangle-strip index list into separate triangles.
#pragma once

#include "model/MeshTables.h"

#include <cstddef>

namespace morvane {

// Expands StripIndices[1..GroupIndexCount[g]] of group g (1-based) into
// Faces and FaceGroup, local index i becoming point VertexTotal + i, then
// advances VertexTotal past the group's vertices.
//
// Position p of the list stands for the triangle S[p], S[p+1], S[p+2]. It is
// dropped when its middle index equals either neighbour. A kept triangle is
// stored as (S[p], S[p+2], S[p+1]) at odd p and (S[p], S[p+1], S[p+2]) at
// even p: the winding follows the position, not the number of faces kept.
// A list of fewer than three indices yields no faces.
//
// Raises an overflow failure at face 65536 and a range failure for an index
// of a kept triangle that is not one of the group's own vertices or whose
// point number VertexTotal + i would exceed 65535.
void ExpandStrips(MeshTables& tables, std::size_t g);

} // namespace morvane
