/*
 * Reads a file or standard input and writes standard output through Win32 handles, with failures
 * thrown as SystemFailure. A StreamInput keeps one handle and closes it only if it opened it
 * itself, while StandardOutput asks for its handle again at each Drain.
 */
#include "system/Streams.h"

#include "system/Interrupts.h"
#include "system/Temporaries.h"
#include "system/windows/Utf16.h"

#include <algorithm>
#include <utility>
#include <windows.h>

namespace morvane {

namespace {

// ReadFile and WriteFile count bytes in 32 bits.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

} // namespace

bool NamesADevice(const std::string& path)
{
    return path.starts_with("\\\\.\\") || path.starts_with("//./");
}

StreamInput::StreamInput() : name_("-"), file_(::GetStdHandle(STD_INPUT_HANDLE))
{
    // GetStdHandle gives null when the process has no standard input and INVALID_HANDLE_VALUE when
    // the call fails.
    if (file_ == INVALID_HANDLE_VALUE || file_ == nullptr)
        throw SystemFailure(ERROR_INVALID_HANDLE, name_);
}

StreamInput::StreamInput(const std::string& path) : name_(path), owned_(true)
{
    const std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide)
        throw SystemFailure(ERROR_INVALID_NAME, path);
    // Sharing all three ways lets other programs write, rename or delete the file while it is
    // being read.
    file_ = ::CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        file_ = kNoFile;
        throw SystemFailure(static_cast<int>(::GetLastError()), path);
    }
}

StreamInput::~StreamInput()
{
    if (owned_ && file_ != kNoFile)
        ::CloseHandle(file_);
}

void StreamInput::Close()
{
    // The member is cleared before the close is tried, so a close that fails and throws is not
    // tried again by the destructor.
    const HANDLE handle = std::exchange(file_, kNoFile);
    if (owned_ && handle != kNoFile && !::CloseHandle(handle))
        throw SystemFailure(static_cast<int>(::GetLastError()), name_);
}

std::size_t StreamInput::ReadSome(std::uint8_t* dst, std::size_t n)
{
    DWORD got = 0;
    // One call may give fewer bytes than asked for: a request for 3 GiB is cut to 1 GiB, and the
    // caller must come back for the rest.
    if (!::ReadFile(file_, dst, static_cast<DWORD>(std::min(n, kLargestCall)), &got, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE) // a pipe whose writer is done
            return 0;
        throw SystemFailure(static_cast<int>(error), name_);
    }
    return got;
}

StandardOutput::StandardOutput(std::string name) : name_(std::move(name)) {}

void StandardOutput::Drain(const std::uint8_t* data, std::size_t n)
{
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // WriteFile may take only part of the data, so the loop moves on by what it reports until
    // nothing is left.
    while (n > 0) {
        DWORD put = 0;
        if (!::WriteFile(out, data, static_cast<DWORD>(std::min(n, kLargestCall)), &put, nullptr)) {
            const DWORD error = ::GetLastError();
            // A reader that has closed its end of the pipe ends the program here instead of
            // raising a failure.
            if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE)
                RemoveTemporariesAndExit(kExitClosedOutput);
            throw SystemFailure(static_cast<int>(error), name_);
        }
        data += put;
        n -= put;
    }
}

} // namespace morvane
