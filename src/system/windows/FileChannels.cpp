// The file channels over Windows handles; a finished object is moved over
// its target from a temporary of its own name.
#include "system/FileChannels.h"

#include "core/Random.h"
#include "system/Temporaries.h"
#include "system/windows/SystemPaths.h"
#include "system/windows/Utf16.h"

#include <algorithm>
#include <atomic>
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

// Which file an open handle is, whatever name leads to it: its volume and
// its index there. Unknown (zero) when the system cannot tell.
bool Identify(HANDLE file, std::uint64_t& volume, std::uint64_t& index, DWORD* links = nullptr,
              DWORD* attributes = nullptr)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return false;
    volume = info.dwVolumeSerialNumber;
    index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    if (links != nullptr)
        *links = info.nNumberOfLinks;
    if (attributes != nullptr)
        *attributes = info.dwFileAttributes;
    return true;
}

// Whether two full paths spell one name, as Windows compares names: without
// regard to letter case.
bool SameSpelling(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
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

struct OutputFile::Native {
    explicit Native(const OutputFile& owner) : calls(owner.calls_), target(owner.target_) {}

    void CloseTemporary();
    // Moves the closed temporary onto the target.
    void Place(TemporaryListLock& list);

    const FileCalls& calls;
    const std::string& target;
    FileHandle file = kNoFile;
    // The temporary's name, listed for interrupts while it exists.
    std::string temporary;
    bool committed = false;
};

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
        [](const std::string& from, const std::string& to) {
            const std::optional<std::wstring> wideFrom = WideFromUtf8(from);
            const std::optional<std::wstring> wideTo = WideFromUtf8(to);
            if (!wideFrom || !wideTo) {
                ::SetLastError(ERROR_INVALID_NAME);
                return -1;
            }
            return ::MoveFileExW(wideFrom->c_str(), wideTo->c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : -1;
        },
    };
    return calls;
}

InputFile::InputFile(const std::string& path, const FileCalls& calls) : calls_(calls), path_(path)
{
    const HANDLE file = ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw SystemFailure(static_cast<int>(::GetLastError()), path_);
    file_ = file;
    // A pipe or a device may hold a read for ever.
    if (calls.regularInputOnly && ::GetFileType(file) != FILE_TYPE_DISK) {
        ::CloseHandle(file);
        file_ = kNoFile;
        throw SystemFailure(ERROR_ACCESS_DENIED, path_);
    }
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
    : OutputChannel(calls.outputBuffer), calls_(calls), target_(path),
      native_(std::make_unique<Native>(*this))
{
    const std::wstring target = SystemPath(target_);
    // Opening follows symbolic links and junctions to the file at their end,
    // which the object replaces, as on POSIX. A read-only file or a folder
    // refuses the conversion before anything is written, whoever runs it,
    // and so does a file that another program holds without sharing it.
    const HANDLE probe =
        ::CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A dangling link is replaced by the object itself.
        if (error != ERROR_FILE_NOT_FOUND)
            throw SystemFailure(static_cast<int>(error), target_);
    } else {
        replacing_ = true;
        const DWORD type = ::GetFileType(probe);
        DWORD links = 0;
        DWORD fileAttributes = 0;
        const bool known = Identify(probe, device_, serial_, &links, &fileAttributes);
        std::wstring final(MAX_PATH, L'\0');
        DWORD length = ::GetFinalPathNameByHandleW(probe, final.data(), MAX_PATH, FILE_NAME_NORMALIZED);
        if (length >= MAX_PATH) {
            final.resize(length);
            length = ::GetFinalPathNameByHandleW(probe, final.data(), length, FILE_NAME_NORMALIZED);
        }
        ::CloseHandle(probe);
        // A device, which the move would not replace, and a read-only file,
        // which an administrator (and wine's root) may open for writing.
        if (type != FILE_TYPE_DISK || (fileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            throw SystemFailure(ERROR_ACCESS_DENIED, target_);
        if (length > 0 && length < final.size())
            final.resize(length);
        else
            final.clear();
        // A link, whether the system marks it as a reparse point or (as wine
        // does for a POSIX link) only leads to a file of another name.
        const DWORD attributes = ::GetFileAttributesW(target.c_str());
        const bool symbolicLink =
            (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) ||
            (!final.empty() && !SameSpelling(LongSystemPath(target_), final));
        // Nor may a link, symbolic or hard, lead to the model the object is
        // made from; its own name is no link (a model whose name ends in
        // ".lwo" is replaced by its own conversion).
        const bool sourceFile =
            source != nullptr && known && device_ == source->device_ && serial_ == source->serial_;
        if (sourceFile && path != source->path_ && (symbolicLink || links != 1))
            throw SystemFailure(ERROR_ACCESS_DENIED, target_);
        if (symbolicLink && !final.empty())
            target_ = ShortFormWherePossible(std::move(final));
    }

    Native& native = *native_;
    const std::string folder = FolderPrefix(target_);
    for (int attempt = 0; native.file == kNoFile; ++attempt) {
        // The long form: a folder near the limit leaves no room for the
        // temporary's longer name.
        const std::wstring wide = LongSystemPath(folder + TemporaryName(static_cast<std::uint64_t>(attempt)));
        // Listed as it is made, for an interrupt to remove; which it can
        // while a worker writes to it, as the file shares its deletion.
        TemporaryListLock list;
        const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            native.file = file;
            native.temporary = Utf8FromWide(wide);
            list.Add(&native.temporary);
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
    Native& native = *native_;
    if (native.file != kNoFile)
        calls_.close(native.file);
    if (!native.committed && !native.temporary.empty()) {
        TemporaryListLock list;
        if (const std::optional<std::wstring> temporary = WideFromUtf8(native.temporary))
            ::DeleteFileW(temporary->c_str());
        list.Remove(&native.temporary);
    }
}

void OutputFile::Drain(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const std::ptrdiff_t put = calls_.write(native_->file, data, n);
        if (put < 0)
            throw SystemFailure(static_cast<int>(::GetLastError()), target_);
        if (put == 0)
            throw SystemFailure(ERROR_DISK_FULL, target_);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void OutputFile::Native::CloseTemporary()
{
    const FileHandle handle = file;
    file = kNoFile;
    if (calls.close(handle) != 0)
        throw SystemFailure(static_cast<int>(::GetLastError()), target);
}

void OutputFile::Native::Place(TemporaryListLock& list)
{
    if (calls.rename(temporary, target) != 0)
        throw SystemFailure(static_cast<int>(::GetLastError()), target);
    list.Remove(&temporary);
    temporary.clear();
    committed = true;
}

// Every object is closed before any goes into place, and all are moved
// while the list of temporaries is held, which an interrupt waits for.
void OutputFile::CommitTogether(std::initializer_list<OutputFile*> files)
{
    for (OutputFile* file : files)
        file->Flush();
    for (OutputFile* file : files)
        file->native_->CloseTemporary();
    TemporaryListLock list;
    for (OutputFile* file : files)
        file->native_->Place(list);
}

bool OutputFile::CommitUnlessPresent()
{
    Flush();
    Native& native = *native_;
    native.CloseTemporary();
    // The temporary's name is in the long form, and so may be a target
    // reached by a link.
    const std::optional<std::wstring> from = WideFromUtf8(native.temporary);
    const std::optional<std::wstring> to = WideFromUtf8(target_);
    if (!from || !to)
        throw SystemFailure(ERROR_INVALID_NAME, target_);
    TemporaryListLock list;
    // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is
    // taken.
    if (!::MoveFileExW(from->c_str(), to->c_str(), 0)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return false;
        throw SystemFailure(static_cast<int>(error), target_);
    }
    list.Remove(&native.temporary);
    native.temporary.clear();
    native.committed = true;
    return true;
}

} // namespace morvane
