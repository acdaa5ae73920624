/*
 * Hands an address to the shell, which opens it with the program registered for it.
 */
#include "window/Shell.h"

#include "window/win32/Native.h"
#include "window/win32/WideText.h"

#include <shellapi.h>

namespace morvane {

void ShellOpen(const Form& owner, const std::string& address)
{
    ShellExecuteW(owner.Handle().handle, L"open", WideText(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace morvane
