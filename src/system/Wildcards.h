// The wildcards of a command line. A POSIX shell expands them before the
// program starts; cmd passes them on, and each Windows program expands them
// itself.
#pragma once

#include <string>
#include <vector>

namespace morvane {

struct CommandLinePath {
    std::string path;
    // A pattern that matched nothing, kept as it was given.
    bool unmatched = false;
};

// The arguments with their wildcards expanded as the system's programs do.
// On Windows an argument with "*" or "?" in its last component stands for
// the files and folders of its folder whose names match it in any letter
// case, in sorted order, under the folder as it was spelled; on POSIX every
// argument stands for itself.
std::vector<CommandLinePath> ExpandWildcards(const std::vector<std::string>& arguments);

} // namespace morvane
