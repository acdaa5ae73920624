#include "conversion/ObjectNames.h"

#include "core/Utf8.h"
#include "system/Streams.h"
#include "system/Utf8Paths.h"

#include <filesystem>
#include <system_error>

namespace morvane {

namespace {

constexpr std::size_t kReplacedSuffixLength = 4;
// The companion of OBJ, its material library.
std::string_view LibraryExtension()
{
    return TraitsOf(Format::Obj).companion;
}

// The object names its library in UTF-8 text, so the library's own name is
// `path`'s with each byte that is no part of UTF-8 as "_"; a name that is
// UTF-8 (every name on Windows) is kept.
std::string WithUtf8FileName(const std::string& path)
{
    const std::size_t at = path.size() - FileNameOf(path).size();
    return path.substr(0, at) + Utf8Replacing(std::string_view(path).substr(at), "_");
}

} // namespace

std::string BaseName(std::string_view path)
{
    // Characters, so that a name is never cut inside one; bytes where the
    // end of the name is no valid UTF-8, as a name in another encoding.
    std::size_t kept = path.size();
    for (std::size_t dropped = 0; dropped < kReplacedSuffixLength && kept > 0; ++dropped) {
        const std::size_t length = Utf8SequenceEndingAt(path, kept);
        if (length == 0)
            return path.size() <= kReplacedSuffixLength
                       ? std::string()
                       : std::string(path.substr(0, path.size() - kReplacedSuffixLength));
        kept -= length;
    }
    return std::string(path.substr(0, kept));
}

std::string OutputPath(std::string_view path, Format format)
{
    return BaseName(path) + std::string(TraitsOf(format).extension);
}

std::string MaterialLibraryPath(std::string_view path)
{
    return WithUtf8FileName(BaseName(path) + std::string(LibraryExtension()));
}

std::string LibraryBeside(std::string_view object)
{
    const std::string name = FileNameOf(object);
    const std::size_t dot = name.rfind('.');
    const std::size_t stem = object.size() - name.size() + (dot == std::string::npos ? name.size() : dot);
    return WithUtf8FileName(std::string(object.substr(0, stem)) + std::string(LibraryExtension()));
}

bool IsStream(const std::string& path)
{
    if (path == kStandardStream || NamesADevice(path))
        return true;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

std::string ModelName(const std::string& path)
{
    if (path == kStandardStream)
        return {};
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    const bool extension = dot != std::string::npos && name.find_first_not_of('.') < dot;
    return Utf8Replacing(extension ? name.substr(0, dot) : name, kReplacementCharacter);
}

} // namespace morvane
