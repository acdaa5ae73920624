// The window's own options, answered on the terminal before any window
// opens.
#pragma once

#include <optional>

namespace morvane {

// --help and --version print their text on standard output and end the
// program with 0; with no display to open the window on, one message on
// standard error ends it with 1. nullopt otherwise: the window starts.
std::optional<int> AnswerWithoutWindow(int argc, char** argv);

} // namespace morvane
