/*
 * Builds the list of files to convert from the command line's arguments, searching folders for
 * models. Sorting stays within one folder's finds, so the arguments keep their order, and a file
 * named twice is listed twice.
 */
#include "cli/BatchPaths.h"

#include "system/FileChannels.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace morvane::cli {

namespace fs = std::filesystem;

namespace {

bool HasModelExtension(const std::string& name)
{
    constexpr std::string_view kExtension = ".gmt";
    // A shorter name would put the start of the comparison before its first character.
    if (name.size() < kExtension.size())
        return false;
    return std::equal(
        kExtension.begin(), kExtension.end(), name.end() - static_cast<long>(kExtension.size()),
        [](char want, char have) { return want == std::tolower(static_cast<unsigned char>(have)); });
}

} // namespace

BatchPaths ExpandPaths(const std::vector<std::string>& arguments)
{
    BatchPaths batch;
    for (const std::string& argument : arguments) {
        std::error_code error;
        const fs::path folder = PathFromUtf8(argument);
        // A path that does not exist gives false as well, and so is kept as a file.
        if (!fs::is_directory(folder, error)) {
            batch.files.push_back(argument);
            continue;
        }
        // Each file with the key it sorts by: its path with "/" between
        // folders, so that the order, and with it each file's colours, is
        // the same on systems that separate folders by "\".
        std::vector<std::pair<std::string, std::string>> found;
        // With an error code the walk stops instead of throwing; files found before the error are
        // still added.
        fs::recursive_directory_iterator it(folder, error), end;
        for (; !error && it != end; it.increment(error)) {
            // Kept apart from the walk's own error, so a file whose status cannot be read is
            // passed over and the walk goes on.
            std::error_code statusError;
            if (it->is_regular_file(statusError) && HasModelExtension(Utf8FromPath(it->path().filename()))) {
                const std::u8string key = it->path().generic_u8string();
                found.emplace_back(std::string(key.begin(), key.end()), Utf8FromPath(it->path()));
            }
        }
        if (error)
            batch.unreadable.emplace_back(argument, SystemFailure(error, argument).what());
        std::sort(found.begin(), found.end());
        for (auto& entry : found)
            batch.files.push_back(std::move(entry.second));
    }
    return batch;
}

} // namespace morvane::cli
