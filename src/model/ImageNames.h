// The names under which the objects refer to their images, and names that
// stay as distinct as the model's. A texture record's name is the game's own
// and may hold anything; an image is always one file beside the object.
#pragma once

#include "model/MeshTables.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The one file name beside the object that an image name stands for: each
// folder separator ("/", "\\") and drive separator (":") becomes "_", and so
// does each leading dot, so that the name can neither climb out of the
// object's folder nor be hidden. The bytes stay the model's code page and
// their number is kept. Every format but LWO2 names its images so.
std::string ImageFileName(std::string_view name);

// The image name of each LWO2 clip (index g - 1; empty for a group without
// one): the model's bytes as they are, unless they would name a file in
// another folder, where ImageFileName() applies, and a suffix keeps it apart
// from the others.
std::vector<std::string> ClipImageNames(const MeshTables& tables);

// The image name of each group (index g - 1; empty for a group without
// one) as `rule` makes it from the group's image name, kept as distinct as
// the model's image names by DistinctNames() with the suffix before the
// extension.
std::vector<std::string> DistinctImageNames(const MeshTables& tables,
                                            const std::function<std::string(const std::string&)>& rule);

// `names[i]` for each i, except that a name already given to another key
// gets a suffix "_2", "_3", ... (before a final extension ".xyz" where
// `beforeExtension`), so that keys that differ keep names that differ, and
// equal keys share their name. A name equal to its key is never suffixed.
std::vector<std::string> DistinctNames(const std::vector<std::string>& keys,
                                       const std::vector<std::string>& names, bool beforeExtension);

} // namespace morvane
