#include "window/Shell.h"

#include "system/windows/Utf16.h"
#include "window/win32/Native.h"

#include <shellapi.h>

namespace morvane {

void ShellOpen(const Form& owner, const std::string& address)
{
    ShellExecuteW(owner.Handle().handle, L"open", ReadableWide(address).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

} // namespace morvane
