// Text at the window's Win32 calls: the form keeps UTF-8, the controls,
// dialogs and the shell take and give UTF-16. The toolkit converts at its
// own calls, as Qt's strings do, and the system layer at its own.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// The UTF-16 form of text for a control, a dialog or the shell: bytes that
// are not UTF-8 show as U+FFFD.
std::wstring WideText(std::string_view text);

// The UTF-8 form of UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Utf8Text(std::wstring_view text);

} // namespace morvane
