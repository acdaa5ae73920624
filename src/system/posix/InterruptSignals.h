// The signals that interrupt a run: Ctrl-C, a kill, a closed terminal.
#pragma once

#include <csignal>

namespace morvane::posix {

inline constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Them as a set, to block while the list of temporaries is held and while a
// handler runs.
inline sigset_t InterruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kInterruptSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace morvane::posix
