// The signals that interrupt a run: Ctrl-C, a kill, a closed terminal.
#pragma once

#include <csignal>

namespace morvane::posix {

inline constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace morvane::posix
