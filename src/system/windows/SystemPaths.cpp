#include "system/windows/SystemPaths.h"

#include "system/FileChannels.h"
#include "system/windows/Utf16.h"

#include <windows.h>

namespace morvane {

namespace {

// Whether Windows takes the last name of `path` for something else than the
// file it spells: a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9,
// in any case, with any extension and spaces before it), which it opens in
// every folder, so that "aux.gmt" waits for a serial port; or a name ending
// in a dot or a space, which it drops, so that "car.gmt." opens "car.gmt".
bool MisleadingName(std::wstring_view path)
{
    const std::size_t start = path.find_last_of(L"\\/:");
    const std::wstring_view name = start == std::wstring_view::npos ? path : path.substr(start + 1);
    if (name.empty() || name == L"." || name == L"..")
        return false;
    if (name.back() == L'.' || name.back() == L' ')
        return true;
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ')
        stem.remove_suffix(1);
    std::wstring upper(stem);
    for (wchar_t& c : upper)
        c = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    if (upper == L"CON" || upper == L"PRN" || upper == L"AUX" || upper == L"NUL")
        return true;
    return upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT")) &&
           upper[3] >= L'1' && upper[3] <= L'9';
}

} // namespace

std::wstring SystemPath(const std::string& path)
{
    std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide || MisleadingName(*wide))
        throw SystemFailure(ERROR_INVALID_NAME, path);
    if (wide->size() >= MAX_PATH)
        throw SystemFailure(ERROR_FILENAME_EXCED_RANGE, path);
    return *std::move(wide);
}

std::wstring LongSystemPath(const std::string& path)
{
    const std::optional<std::wstring> wide = WideFromUtf8(path);
    if (!wide)
        throw SystemFailure(ERROR_INVALID_NAME, path);
    const DWORD size = ::GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
    if (size == 0 || length == 0 || length >= size)
        throw SystemFailure(static_cast<int>(::GetLastError()), path);
    full.resize(length);
    if (full.starts_with(LR"(\\?\)"))
        return full;
    if (full.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

std::string ShortFormWherePossible(std::wstring path)
{
    if (path.starts_with(LR"(\\?\UNC\)") && path.size() - 6 < MAX_PATH)
        path = LR"(\\)" + path.substr(8);
    else if (path.starts_with(LR"(\\?\)") && path.size() - 4 < MAX_PATH)
        path = path.substr(4);
    return Utf8FromWide(path);
}

} // namespace morvane
