#include "system/Wildcards.h"

namespace morvane {

// The shell has expanded them: a "*" left in an argument is part of a name.
std::vector<CommandLinePath> ExpandWildcards(const std::vector<std::string>& arguments)
{
    std::vector<CommandLinePath> paths;
    for (const std::string& argument : arguments)
        paths.push_back({argument});
    return paths;
}

} // namespace morvane
