// Who this process is, asked of the system once, where each file written
// would otherwise ask again: the programs never change their users and
// never fork. (A test's forked child keeps its parent's answers: fine for
// the number, which only seeds temporary names that are checked anyway,
// but such a child must not change its users before writing objects.)
#pragma once

#include <sys/types.h>

namespace morvane::posix {

uid_t EffectiveUser();
gid_t EffectiveGroup();
pid_t ProcessNumber();

} // namespace morvane::posix
