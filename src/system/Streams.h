// Models and objects as streams rather than files: standard input and
// output, and a pipe or a device named on the command line. A stream is read
// or written once, front to back; nothing is renamed into place and no
// temporary is made.
#pragma once

#include "core/Channels.h"
#include "system/FileChannels.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane {

// Whether `path` names a device by where it lies, whatever it leads to:
// below /dev (but for /dev/shm, which holds ordinary files) or /proc on
// POSIX, as /dev/stdin does even when it leads to a regular file; a device
// path on Windows, \\.\ and a name (as \\.\NUL). Nothing may be made
// beside it.
bool NamesADevice(const std::string& path);

class StreamInput final : public InputChannel {
public:
    // Standard input, which stays open for the process when this closes.
    StreamInput();
    // The pipe or device at `path`, opened for reading; a pipe's open waits
    // for its writer, as any reader of a pipe does.
    explicit StreamInput(const std::string& path);
    ~StreamInput() override;
    StreamInput(const StreamInput&) = delete;
    StreamInput& operator=(const StreamInput&) = delete;

    void Close() override;

protected:
    std::size_t ReadSome(std::uint8_t* dst, std::size_t n) override;

private:
    std::string name_;
    FileHandle file_ = kNoFile;
    bool owned_ = false;
};

// Standard output. A reader that has gone away ends the run as a closed
// pipe ends a program, with kExitClosedOutput, once the temporaries are
// removed; any other failed write is the I/O failure of `name`.
class StandardOutput final : public OutputChannel {
public:
    explicit StandardOutput(std::string name);

    // Writes out what is buffered.
    void Commit() { Flush(); }

protected:
    void Drain(const std::uint8_t* data, std::size_t n) override;

private:
    std::string name_;
};

} // namespace morvane
