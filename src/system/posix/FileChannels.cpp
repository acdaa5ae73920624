// The file channels over POSIX descriptors, and how a finished object goes
// into place: an unnamed temporary takes a new target's name in one step;
// one that replaces a file is named first and renamed over it.
#include "system/FileChannels.h"

#include "system/FileIdentity.h"
#include "system/Temporaries.h"
#include "system/posix/LinkPolicy.h"
#include "system/posix/ProcessIdentity.h"
#include "system/posix/TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

} // namespace

struct OutputFile::Native {
    explicit Native(const OutputFile& owner) : calls(owner.calls_), target(owner.target_) {}

    // Opens the temporary beside the target; returns 0 or the errno.
    int CreateTemporary();
    void RemoveTemporary();
    void WriteAll(const std::uint8_t* data, std::size_t n);
    void CloseTemporary();
    // Gives the finished unnamed file its target's name, in one step that a
    // kill cannot split; false when the target has appeared meanwhile.
    bool LinkAsTarget();
    // Gives the finished unnamed file a fresh name beside the target, listed
    // for the rename.
    void NameTemporary(TemporaryListLock& list);
    void CopyOverTarget();
    // Moves the closed temporary onto the target, or copies the held object
    // over it.
    void Place(TemporaryListLock& list);
    // The steps of CommitTogether.
    static bool LinkAllAsTargets(std::initializer_list<OutputFile*> files);
    static void UnlinkTargets(std::initializer_list<OutputFile*> files);

    const FileCalls& calls;
    const std::string& target;
    FileHandle file = kNoFile;
    // The temporary's name while it has one; listed for interrupts meanwhile.
    std::string temporary;
    bool unnamed = false;
    // The unnamed file went straight to the target's name.
    bool linkedAsTarget = false;
    // Writing over the target itself, from the object held in memory.
    bool inPlace = false;
    std::vector<std::uint8_t> held;
    bool committed = false;
};

const FileCalls& FileCalls::System()
{
    static const FileCalls calls{
        ::read, ::write, ::close,
        [](const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }};
    return calls;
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
        if (S_ISDIR(st.st_mode) || (calls.regularInputOnly && !S_ISREG(st.st_mode))) {
            ::close(file_);
            file_ = kNoFile;
            throw SystemFailure(S_ISDIR(st.st_mode) ? EISDIR : EACCES, path_);
        }
        device_ = static_cast<std::uint64_t>(st.st_dev);
        serial_ = static_cast<std::uint64_t>(st.st_ino);
        // A regular file never waits, blocking or not.
        if (S_ISREG(st.st_mode))
            return;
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
    : OutputChannel(calls.outputBuffer), calls_(calls), native_(std::make_unique<Native>(*this))
{
    struct stat st {};
    target_ = posix::FollowLinks(path, st, replacing_);
    if (replacing_) {
        // The target must be replaceable as if it were written in place: a
        // read-only file or a folder of that name refuses the conversion
        // before anything is written. So does a pipe or a device, which the
        // rename would replace by a plain file.
        if (!S_ISREG(st.st_mode))
            throw SystemFailure(S_ISDIR(st.st_mode) ? EISDIR : EACCES, target_);
        device_ = static_cast<std::uint64_t>(st.st_dev);
        serial_ = static_cast<std::uint64_t>(st.st_ino);
        // Nor may a link, symbolic or hard, lead to the file the object is
        // made from. Its own name is no link: an input whose path ends in
        // ".lwo" is replaced by its own conversion, and so is one that a
        // case-blind folder spells otherwise, the one entry of its file.
        const bool sourceFile = source != nullptr && device_ == source->device_ && serial_ == source->serial_;
        if (sourceFile && path != source->path_ && (target_ != path || st.st_nlink != 1))
            throw SystemFailure(EACCES, target_);
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
            throw SystemFailure(errno, target_);
    }

    Native& native = *native_;
    const int error = native.CreateTemporary();
    if (error != 0) {
        if (!replacing_ || (error != EACCES && error != EPERM))
            throw SystemFailure(error, target_);
        // A folder we may not write to, with a target we may: the object
        // waits in memory, so that every failure but that of the final copy
        // comes before the target is touched.
        native.file = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (native.file == kNoFile)
            throw SystemFailure(errno, target_);
        native.inPlace = true;
        if ((st.st_mode & ~kObjectModeBits & 07777) != 0)
            ::fchmod(native.file, st.st_mode & kObjectModeBits);
        return;
    }

    if (replacing_) {
        // As a careful editor saves: the owner and group of the replaced file
        // where the process may give them (root), else at least its group.
        if ((st.st_uid != posix::EffectiveUser() || st.st_gid != posix::EffectiveGroup()) &&
            ::fchown(native.file, st.st_uid, st.st_gid) != 0)
            static_cast<void>(::fchown(native.file, static_cast<uid_t>(-1), st.st_gid));
    }
    // An unnamed file is made with the mode a new object gets.
    const mode_t mode = replacing_ ? st.st_mode & kObjectModeBits : kNewFileMode;
    if (!native.unnamed || mode != kNewFileMode)
        ::fchmod(native.file, mode);
}

int OutputFile::Native::CreateTemporary()
{
    const std::string folder = FolderPart(target);
    if (calls.unnamedTemporaries) {
        file = posix::OpenUnnamed(folder);
        if (file != kNoFile) {
            unnamed = true;
            return 0;
        }
        if (!posix::NoUnnamedFiles(errno))
            return errno;
    }

    TemporaryListLock list;
    file = posix::OpenNamed(folder, temporary);
    if (file == kNoFile) {
        const int error = errno;
        temporary.clear();
        return error;
    }
    if (!list.Add(&temporary)) {
        ::unlink(temporary.c_str());
        temporary.clear();
        ::close(file);
        file = kNoFile;
        return EMFILE;
    }
    return 0;
}

OutputFile::~OutputFile()
{
    if (native_->file != kNoFile)
        calls_.close(native_->file);
    if (!native_->committed)
        native_->RemoveTemporary();
}

void OutputFile::Native::RemoveTemporary()
{
    if (temporary.empty())
        return;
    TemporaryListLock list;
    ::unlink(temporary.c_str());
    list.Remove(&temporary);
    temporary.clear();
}

void OutputFile::Drain(const std::uint8_t* data, std::size_t n)
{
    if (native_->inPlace)
        native_->held.insert(native_->held.end(), data, data + n);
    else
        native_->WriteAll(data, n);
}

void OutputFile::Native::WriteAll(const std::uint8_t* data, std::size_t n)
{
    while (n > 0) {
        const std::ptrdiff_t put = calls.write(file, data, n);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw SystemFailure(errno, target);
        }
        if (put == 0)
            throw SystemFailure(ENOSPC, target);
        data += put;
        n -= static_cast<std::size_t>(put);
    }
}

void OutputFile::Native::CloseTemporary()
{
    const int fd = file;
    file = kNoFile;
    if (calls.close(fd) != 0)
        throw SystemFailure(errno, target);
}

bool OutputFile::Native::LinkAsTarget()
{
    const int error = posix::NameUnnamed(file, target);
    if (error == 0) {
        linkedAsTarget = true;
        return true;
    }
    if (error != EEXIST)
        throw SystemFailure(error, target);
    return false;
}

void OutputFile::Native::NameTemporary(TemporaryListLock& list)
{
    const std::string folder = FolderPart(target);
    for (int attempt = 0; attempt < posix::kNameAttempts; ++attempt) {
        std::string name = posix::CandidateName(folder);
        const int error = posix::NameUnnamed(file, name);
        if (error == 0) {
            temporary = std::move(name);
            if (!list.Add(&temporary))
                throw SystemFailure(EMFILE, target);
            return;
        }
        if (error != EEXIST)
            throw SystemFailure(error, target);
    }
    throw SystemFailure(EEXIST, target);
}

void OutputFile::Native::CopyOverTarget()
{
    if (::ftruncate(file, 0) != 0)
        throw SystemFailure(errno, target);
    WriteAll(held.data(), held.size());
    CloseTemporary();
}

void OutputFile::Native::Place(TemporaryListLock& list)
{
    if (inPlace) {
        CopyOverTarget();
    } else if (!temporary.empty()) {
        if (calls.rename(temporary, target) != 0)
            throw SystemFailure(errno, target);
        list.Remove(&temporary);
        temporary.clear();
    }
    committed = true;
}

// Where every target is new and every file unnamed, each takes its target's
// name at once: nothing named is ever left behind, even by a kill. Otherwise
// all go one way, through a temporary name and a rename, so that an
// interrupt finds every earlier target or every new one.
bool OutputFile::Native::LinkAllAsTargets(std::initializer_list<OutputFile*> files)
{
    for (const OutputFile* file : files) {
        if (!file->native_->unnamed || file->replacing_)
            return false;
    }
    bool linked = true;
    {
        std::optional<TemporaryListLock> lock;
        if (files.size() > 1)
            lock.emplace();
        for (OutputFile* file : files)
            linked = linked && file->native_->LinkAsTarget();
        // Another program made one of the targets meanwhile: take ours back
        // and replace them all as earlier files.
        if (!linked)
            UnlinkTargets(files);
    }
    if (!linked)
        return false;
    try {
        for (OutputFile* file : files)
            file->native_->CloseTemporary();
    } catch (const Failure&) {
        // The objects may lack what the system could not store.
        UnlinkTargets(files);
        throw;
    }
    for (OutputFile* file : files)
        file->native_->committed = true;
    return true;
}

void OutputFile::Native::UnlinkTargets(std::initializer_list<OutputFile*> files)
{
    for (OutputFile* file : files) {
        Native& native = *file->native_;
        if (native.linkedAsTarget)
            ::unlink(native.target.c_str());
        native.linkedAsTarget = false;
    }
}

void OutputFile::CommitTogether(std::initializer_list<OutputFile*> files)
{
    for (OutputFile* file : files)
        file->Flush();
    if (Native::LinkAllAsTargets(files))
        return;

    bool naming = false;
    for (const OutputFile* file : files)
        naming = naming || file->native_->unnamed;
    if (naming) {
        TemporaryListLock list;
        for (OutputFile* file : files) {
            if (file->native_->unnamed)
                file->native_->NameTemporary(list);
        }
    }
    for (OutputFile* file : files) {
        if (!file->native_->inPlace)
            file->native_->CloseTemporary();
    }
    // The copies in place are short; an interrupt waits for them too.
    TemporaryListLock list;
    for (OutputFile* file : files)
        file->native_->Place(list);
}

bool OutputFile::CommitUnlessPresent()
{
    Flush();
    Native& native = *native_;
    // Only a target that exists is written in place.
    if (native.inPlace)
        return false;
    if (native.unnamed) {
        // One step, which fails where the name is taken.
        if (!native.LinkAsTarget())
            return false;
        try {
            native.CloseTemporary();
        } catch (const Failure&) {
            ::unlink(target_.c_str());
            throw;
        }
        native.committed = true;
        return true;
    }
    native.CloseTemporary();
    TemporaryListLock list;
    // A new link fails where the name is taken, as a rename would not.
    if (::link(native.temporary.c_str(), target_.c_str()) != 0) {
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
        if (calls_.rename(native.temporary, target_) != 0)
            throw SystemFailure(errno, target_);
    } else {
        ::unlink(native.temporary.c_str());
    }
    list.Remove(&native.temporary);
    native.temporary.clear();
    native.committed = true;
    return true;
}

} // namespace morvane
