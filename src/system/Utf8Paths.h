// The standard library's paths from and to the UTF-8 the program keeps its
// paths in. On Windows a path built from a narrow string reads it in the
// ANSI code page, and its narrow string is in that code page too; going
// through char8_t keeps every character on every system. Paths as text are
// kept as the user spelled them.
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

// The last name of `path`, as this system separates folders: empty for a
// path that ends in a separator.
inline std::string FileNameOf(std::string_view path)
{
    return Utf8FromPath(PathFromUtf8(path).filename());
}

// The path of the file `name` in the folder of the file at `path`, spelled
// as `path` spells its folder: "out/car.obj" and "skin.png" give
// "out/skin.png", a bare "car.obj" gives "skin.png".
inline std::string PathBeside(std::string_view path, std::string_view name)
{
    return std::string(path.substr(0, path.size() - FileNameOf(path).size())) + std::string(name);
}

} // namespace morvane
