// Writer of Wavefront OBJ objects with their MTL material library, for the
// tools that open OBJ but not LWO2. The object holds every point ("v"), its
// texture coordinate ("vt"), then for each group with triangles a "g" and
// "usemtl" line and its faces ("f v/vt"); the library a material per group,
// its random colour ("Kd") and its image ("map_Kd"). Both are UTF-8 text
// with "\n" line ends, and right-handed (see Handedness.h).
#pragma once

#include "core/Channels.h"
#include "core/Random.h"
#include "model/GroupPictures.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// Writes the object, naming `materialLibrary` (a file name beside it).
// A value beyond the range of a single is a range failure.
void WriteObjFile(const MeshTables& tables, OutputChannel& out, std::string_view materialLibrary);

// Writes the material library, each group's image named by `images`
// (kObjImageNaming's). Each group draws its red, green and blue from
// `random`, in group order, as the LWO2 surfaces do. A group with a
// delivered picture names its file ("map_Kd", and "map_d" when it has
// transparency) on a white colour instead.
void WriteMtlFile(const MeshTables& tables, OutputChannel& out, RandomGenerator& random,
                  const ImageNames& images, const GroupPictures* pictures = nullptr);

// A group or image name as both files write it. A name ends at white space
// there and a backslash at the end of a line joins the next one, so every
// space, control character (00-1F, 7F, and 81 8D 8F 90 9D, which the code
// page leaves undefined), no-break space (A0) and backslash becomes "_", as
// does a name with no characters; the rest is UTF-8.
std::string ObjName(std::string_view name);

// The material of each group (index g - 1) as both files name it: ObjName()
// of the group's name, with a suffix "_2", "_3", ... where the rule would
// give one name to groups whose names differ, so that no reader merges
// their materials. Groups of one name share it.
std::vector<std::string> ObjMaterialNames(const MeshTables& tables);

// An image's name in the library: ObjName() of ImageFileName().
std::string ObjImageName(const std::string& name);

// How OBJ names its images, in UTF-8.
inline constexpr ImageNaming kObjImageNaming{ObjImageName, true};

// How the library refers to an image file: a name that begins with "-"
// would read as an option of "map_Kd", so it is given as "./-name".
std::string ObjImageReference(const std::string& fileName);

} // namespace morvane
