// The files a batch names, on the command line or dropped onto the window: a
// file stands for itself, a folder for every .gmt file below it.
#pragma once

#include "conversion/Conversion.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace morvane {

inline constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

// One position of a batch.
struct BatchItem {
    std::string path;
    // Set for a folder that could not be read: the item fails with it.
    std::string failure;
    // The position of the last earlier item whose object has the same path,
    // or kNoPosition.
    std::size_t sharesOutputWith = kNoPosition;
};

// Expands the arguments in order. A folder gives the regular files below it
// whose names end in ".gmt" in any letter case, and the folders below it that
// could not be read, in sorted path order; anything else is taken as a file
// to convert.
std::vector<BatchItem> ExpandPaths(const std::vector<std::string>& arguments);

// Sets sharesOutputWith: two items share an object when their output paths
// in `format` name the same file in the same folder, however the folder is
// spelled. (OBJ objects that share their path share their library too.)
void FindSharedOutputs(std::vector<BatchItem>& items, Format format);

} // namespace morvane
