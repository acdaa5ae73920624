// The folder part of a path, which the file channels' steps share.
#pragma once

#include <string>

namespace morvane::posix {

// The folder that holds `path`: "." for a bare name, "/" for a name at the
// root.
inline std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace morvane::posix
