// The plan of a batch, decided here for every front end: the files it names,
// on the command line or dropped onto the window (a file stands for itself,
// a folder for every .gmt file below it), where -o puts each object, which
// objects two models share, and the usage problems that stop a batch before
// anything is converted.
#pragma once

#include "conversion/Conversion.h"

#include <cstddef>
#include <limits>
#include <optional>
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

// What a batch is asked to convert, and where to.
struct BatchRequest {
    // The models and folders named, wildcards expanded.
    std::vector<std::string> paths{};
    // The patterns among `paths` that matched no file: each fails at its
    // place with "File not found".
    std::vector<std::string> unmatched{};
    // -o PATH, when it was given.
    std::optional<std::string> output{};
    // The format asked for, when one was.
    std::optional<Format> format{};
};

struct BatchPlan {
    // Why the request cannot be converted; empty when it can.
    std::string problem;
    // The format asked for, or else the one -o NAME says, or else LWO2.
    Format format = Format::Lwo;
    // The output is a file for one model that is not a folder, unless -o
    // names a folder or ends in a folder separator; a folder otherwise.
    Placement placement = Placement::Beside;
    // Each item with its destination and the earlier item whose object it
    // shares: two items share an object when their object paths name the
    // same file in the same folder, however the folder is spelled. (OBJ
    // objects that share their path share their library too.) In a folder,
    // each object takes its item's placeInFolder with the last four
    // characters of the name replaced, as beside its model.
    std::vector<BatchItem> items;
};

// The plan of `request`, or its problem: an empty -o, standard input given
// with other models or without -o, a model that is a stream without -o, -o
// - with a format that cannot go to standard output or with more than one
// model, -o naming a file where a folder is needed (an existing file, or a
// name ending in a format's extension that is no existing folder), or a
// name that says no format or another one than asked for.
BatchPlan PlanBatch(const BatchRequest& request);

// The path of the item's object.
std::string ObjectPath(const BatchItem& item, Format format);

} // namespace morvane
