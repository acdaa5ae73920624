// How a run ends before its time. An interrupt first removes the temporary
// files of the objects being written, so that no part of a half-written
// object stays behind, and then ends the process without another word; a
// caller that must stop at once does the same through
// RemoveTemporariesAndExit (system/Temporaries.h).
#pragma once

namespace morvane {

// A run ends with 128 + the number of the signal that ended it, as a shell
// reports a program that the signal killed.
inline constexpr int kExitBySignal = 128;
// The status of a run whose standard output was closed: 128 + SIGPIPE's 13.
inline constexpr int kExitClosedOutput = kExitBySignal + 13;

// Makes SIGINT, SIGTERM and SIGHUP remove the temporaries in progress and end
// the process with kExitBySignal + the signal's number; a signal that was
// ignored when the program started stays ignored. A write to a closed pipe,
// or past the file-size limit, then fails with its error instead of ending
// the process. On Windows the console's Ctrl-C, Ctrl-Break and close events
// take the place of the signals.
void InstallInterruptHandlers();

} // namespace morvane
