/*
 * Each answer is fetched at its function's first call and kept in a local static, whose
 * initialisation is thread-safe.
 */
#include "system/posix/ProcessIdentity.h"

#include <unistd.h>

namespace morvane::posix {

uid_t EffectiveUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

gid_t EffectiveGroup()
{
    static const gid_t group = ::getegid();
    return group;
}

pid_t ProcessNumber()
{
    static const pid_t number = ::getpid();
    return number;
}

} // namespace morvane::posix
