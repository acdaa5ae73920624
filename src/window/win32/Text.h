// Text at the Win32 boundary: the system takes and gives UTF-16, our code
// holds UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace morvane::win32 {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace morvane::win32
