// The desktop shell: opening a web address in the user's browser.
#pragma once

#include <string>

namespace morvane {

class Form;

// Asks the desktop to open `address`, with `owner` as the window any message
// of the shell belongs to. Whether it could is not reported: the desktop
// shows its own message if it has one.
void ShellOpen(const Form& owner, const std::string& address);

} // namespace morvane
