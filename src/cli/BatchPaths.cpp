#include "cli/BatchPaths.h"

#include "system/FileChannels.h"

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
        if (!fs::is_directory(argument, error)) {
            batch.files.push_back(argument);
            continue;
        }
        std::vector<std::string> found;
        fs::recursive_directory_iterator it(argument, error), end;
        for (; !error && it != end; it.increment(error)) {
            std::error_code statusError;
            if (it->is_regular_file(statusError) && HasModelExtension(it->path().filename().string()))
                found.push_back(it->path().string());
        }
        if (error)
            batch.unreadable.emplace_back(argument, ErrnoFailure(error.value(), argument).what());
        std::sort(found.begin(), found.end());
        batch.files.insert(batch.files.end(), found.begin(), found.end());
    }
    return batch;
}

} // namespace morvane::cli
