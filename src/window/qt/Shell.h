// The desktop shell: opening a web address in the user's browser.
#pragma once

#include <string>

namespace morvane {

// Asks the desktop to open `address`. Whether it could is not reported: the
// desktop shows its own message if it has one.
void ShellOpen(const std::string& address);

} // namespace morvane
