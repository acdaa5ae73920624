#include "system/FileChannels.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {

namespace {

// Read once, before any thread could race on umask().
const mode_t kNewFileMode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}();

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writing to a symbolic link writes to the file it names, as replacing the
// link itself would surprise whoever made it.
std::string ResolveLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

const FileCalls& FileCalls::System()
{
    static const FileCalls calls{::read, ::write, ::close};
    return calls;
}

InOutFailure SystemFailure(int error, const std::string& path)
{
    switch (error) {
    case ENOENT:
        return InOutFailure(IsFolder(FolderOf(path)) ? InOutFailure::kFileNotFound
                                                     : InOutFailure::kInvalidFilename);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return InOutFailure(InOutFailure::kInvalidFilename);
    case EMFILE:
    case ENFILE:
        return InOutFailure(InOutFailure::kTooManyOpenFiles);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return InOutFailure(InOutFailure::kAccessDenied);
    default:
        return InOutFailure::Unmapped(error);
    }
}

InOutFailure SystemFailure(const std::error_code& error, const std::string& path)
{
    // Both of the standard library's categories carry errno values here.
    return SystemFailure(error.value(), path);
}

InputFile::InputFile(const std::string& path, const FileCalls& calls)
    : calls_(calls), path_(path), buffer_(1 << 16)
{
    // Opened without waiting: a pipe that nobody writes to would block the
    // open for ever, and so reads as an empty file instead.
    file_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file_ == kNoFile)
        throw SystemFailure(errno, path_);
    struct stat st {};
    if (::fstat(file_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(file_);
        file_ = kNoFile;
        throw SystemFailure(EISDIR, path_);
    }
    ::fcntl(file_, F_SETFL, ::fcntl(file_, F_GETFL) & ~O_NONBLOCK);
}

std::size_t InputFile::ReadSome(std::uint8_t* dst, std::size_t n)
{
    std::ptrdiff_t got;
    do
        got = calls_.read(file_, dst, n);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw SystemFailure(errno, path_);
    return static_cast<std::size_t>(got);
}

void InputFile::Close()
{
    if (file_ == kNoFile)
        return;
    const int fd = file_;
    file_ = kNoFile;
    if (calls_.close(fd) != 0)
        throw SystemFailure(errno, path_);
}

OutputFile::OutputFile(const std::string& path, const FileCalls& calls)
    : OutputChannel(calls.outputBuffer), calls_(calls), target_(ResolveLink(path))
{
    mode_t mode = kNewFileMode;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        // The target must be replaceable as if it were written in place: a
        // read-only file or a folder of that name refuses the conversion
        // before anything is written. So does a pipe or a device, which the
        // rename would replace by a plain file.
        if (!S_ISREG(st.st_mode))
            throw SystemFailure(S_ISDIR(st.st_mode) ? EISDIR : EACCES, target_);
        const int probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            throw SystemFailure(errno, target_);
        ::close(probe);
        mode = st.st_mode & 07777;
    }

    std::string pattern = FolderOf(target_) + "/.morvane-XXXXXX";
    file_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (file_ == kNoFile)
        throw SystemFailure(errno, target_);
    temporary_ = pattern;
    ::fchmod(file_, mode);
}

OutputFile::~OutputFile()
{
    if (file_ != kNoFile)
        calls_.close(file_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void OutputFile::Drain(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const std::ptrdiff_t put = calls_.write(file_, data, n);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw SystemFailure(errno, target_);
        }
        if (put == 0)
            throw SystemFailure(ENOSPC, target_);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void OutputFile::CloseTemporary()
{
    const int fd = file_;
    file_ = kNoFile;
    if (calls_.close(fd) != 0)
        throw SystemFailure(errno, target_);
}

void OutputFile::Commit()
{
    Flush();
    CloseTemporary();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw SystemFailure(errno, target_);
    committed_ = true;
}

} // namespace morvane
