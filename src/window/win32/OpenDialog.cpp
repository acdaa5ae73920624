#include "window/OpenDialog.h"

#include "window/win32/Native.h"
#include "window/win32/WideText.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <stdexcept>

namespace morvane {

namespace {

// Room for the folder and the names of a great many files at once.
constexpr std::size_t kChosenBufferLength = 1 << 18;

// The system's form of a filter: the same pairs, each part ended by a zero
// and the whole by a second one.
std::wstring SystemFilter(const std::string& filter)
{
    std::wstring pairs = WideText(filter);
    std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
    pairs.push_back(L'\0');
    return pairs;
}

std::wstring FullPath(const std::wstring& folder)
{
    const DWORD length = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return folder;
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(folder.c_str(), length, full.data(), nullptr));
    return full;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || folder.back() == L'\\' || folder.back() == L'/')
        return folder + name;
    return folder + L'\\' + name;
}

// One chosen file comes as its full path; several as the folder followed by
// their names, each ended by a zero, and a second zero after the last.
std::vector<std::string> ChosenFiles(const std::vector<wchar_t>& buffer, WORD fileOffset)
{
    const wchar_t* part = buffer.data();
    const std::wstring first(part);
    if (fileOffset == 0 || buffer[fileOffset - 1u] != L'\0')
        return {Utf8Text(first)};
    std::vector<std::string> files;
    for (part += first.size() + 1; *part != L'\0'; part += std::wcslen(part) + 1)
        files.push_back(Utf8Text(Join(first, part)));
    return files;
}

} // namespace

std::optional<std::vector<std::string>> OpenDialog::Show() const
{
    const std::wstring filter = SystemFilter(Filter);
    const std::wstring folder = FullPath(WideText(InitialDir));
    std::vector<wchar_t> chosen(kChosenBufferLength, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_.Handle().handle;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(FilterIndex);
    dialog.lpstrFile = chosen.data();
    dialog.nMaxFile = static_cast<DWORD>(chosen.size());
    dialog.lpstrInitialDir = folder.c_str();
    // No check that a typed name exists: it comes back like any other and
    // fails as a missing file.
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            throw std::runtime_error("Too many files chosen at once");
        return std::nullopt;
    }
    return ChosenFiles(chosen, dialog.nFileOffset);
}

} // namespace morvane
