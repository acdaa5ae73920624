#include "system/FileChannels.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

const FileCalls& FileCalls::Posix()
{
    static const FileCalls calls{::read, ::write, ::close};
    return calls;
}

InOutFailure ErrnoFailure(int error, const std::string& path)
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

InputFile::InputFile(const std::string& path, const FileCalls& calls)
    : calls_(calls), path_(path), buffer_(1 << 16)
{
    // Opened without waiting: a pipe that nobody writes to would block the
    // open for ever, and so reads as an empty file instead.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        throw ErrnoFailure(errno, path_);
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw ErrnoFailure(EISDIR, path_);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        calls_.close(fd_);
}

void InputFile::ReadExact(std::uint8_t* dst, std::size_t n)
{
    while (end_ - begin_ < n) {
        if (atEnd_) {
            begin_ = end_;
            throw InOutFailure(InOutFailure::kReadBeyondEnd);
        }
        Fill();
    }
    std::memcpy(dst, buffer_.data() + begin_, n);
    begin_ += n;
}

void InputFile::Fill()
{
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    ssize_t got;
    do
        got = calls_.read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw ErrnoFailure(errno, path_);
    if (got == 0)
        atEnd_ = true;
    end_ += static_cast<std::size_t>(got);
}

void InputFile::Close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    if (calls_.close(fd) != 0)
        throw ErrnoFailure(errno, path_);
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
            throw ErrnoFailure(S_ISDIR(st.st_mode) ? EISDIR : EACCES, target_);
        const int probe = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            throw ErrnoFailure(errno, target_);
        ::close(probe);
        mode = st.st_mode & 07777;
    }

    std::string pattern = FolderOf(target_) + "/.morvane-XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw ErrnoFailure(errno, target_);
    temporary_ = pattern;
    ::fchmod(fd_, mode);
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0)
        calls_.close(fd_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void OutputFile::Drain(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t put = calls_.write(fd_, data, n);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw ErrnoFailure(errno, target_);
        }
        if (put == 0)
            throw ErrnoFailure(ENOSPC, target_);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void OutputFile::CloseTemporary()
{
    const int fd = fd_;
    fd_ = -1;
    if (calls_.close(fd) != 0)
        throw ErrnoFailure(errno, target_);
}

void OutputFile::Commit()
{
    Flush();
    CloseTemporary();
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw ErrnoFailure(errno, target_);
    committed_ = true;
}

} // namespace morvane
