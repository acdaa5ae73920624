// The files a command line names: a file stands for itself, a folder for
// every .gmt file below it.
#pragma once

#include <string>
#include <vector>

namespace morvane::cli {

struct BatchPaths {
    std::vector<std::string> files;
    // Folders that could not be walked, each with the reason.
    std::vector<std::pair<std::string, std::string>> unreadable;
};

// Expands the arguments in order. A folder gives the regular files below it
// whose names end in ".gmt" in any letter case, in sorted path order;
// anything else is taken as a file to convert.
BatchPaths ExpandPaths(const std::vector<std::string>& arguments);

} // namespace morvane::cli
