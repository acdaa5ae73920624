// The few file operations the pictures of a batch need, as one narrow seam:
// the system's files in the programs, a handful of files in memory in the
// tests of the search and the delivery.
#pragma once

#include "core/Channels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

class PictureFiles {
public:
    virtual ~PictureFiles() = default;

    // The names of the regular files in `folder`, links followed; none when
    // the folder cannot be read.
    virtual std::vector<std::string> RegularFiles(const std::string& folder) const = 0;

    // The folders below `folder`, at any depth, by their paths from it with
    // "/" between names, in no particular order. A walk down a tree that
    // followed links could come back to where it was, or leave for the
    // whole disk: no link to a folder is followed, and a folder reached
    // again under another name (a bind mount, a junction) is left out. A
    // folder that cannot be read has nothing below it.
    virtual std::vector<std::string> FoldersBelow(const std::string& folder) const = 0;

    // Whether anything, even a dangling link, has the name `path`.
    virtual bool Exists(const std::string& path) const = 0;

    // The file at `path` opened for reading, with its size in `size`.
    virtual std::unique_ptr<InputChannel> Open(const std::string& path, std::uintmax_t& size) const = 0;

    // Puts `bytes` in place as the file at `path`, as an object goes into
    // place, unless a file of that name appears meanwhile: that file stays,
    // and the result is false.
    virtual bool PutUnlessPresent(const std::string& path, const std::vector<std::uint8_t>& bytes) const = 0;

    // Removes the file at `path` that PutUnlessPresent() put in place, as
    // far as it can: what is left of a failed conversion is no failure of
    // its own.
    virtual void Remove(const std::string& path) const = 0;

    // The system's files, through the system layer's channels.
    static const PictureFiles& System();
};

} // namespace morvane
