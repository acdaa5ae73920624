#include "system/FileChannels.h"

#include "core/Random.h"
#include "system/Temporaries.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <string_view>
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

// An object never carries the setuid, setgid or sticky bit of the file it
// replaces.
constexpr mode_t kObjectModeBits = 0777;

// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

constexpr std::string_view kTemporaryPrefix = "/.morvane-";
constexpr std::string_view kNameCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kNameLength = 6;
constexpr int kNameAttempts = 100;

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

// The rule of the kernel's protected_symlinks, kept whether or not the system
// enables it: in a world-writable folder with the sticky bit, such as /tmp,
// only links owned by this user or by the folder's owner are followed, so
// that nobody can aim another user's conversion at a file of their choice.
bool MayFollow(const std::string& link, const struct stat& linkStat)
{
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid;
}

std::string LinkText(const std::string& link, std::size_t size)
{
    std::string text(size, '\0');
    for (;;) {
        const ssize_t got = ::readlink(link.c_str(), text.data(), text.size());
        if (got < 0)
            throw SystemFailure(errno, link);
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// Where writing to `path` lands: the end of its chain of symbolic links,
// which need not exist yet.
std::string FollowLinks(std::string path)
{
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        if (hops == kMaxLinkHops)
            throw SystemFailure(ELOOP, path);
        if (!MayFollow(path, st))
            throw SystemFailure(EACCES, path);
        std::string target = LinkText(path, static_cast<std::size_t>(st.st_size) + 1);
        path = target.starts_with('/') ? std::move(target) : FolderOf(path) + "/" + target;
    }
}

// An unnamed file can be given a name only through /proc.
bool CanNameUnnamedFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Errors of a system or file system without unnamed temporary files.
bool NoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// A name for the finished unnamed file, unlikely to exist already.
std::string CandidateName(const std::string& folder)
{
    static std::atomic<std::uint64_t> drawn{0};
    const auto clock =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t bits = RandomGenerator::DeriveSeed(clock ^ static_cast<std::uint64_t>(::getpid()), drawn++);
    std::string name = folder + std::string(kTemporaryPrefix);
    for (std::size_t i = 0; i < kNameLength; ++i) {
        name += kNameCharacters[bits % kNameCharacters.size()];
        bits /= kNameCharacters.size();
    }
    return name;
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

InputFile::InputFile(const std::string& path, const FileCalls& calls) : calls_(calls), path_(path)
{
    // Opened without waiting: a pipe that nobody writes to would block the
    // open for ever, and so reads as an empty file instead.
    file_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file_ == kNoFile)
        throw SystemFailure(errno, path_);
    struct stat st {};
    if (::fstat(file_, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(file_);
            file_ = kNoFile;
            throw SystemFailure(EISDIR, path_);
        }
        device_ = static_cast<std::uint64_t>(st.st_dev);
        serial_ = static_cast<std::uint64_t>(st.st_ino);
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

OutputFile::OutputFile(const std::string& path, const FileCalls& calls, const InputFile* source)
    : OutputChannel(calls.outputBuffer), calls_(calls), target_(FollowLinks(path))
{
    struct stat st {};
    const bool replacing = ::stat(target_.c_str(), &st) == 0;
    // Kept open for writing in place, should no temporary be possible.
    int writable = -1;
    if (replacing) {
        // The target must be replaceable as if it were written in place: a
        // read-only file or a folder of that name refuses the conversion
        // before anything is written. So does a pipe or a device, which the
        // rename would replace by a plain file.
        if (!S_ISREG(st.st_mode))
            throw SystemFailure(S_ISDIR(st.st_mode) ? EISDIR : EACCES, target_);
        // Nor may a link, symbolic or hard, lead to the file the object is
        // made from. Its own name is no link: an input whose path ends in
        // ".lwo" is replaced by its own conversion, and so is one that a
        // case-blind folder spells otherwise, the one entry of its file.
        const bool sourceFile = source != nullptr &&
                                static_cast<std::uint64_t>(st.st_dev) == source->device_ &&
                                static_cast<std::uint64_t>(st.st_ino) == source->serial_;
        if (sourceFile && path != source->path_ && (target_ != path || st.st_nlink != 1))
            throw SystemFailure(EACCES, target_);
        writable = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (writable < 0)
            throw SystemFailure(errno, target_);
    }

    const int error = CreateTemporary();
    if (error != 0) {
        if (writable < 0 || (error != EACCES && error != EPERM)) {
            if (writable >= 0)
                ::close(writable);
            throw SystemFailure(error, target_);
        }
        // A folder we may not write to, with a target we may: the object
        // waits in memory, so that every failure but that of the final copy
        // comes before the target is touched.
        file_ = writable;
        inPlace_ = true;
        ::fcntl(file_, F_SETFL, ::fcntl(file_, F_GETFL) & ~O_NONBLOCK);
        if ((st.st_mode & ~kObjectModeBits & 07777) != 0)
            ::fchmod(file_, st.st_mode & kObjectModeBits);
        return;
    }
    if (writable >= 0)
        ::close(writable);

    mode_t mode = kNewFileMode;
    if (replacing) {
        // As a careful editor saves: the owner and group of the replaced file
        // where the process may give them (root), else at least its group.
        if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
            ::fchown(file_, st.st_uid, st.st_gid) != 0)
            static_cast<void>(::fchown(file_, static_cast<uid_t>(-1), st.st_gid));
        mode = st.st_mode & kObjectModeBits;
    }
    ::fchmod(file_, mode);
}

// Opens the temporary beside the target; returns 0 or the errno.
int OutputFile::CreateTemporary()
{
    const std::string folder = FolderOf(target_);
    if (calls_.unnamedTemporaries && CanNameUnnamedFiles()) {
        file_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (file_ != kNoFile) {
            unnamed_ = true;
            return 0;
        }
        if (!NoUnnamedFiles(errno))
            return errno;
    }

    TemporaryNames names;
    temporary_ = folder + std::string(kTemporaryPrefix) + "XXXXXX";
    file_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (file_ == kNoFile) {
        const int error = errno;
        temporary_.clear();
        return error;
    }
    if (!names.Add(&temporary_)) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        ::close(file_);
        file_ = kNoFile;
        return EMFILE;
    }
    return 0;
}

OutputFile::~OutputFile()
{
    if (file_ != kNoFile)
        calls_.close(file_);
    if (!committed_)
        RemoveTemporary();
}

void OutputFile::RemoveTemporary()
{
    if (temporary_.empty())
        return;
    TemporaryNames names;
    ::unlink(temporary_.c_str());
    names.Remove(&temporary_);
    temporary_.clear();
}

void OutputFile::Drain(const std::uint8_t* data, std::size_t n)
{
    if (inPlace_)
        held_.insert(held_.end(), data, data + n);
    else
        WriteAll(data, n);
}

void OutputFile::WriteAll(const std::uint8_t* data, std::size_t n)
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

// Links the finished unnamed file into the folder under a fresh name, which
// the rename then moves onto the target.
void OutputFile::NameTemporary()
{
    const std::string handle = "/proc/self/fd/" + std::to_string(file_);
    const std::string folder = FolderOf(target_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = CandidateName(folder);
        TemporaryNames names;
        if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(name);
            if (!names.Add(&temporary_))
                throw SystemFailure(EMFILE, target_);
            return;
        }
        if (errno != EEXIST)
            throw SystemFailure(errno, target_);
    }
    throw SystemFailure(EEXIST, target_);
}

void OutputFile::CopyOverTarget()
{
    if (::ftruncate(file_, 0) != 0)
        throw SystemFailure(errno, target_);
    WriteAll(held_.data(), held_.size());
    CloseTemporary();
}

void OutputFile::Commit()
{
    Flush();
    if (inPlace_) {
        CopyOverTarget();
        committed_ = true;
        return;
    }
    if (unnamed_)
        NameTemporary();
    CloseTemporary();
    TemporaryNames names;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw SystemFailure(errno, target_);
    names.Remove(&temporary_);
    committed_ = true;
}

bool OutputFile::CommitUnlessPresent()
{
    Flush();
    // Only a target that exists is written in place.
    if (inPlace_)
        return false;
    if (unnamed_)
        NameTemporary();
    CloseTemporary();
    TemporaryNames names;
    // A new link fails where the name is taken, as a rename would not.
    if (::link(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return false;
        // A file system without hard links: the check and the rename are
        // as close as it allows.
        if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS)
            throw SystemFailure(error, target_);
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0)
            return false;
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            throw SystemFailure(errno, target_);
    } else {
        ::unlink(temporary_.c_str());
    }
    names.Remove(&temporary_);
    committed_ = true;
    return true;
}

} // namespace morvane
