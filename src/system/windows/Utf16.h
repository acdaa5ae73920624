// Text at the Windows boundary: the program keeps UTF-8, the system's wide
// calls take and give UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The UTF-16 form of UTF-8 text; nothing when the bytes are not UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

} // namespace morvane
