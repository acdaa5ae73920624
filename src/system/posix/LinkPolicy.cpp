#include "system/posix/LinkPolicy.h"

#include "system/FileChannels.h"
#include "system/FileIdentity.h"
#include "system/posix/ProcessIdentity.h"

#include <cerrno>
#include <unistd.h>

namespace morvane::posix {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinkHops = 40;

// The rule of the kernel's protected_symlinks, kept whether or not the system
// enables it: in a world-writable folder with the sticky bit, such as /tmp,
// only links owned by this user or by the folder's owner are followed, so
// that nobody can aim another user's conversion at a file of their choice.
bool MayFollow(const std::string& link, const struct stat& linkStat)
{
    struct stat folder {};
    if (::stat(FolderPart(link).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkStat.st_uid == EffectiveUser() || linkStat.st_uid == folder.st_uid;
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

} // namespace

std::string FollowLinks(std::string path, struct stat& st, bool& exists)
{
    for (int hops = 0;; ++hops) {
        exists = ::lstat(path.c_str(), &st) == 0;
        if (!exists || !S_ISLNK(st.st_mode))
            return path;
        if (hops == kMaxLinkHops)
            throw SystemFailure(ELOOP, path);
        if (!MayFollow(path, st))
            throw SystemFailure(EACCES, path);
        std::string target = LinkText(path, static_cast<std::size_t>(st.st_size) + 1);
        path = target.starts_with('/') ? std::move(target) : FolderPart(path) + "/" + target;
    }
}

} // namespace morvane::posix
