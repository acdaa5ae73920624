// File channels over the operating system's files, one implementation per
// system. Paths are UTF-8. The input is opened for reading only. The output
// goes to a temporary file beside its target, unnamed where the system
// allows, and replaces the target only once it is complete, so a failure or
// an interrupt never leaves a partial object or destroys an earlier one.
#pragma once

#include "core/Channels.h"
#include "core/Failures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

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
// (errno on POSIX, GetLastError() on Windows). Rename moves a finished
// temporary (UTF-8 names) over its target and returns 0.
struct FileCalls {
    std::function<std::ptrdiff_t(FileHandle file, void* buf, std::size_t n)> read;
    std::function<std::ptrdiff_t(FileHandle file, const void* buf, std::size_t n)> write;
    std::function<int(FileHandle file)> close;
    std::function<int(const std::string& from, const std::string& to)> rename;
    std::size_t outputBuffer = 1 << 16;
    // Whether the temporary may be an unnamed file, named only once complete.
    bool unnamedTemporaries = true;
    // Whether the input must be a regular file. A front end that may not
    // wait refuses pipes and devices, whose reads can last for ever.
    bool regularInputOnly = false;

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
    // Opens an existing file for reading; with calls.regularInputOnly
    // anything but a regular file is "File access denied".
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

    // Flushes the object and puts it in place of the target.
    void Commit() { CommitTogether({this}); }
    // The same for a target that must not be replaced: where a file of its
    // name has appeared meanwhile, that file stays, the temporary goes, and
    // the result is false.
    bool CommitUnlessPresent();

    // Puts several finished objects in place as one step for an interrupt:
    // it finds either all of them in place or none (an OBJ object and its
    // library). Everything that can fail but the moves themselves comes
    // first, so a failure then leaves every earlier target as it was.
    static void CommitTogether(std::initializer_list<OutputFile*> files);

    // Whether two outputs lead to the same file, whatever their paths: the
    // same file where the targets exist, else the same name in the same
    // folder (on Windows without regard to letter case).
    static bool SameTarget(const OutputFile& a, const OutputFile& b);

protected:
    void Drain(const std::uint8_t* data, std::size_t n) override;

private:
    // What each system keeps of an object in progress (its open file, its
    // temporary, how it goes into place), defined by the system's own code.
    struct Native;

    const FileCalls& calls_;
    // Where the object goes, at the end of any links.
    std::string target_;
    // The target existed when the object was begun; its identity then.
    bool replacing_ = false;
    std::uint64_t device_ = 0;
    std::uint64_t serial_ = 0;
    std::unique_ptr<Native> native_;
};

} // namespace morvane
