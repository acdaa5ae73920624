// Both Windows programs carry the version information that Explorer shows
// in a file's properties, with the version of the tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

namespace {

// The text `name` of the program's version resource in US English, or
// "(none)".
std::wstring VersionText(const std::wstring& program, const std::wstring& name)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
    if (size == 0)
        return L"(none)";
    std::vector<unsigned char> block(size);
    if (!::GetFileVersionInfoW(program.c_str(), 0, size, block.data()))
        return L"(none)";
    void* text = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
    if (!::VerQueryValueW(block.data(), key.c_str(), &text, &length) || length == 0)
        return L"(none)";
    return static_cast<const wchar_t*>(text);
}

std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

TEST(VersionResource, BothProgramsCarryTheVersion)
{
    const std::pair<const char*, const char*> programs[] = {
        {MORVANE_CLI_EXE, "morvane-cli.exe"},
        {MORVANE_WINDOW_EXE, "morvane.exe"},
    };
    for (const auto& [path, name] : programs) {
        EXPECT_EQ(VersionText(Wide(path), L"ProductVersion"), Wide(MORVANE_VERSION)) << name;
        EXPECT_EQ(VersionText(Wide(path), L"FileVersion"), Wide(MORVANE_VERSION)) << name;
        EXPECT_EQ(VersionText(Wide(path), L"OriginalFilename"), Wide(name)) << name;
        EXPECT_EQ(VersionText(Wide(path), L"ProductName"), L"Morvane") << name;
    }
}

} // namespace
