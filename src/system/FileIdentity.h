// Which file a path names, however it is spelled: two spellings of one
// file, through links, bind mounts or (on Windows) another letter case, give
// the same identity.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace morvane {

struct FileIdentity {
    // The file system and the file in it: device and inode on POSIX, volume
    // serial and file index on Windows. For a file that does not exist,
    // those of its folder.
    std::uint64_t device = 0;
    std::uint64_t serial = 0;
    // Empty for a file that exists; else its name in that folder, in upper
    // case on Windows, whose folders ignore letter case.
    std::string name;

    auto operator<=>(const FileIdentity&) const = default;
};

// The file at `path`, links followed; nothing when there is none.
std::optional<FileIdentity> IdentifyExisting(const std::string& path);

// The folder part of `path` ("." for a bare name) and its last name as a
// folder compares it (in upper case on Windows).
std::string FolderPart(const std::string& path);
std::string NameInFolder(const std::string& path);

// The folder of `path` with the path's last name; nothing when the folder
// cannot be found.
inline std::optional<FileIdentity> IdentifyByFolder(const std::string& path)
{
    std::optional<FileIdentity> folder = IdentifyExisting(FolderPart(path));
    if (folder)
        folder->name = NameInFolder(path);
    return folder;
}

} // namespace morvane
