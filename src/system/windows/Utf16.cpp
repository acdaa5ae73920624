/*
 * Converts with two system calls each way: the first measures the result, the second fills a
 * string of exactly that size.
 */
#include "system/windows/Utf16.h"

#include <climits>
#include <windows.h>

namespace morvane {

std::optional<std::wstring> WideFromUtf8(std::string_view text)
{
    // The system call fails on a length of zero, so without this an empty text would look like
    // invalid UTF-8.
    if (text.empty())
        return std::wstring();
    if (text.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int bytes = static_cast<int>(text.size());
    // The flag makes malformed bytes fail the call; without it they would be replaced and name
    // another file.
    const int units = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
    if (units <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, wide.data(), units);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text)
{
    if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    const int units = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), units, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

} // namespace morvane
