/*
 * Turns console events into an exit that deletes the temporaries first, with a status built from
 * the matching POSIX signal number.
 */
#include "system/Interrupts.h"

#include "system/Temporaries.h"

#include <windows.h>

namespace morvane {

namespace {

// The console's events as the signals a POSIX shell would report.
constexpr int kSigint = 2;
constexpr int kSighup = 1;
constexpr int kSigbreak = 21;

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    // RemoveTemporariesAndExit ends the process, so no case runs on into the next.
    switch (event) {
    case CTRL_C_EVENT:
        RemoveTemporariesAndExit(kExitBySignal + kSigint);
    case CTRL_BREAK_EVENT:
        RemoveTemporariesAndExit(kExitBySignal + kSigbreak);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        RemoveTemporariesAndExit(kExitBySignal + kSighup);
    default:
        // FALSE hands the event to the next handler in the process's list.
        return FALSE;
    }
}

} // namespace

void InstallInterruptHandlers()
{
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

} // namespace morvane
