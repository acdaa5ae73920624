/*
 * Identifies existing files through stat(), and splits paths at the last slash by text alone,
 * which also serves files not yet made.
 */
#include "system/FileIdentity.h"

#include <sys/stat.h>

namespace morvane {

namespace {

std::optional<FileIdentity> Identity(const std::string& path)
{
    struct stat st {};
    // Any failure gives nothing, a dangling link or an unsearchable folder included.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), {}};
}

} // namespace

std::optional<FileIdentity> IdentifyExisting(const std::string& path)
{
    return Identity(path);
}

std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" keeps its slash as the root: cutting before it would leave an empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameInFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // "out/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace morvane
