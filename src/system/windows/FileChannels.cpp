#include "system/FileChannels.h"

#include "core/Random.h"
#include "system/Temporaries.h"
#include "system/windows/Utf16.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <windows.h>

namespace morvane {

namespace {

// Others may read, write, rename and delete a file while we have it open,
// as they may on POSIX.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile count bytes in 32 bits.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;
// Names tried for a temporary before giving up, as mkstemp does.
constexpr int kTemporaryAttempts = 100;

// The path as the system takes it. Bytes that are not UTF-8 name no file.
// A path of MAX_PATH characters or more, which a program without the
// long-path opt-in cannot open, is refused here, where wine would look it
// up and call it missing.
std::wstring SystemPath(const std::string& path)
{
    std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide)
        throw SystemFailure(ERROR_INVALID_NAME, path);
    if (wide->size() >= MAX_PATH)
        throw SystemFailure(ERROR_FILENAME_EXCED_RANGE, path);
    return *std::move(wide);
}

// Which file an open handle is, whatever name leads to it: its volume and
// its index there. Unknown (zero) when the system cannot tell.
bool Identify(HANDLE file, std::uint64_t& volume, std::uint64_t& index, DWORD* links = nullptr)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    if (links != nullptr)
        *links = info.nNumberOfLinks;
    return true;
}

// The temporary goes into the target's folder, so that moving it over the
// target renames and never copies. A drive-relative "C:car.lwo" keeps its
// "C:".
std::string FolderPrefix(const std::string& path)
{
    const std::size_t end = path.find_last_of("\\/:");
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// A name no other run is likely to pick at the same moment; CREATE_NEW makes
// sure of it.
std::string TemporaryName(std::uint64_t attempt)
{
    static std::atomic<std::uint64_t> counter{0};
    const std::uint64_t seed = (std::uint64_t{::GetCurrentProcessId()} << 32) ^ ::GetTickCount64();
    RandomGenerator random(RandomGenerator::DeriveSeed(seed, counter++ + attempt));
    char name[32];
    std::snprintf(name, sizeof name, ".morvane-%08lx", static_cast<unsigned long>(random.Random() * 0x1p32));
    return name;
}

} // namespace

const FileCalls& FileCalls::System()
{
    static const FileCalls calls{
        [](FileHandle file, void* buf, std::size_t n) -> std::ptrdiff_t {
            DWORD got = 0;
            if (!::ReadFile(file, buf, static_cast<DWORD>(std::min(n, kLargestCall)), &got, nullptr))
                return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1; // a pipe whose writer is done
            return static_cast<std::ptrdiff_t>(got);
        },
        [](FileHandle file, const void* buf, std::size_t n) -> std::ptrdiff_t {
            DWORD put = 0;
            if (!::WriteFile(file, buf, static_cast<DWORD>(std::min(n, kLargestCall)), &put, nullptr))
                return -1;
            return static_cast<std::ptrdiff_t>(put);
        },
        [](FileHandle file) { return ::CloseHandle(file) ? 0 : -1; },
    };
    return calls;
}

InOutFailure SystemFailure(int error, const std::string&)
{
    // Windows tells a missing file from a missing folder by itself.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return InOutFailure(InOutFailure::kFileNotFound);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return InOutFailure(InOutFailure::kInvalidFilename);
    case ERROR_TOO_MANY_OPEN_FILES:
        return InOutFailure(InOutFailure::kTooManyOpenFiles);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION: // open in a program that shares it with nobody
    case ERROR_LOCK_VIOLATION:
        return InOutFailure(InOutFailure::kAccessDenied);
    default:
        return InOutFailure::Unmapped(error);
    }
}

InOutFailure SystemFailure(const std::error_code& error, const std::string& path)
{
    if (error.category() == std::system_category())
        return SystemFailure(error.value(), path);
    // The C run-time's errno, which the standard library passes on from
    // its folder calls.
    switch (error.value()) {
    case ENOENT:
        return SystemFailure(ERROR_FILE_NOT_FOUND, path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return SystemFailure(ERROR_PATH_NOT_FOUND, path);
    case EMFILE:
        return SystemFailure(ERROR_TOO_MANY_OPEN_FILES, path);
    case EACCES:
        return SystemFailure(ERROR_ACCESS_DENIED, path);
    default:
        return InOutFailure::Unmapped(error.value());
    }
}

InputFile::InputFile(const std::string& path, const FileCalls& calls) : calls_(calls), path_(path)
{
    const HANDLE file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw SystemFailure(static_cast<int>(::GetLastError()), path_);
    file_ = file;
    Identify(file, device_, serial_);
}

std::size_t InputFile::ReadSome(std::uint8_t* dst, std::size_t n)
{
    const std::ptrdiff_t got = calls_.read(file_, dst, n);
    if (got < 0)
        throw SystemFailure(static_cast<int>(::GetLastError()), path_);
    return static_cast<std::size_t>(got);
}

void InputFile::Close()
{
    if (file_ == kNoFile)
        return;
    const FileHandle file = file_;
    file_ = kNoFile;
    if (calls_.close(file) != 0)
        throw SystemFailure(static_cast<int>(::GetLastError()), path_);
}

OutputFile::OutputFile(const std::string& path, const FileCalls& calls, const InputFile* source)
    : OutputChannel(calls.outputBuffer), calls_(calls), target_(path)
{
    const std::wstring target = SystemPath(target_);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // The target must be replaceable as if it were written in place: a
        // read-only file or a folder of that name refuses the conversion
        // before anything is written, whoever runs it. So does a device,
        // which the move would not replace.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            throw SystemFailure(ERROR_ACCESS_DENIED, target_);
        const HANDLE probe =
            ::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
        if (probe == INVALID_HANDLE_VALUE)
            throw SystemFailure(static_cast<int>(::GetLastError()), target_);
        const DWORD type = ::GetFileType(probe);
        // Nor may a link, symbolic or hard, lead to the model the object is
        // made from; its own name is no link (a model whose name ends in
        // ".lwo" is replaced by its own conversion).
        std::uint64_t volume = 0;
        std::uint64_t index = 0;
        DWORD links = 0;
        const bool sourceFile = source != nullptr && Identify(probe, volume, index, &links) &&
                                volume == source->device_ && index == source->serial_;
        ::CloseHandle(probe);
        if (type != FILE_TYPE_DISK)
            throw SystemFailure(ERROR_ACCESS_DENIED, target_);
        const bool symbolicLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (sourceFile && path != source->path_ && (symbolicLink || links != 1))
            throw SystemFailure(ERROR_ACCESS_DENIED, target_);
    }

    const std::string folder = FolderPrefix(target_);
    for (int attempt = 0; file_ == kNoFile; ++attempt) {
        const std::string temporary = folder + TemporaryName(static_cast<std::uint64_t>(attempt));
        const std::wstring wide = SystemPath(temporary);
        // Listed as it is made, for an interrupt to remove.
        TemporaryNames names;
        const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            file_ = file;
            temporary_ = temporary;
            names.Add(&temporary_);
            break;
        }
        const DWORD error = ::GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
            attempt + 1 == kTemporaryAttempts)
            throw SystemFailure(static_cast<int>(error), target_);
    }
}

OutputFile::~OutputFile()
{
    if (file_ != kNoFile)
        calls_.close(file_);
    if (!committed_ && !temporary_.empty()) {
        TemporaryNames names;
        if (const std::optional<std::wstring> temporary = WideFromUtf8(temporary_))
            ::DeleteFileW(temporary->c_str());
        names.Remove(&temporary_);
    }
}

void OutputFile::Drain(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const std::ptrdiff_t put = calls_.write(file_, data, n);
        if (put < 0)
            throw SystemFailure(static_cast<int>(::GetLastError()), target_);
        if (put == 0)
            throw SystemFailure(ERROR_DISK_FULL, target_);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void OutputFile::CloseTemporary()
{
    const FileHandle file = file_;
    file_ = kNoFile;
    if (calls_.close(file) != 0)
        throw SystemFailure(static_cast<int>(::GetLastError()), target_);
}

void OutputFile::Commit()
{
    Flush();
    CloseTemporary();
    const std::wstring from = SystemPath(temporary_);
    const std::wstring to = SystemPath(target_);
    TemporaryNames names;
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        throw SystemFailure(static_cast<int>(::GetLastError()), target_);
    names.Remove(&temporary_);
    committed_ = true;
}

bool OutputFile::CommitUnlessPresent()
{
    Flush();
    CloseTemporary();
    const std::wstring from = SystemPath(temporary_);
    const std::wstring to = SystemPath(target_);
    TemporaryNames names;
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is
    // taken.
    if (!::MoveFileExW(from.c_str(), to.c_str(), 0)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        throw SystemFailure(static_cast<int>(error), target_);
    }
    names.Remove(&temporary_);
    committed_ = true;
    return true;
}

} // namespace morvane
