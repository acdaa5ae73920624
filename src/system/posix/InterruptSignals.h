// The signals that interrupt a run: Ctrl-C, a kill, a closed terminal.
#pragma once

#include <csignal>

namespace morvane::posix {

inline constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Them as a set, to block while a handler runs and while the temporaries
// are removed.
inline sigset_t InterruptSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kInterruptSignals)
        sigaddset(&set, signal);
    return set;
}

// What an interrupt's handler does: removes the temporaries and ends the
// process with `status` (RemoveTemporariesAndExit); on a thread that holds
// the list of temporaries, or waits for it, only once that thread gives the
// list back, so that the name it is changing is listed or gone by then.
void EndForInterrupt(int status) noexcept;

} // namespace morvane::posix
