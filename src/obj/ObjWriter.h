// Writer of Wavefront OBJ objects with their MTL material library, for the
// tools that open OBJ but not LWO2. The object holds every point ("v"), its
// texture coordinate ("vt"), then for each group with triangles a "g" and
// "usemtl" line and its faces ("f v/vt"); the library a material per group,
// its random colour ("Kd") and its image ("map_Kd"). Both are UTF-8 text
// with "\n" line ends, and right-handed (see Handedness.h).
#pragma once

#include "core/Channels.h"
#include "core/Random.h"
#include "model/GroupImages.h"
#include "model/MeshTables.h"

#include <string>
#include <string_view>

namespace morvane {

// Writes the object, naming `materialLibrary` (a file name beside it).
// A value beyond the range of a single is a range failure.
void WriteObjFile(const MeshTables& tables, OutputChannel& out, std::string_view materialLibrary);

// Writes the material library. Each group draws its red, green and blue
// from `random`, in group order, as the LWO2 surfaces do. A group with a
// delivered picture names it ("map_Kd", and "map_d" when it has
// transparency) on a white colour instead.
void WriteMtlFile(const MeshTables& tables, OutputChannel& out, RandomGenerator& random,
                  const GroupImages* images = nullptr);

// A group or image name as both files write it. A name ends at white space
// there and a backslash at the end of a line joins the next one, so every
// space, control character (00-1F, 7F, and 81 8D 8F 90 9D, which the code
// page leaves undefined), no-break space (A0) and backslash becomes "_", as
// does a name with no characters; the rest is UTF-8.
std::string ObjName(std::string_view name);

} // namespace morvane
