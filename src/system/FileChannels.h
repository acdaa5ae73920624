// File channels over the operating system's files, one implementation per
// system. Paths are UTF-8. The input is opened for reading only. The output
// goes to a temporary file beside its target, unnamed where the system
// allows, and replaces the target only once it is complete and closed, so a
// failure or an interrupt never leaves a partial object or destroys an
// earlier one.
#pragma once

#include "core/Channels.h"
#include "core/Failures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace morvane {

// An open file as the system names it: a descriptor on POSIX, a handle on
// Windows.
#ifdef _WIN32
using FileHandle = void*;
inline constexpr FileHandle kNoFile = nullptr;
#else
using FileHandle = int;
inline constexpr FileHandle kNoFile = -1;
#endif

// The system calls the channels make, replaceable so that tests can make
// any of them fail. Read and write return the bytes moved, close returns 0;
// a failure returns -1 and leaves its code where the system keeps it
// (errno on POSIX, GetLastError() on Windows).
struct FileCalls {
    std::function<std::ptrdiff_t(FileHandle file, void* buf, std::size_t n)> read;
    std::function<std::ptrdiff_t(FileHandle file, const void* buf, std::size_t n)> write;
    std::function<int(FileHandle file)> close;
    std::size_t outputBuffer = 1 << 16;
    // Whether the temporary may be an unnamed file, named only once complete.
    bool unnamedTemporaries = true;

    static const FileCalls& System();
};

// The I/O failure of the system's error code (errno on POSIX, GetLastError()
// on Windows) from an operation on `path`: a missing file is "File not
// found", a missing folder of its path "Invalid filename".
InOutFailure SystemFailure(int error, const std::string& path);
// The same for an error the standard library reports.
InOutFailure SystemFailure(const std::error_code& error, const std::string& path);

class InputFile final : public InputChannel {
public:
    // Opens an existing file for reading.
    explicit InputFile(const std::string& path, const FileCalls& calls = FileCalls::System());
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    void Close() override;

protected:
    // The part each system does its own way.
    std::size_t ReadSome(std::uint8_t* dst, std::size_t n) override;

private:
    friend class OutputFile;

    const FileCalls& calls_;
    std::string path_;
    FileHandle file_ = kNoFile;
    // Which file it is, whatever name leads to it: device and inode on
    // POSIX, volume and file index on Windows.
    std::uint64_t device_ = 0;
    std::uint64_t serial_ = 0;
};

// Writing to `path` writes to the file at the end of its chain of symbolic
// links, as writing in place would; a dangling link creates the file it
// names. The object replaces the target as a new file: with the target's
// permission bits (never setuid, setgid or sticky) and, where the process
// may, its owner and group.
class OutputFile final : public OutputChannel {
public:
    // Checks that `path` may be replaced, then creates the temporary file.
    // A path that leads by a link to `source`, the file the object is made
    // from, is refused, as is a link in a world-writable sticky folder owned
    // by neither this user nor the folder's owner. When no temporary can be
    // made beside a writable target, the object is held in memory and
    // written over the target in place by Commit().
    explicit OutputFile(const std::string& path, const FileCalls& calls = FileCalls::System(),
                        const InputFile* source = nullptr);
    // Removes the temporary file unless Commit() has succeeded.
    ~OutputFile() override;

    // Flushes, closes and renames the temporary file onto the target.
    void Commit();
    // The same for a target that must not be replaced: where a file of its
    // name has appeared meanwhile, that file stays, the temporary goes, and
    // the result is false.
    bool CommitUnlessPresent();

protected:
    void Drain(const std::uint8_t* data, std::size_t n) override;

private:
    int CreateTemporary();
    void NameTemporary();
    void RemoveTemporary();
    void WriteAll(const std::uint8_t* data, std::size_t n);
    void CopyOverTarget();
    void CloseTemporary();

    const FileCalls& calls_;
    std::string target_;
    // The temporary's name while it has one; listed for interrupts meanwhile.
    std::string temporary_;
    FileHandle file_ = kNoFile;
    bool unnamed_ = false;
    // Writing over the target itself, from the object held in memory.
    bool inPlace_ = false;
    std::vector<std::uint8_t> held_;
    bool committed_ = false;
};

} // namespace morvane
