// The standard library's paths from and to the UTF-8 the program keeps its
// paths in. On Windows a path built from a narrow string reads it in the
// ANSI code page, and its narrow string is in that code page too; going
// through char8_t keeps every character on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

inline std::filesystem::path PathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace morvane
