/*
 * Reads from standard input or an opened path and writes to standard output, straight through
 * read() and write(), repeating calls that a signal cut short. Failures are thrown with the
 * stream's name, except that a closed output pipe ends the process.
 */
#include "system/Streams.h"

#include "system/Interrupts.h"
#include "system/Temporaries.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace morvane {

// /dev/shm is the one folder below /dev that holds ordinary files, which
// programs and benchmarks keep in memory there.
bool NamesADevice(const std::string& path)
{
    std::error_code error;
    // Dots are resolved by text before the prefixes are compared: "/dev/shm/../null" becomes
    // "/dev/null" and counts as a device.
    const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
    if (error)
        return false;
    if (absolute.starts_with("/dev/shm/"))
        return false;
    return absolute.starts_with("/dev/") || absolute.starts_with("/proc/");
}

StreamInput::StreamInput() : name_("-"), file_(STDIN_FILENO) {}

StreamInput::StreamInput(const std::string& path) : name_(path), owned_(true)
{
    // O_NOCTTY keeps a terminal opened by name from becoming the controlling one.
    do
        file_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    while (file_ == kNoFile && errno == EINTR);
    if (file_ == kNoFile)
        throw SystemFailure(errno, path);
}

StreamInput::~StreamInput()
{
    if (owned_ && file_ != kNoFile)
        ::close(file_);
}

void StreamInput::Close()
{
    // Forgotten before close(), so that the destructor does not close the number again when this
    // throws.
    const int fd = std::exchange(file_, kNoFile);
    if (owned_ && fd != kNoFile && ::close(fd) != 0)
        throw SystemFailure(errno, name_);
}

std::size_t StreamInput::ReadSome(std::uint8_t* dst, std::size_t n)
{
    ssize_t got;
    do
        got = ::read(file_, dst, n);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw SystemFailure(errno, name_);
    // Zero means the end of the stream.
    return static_cast<std::size_t>(got);
}

StandardOutput::StandardOutput(std::string name) : name_(std::move(name)) {}

void StandardOutput::Drain(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, data, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EPIPE)
            RemoveTemporariesAndExit(kExitClosedOutput);
        if (put < 0)
            throw SystemFailure(errno, name_);
        // Without this, a write that takes nothing would repeat for ever.
        if (put == 0)
            throw SystemFailure(ENOSPC, name_);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

} // namespace morvane
