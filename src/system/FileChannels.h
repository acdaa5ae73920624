// File channels over POSIX. The input is opened for reading only. The
// output goes to a temporary file beside its target and replaces the target
// only once it is complete and closed, so a failure never leaves a partial
// object or destroys an earlier one.
#pragma once

#include "core/Channels.h"
#include "core/Failures.h"

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace morvane {

// The system calls the channels make, replaceable so that tests can make
// any of them fail.
struct FileCalls {
    std::function<ssize_t(int fd, void* buf, std::size_t n)> read;
    std::function<ssize_t(int fd, const void* buf, std::size_t n)> write;
    std::function<int(int fd)> close;
    std::size_t outputBuffer = 1 << 16;

    static const FileCalls& Posix();
};

// The I/O failure of an errno from an operation on `path`: a missing file
// is "File not found", a missing folder of its path "Invalid filename".
InOutFailure ErrnoFailure(int error, const std::string& path);

class InputFile final : public InputChannel {
public:
    // Opens an existing file for reading.
    explicit InputFile(const std::string& path, const FileCalls& calls = FileCalls::Posix());
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    void ReadExact(std::uint8_t* dst, std::size_t n) override;
    void Close() override;

private:
    void Fill();

    const FileCalls& calls_;
    std::string path_;
    int fd_ = -1;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
};

class OutputFile final : public OutputChannel {
public:
    // Checks that `path` may be replaced, then creates the temporary file.
    explicit OutputFile(const std::string& path, const FileCalls& calls = FileCalls::Posix());
    // Removes the temporary file unless Commit() has succeeded.
    ~OutputFile() override;

    // Flushes, closes and renames the temporary file onto the target.
    void Commit();

protected:
    void Drain(const std::uint8_t* data, std::size_t n) override;

private:
    void CloseTemporary();

    const FileCalls& calls_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace morvane
