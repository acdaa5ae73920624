/*
 * Routes the interrupt signals to one handler, which ends the process through EndForInterrupt with
 * a status that tells which signal came.
 */
#include "system/Interrupts.h"

#include "system/posix/InterruptSignals.h"

#include <csignal>

namespace morvane {

namespace {

void OnInterrupt(int signal)
{
    posix::EndForInterrupt(kExitBySignal + signal);
}

} // namespace

void InstallInterruptHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_mask = posix::InterruptSet();
    for (int signal : posix::kInterruptSignals) {
        struct sigaction previous {};
        // A signal already ignored when the handlers go in, as SIGHUP is under nohup, stays
        // ignored.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
    // EPIPE and EFBIG then reach the writer as failed writes.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace morvane
