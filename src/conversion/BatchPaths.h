// The files a batch names, on the command line or dropped onto the window: a
// file stands for itself, a folder for every .gmt file below it.
#pragma once

#include "conversion/Conversion.h"

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

inline constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

// The failure of a folder that holds no model.
inline constexpr std::string_view kNoModels = "no GTR models (.gmt) found";

// One position of a batch.
struct BatchItem {
    std::string path{};
    // Set for a folder that could not be read or holds no model: the item
    // fails with it.
    std::string failure{};
    // Where its object goes in an output folder: the name of a model named
    // by itself; for a model found in a folder, that folder's name (none for
    // "." or "/") and the path below it, as `cp -r` copies a tree.
    std::string placeInFolder{};
    Destination destination{};
    // The position of the last earlier item whose object has the same path,
    // or kNoPosition.
    std::size_t sharesOutputWith = kNoPosition;
};

// Expands the arguments in order. A folder gives the regular files below it
// whose names end in ".gmt" in any letter case, and the folders below it that
// could not be read, in sorted path order, or one item failing with
// kNoModels when it gives neither; anything else is taken as a file to
// convert.
std::vector<BatchItem> ExpandPaths(const std::vector<std::string>& arguments);

// Where the command line's -o PATH puts the objects.
enum class Placement {
    Beside,         // no -o: each object beside its model
    File,           // PATH is the one object's file
    Folder,         // PATH is a folder, made if missing
    StandardOutput, // PATH is "-"
};

// Whether `arguments` name one model: one argument, and no folder.
bool NamesOneModel(const std::vector<std::string>& arguments);

// The placement that `output` (empty without -o) gives the models
// `arguments` name: a file for one argument that is not a folder, unless
// `output` names a folder or ends in a folder separator; a folder otherwise.
Placement ChoosePlacement(const std::vector<std::string>& arguments, const std::string& output);

// Sets each item's destination. In a folder, each object takes its item's
// placeInFolder with the last four characters of the name replaced, as
// beside its model.
void PlaceObjects(std::vector<BatchItem>& items, Placement placement, const std::string& output,
                  Format format);

// The path of the item's object.
std::string ObjectPath(const BatchItem& item, Format format);

// Sets sharesOutputWith: two items share an object when their object paths
// in `format` name the same file in the same folder, however the folder is
// spelled. (OBJ objects that share their path share their library too.)
void FindSharedOutputs(std::vector<BatchItem>& items, Format format);

} // namespace morvane
