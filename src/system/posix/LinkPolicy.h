// Which file writing to a path lands on, and which symbolic links on the way
// are refused.
#pragma once

#include <string>
#include <sys/stat.h>

namespace morvane::posix {

// Where writing to `path` lands: the end of its chain of symbolic links,
// which need not exist yet. `st` gets what lstat() says of it, which for a
// file that is no link is what stat() would say; `exists` is false when it
// is missing. A chain too long, or a link the kernel's protected_symlinks
// rule would not follow, is a failure.
std::string FollowLinks(std::string path, struct stat& st, bool& exists);

} // namespace morvane::posix
