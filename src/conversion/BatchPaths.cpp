#include "conversion/BatchPaths.h"

#include "conversion/Conversion.h"
#include "core/AsciiCase.h"
#include "system/FileChannels.h"
#include "system/FileIdentity.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace morvane {

namespace fs = std::filesystem;

namespace {

bool HasModelExtension(const std::string& name)
{
    return EndsWithIgnoringAsciiCase(name, ".gmt");
}

// An item found by a walk, with the key it sorts by: its path with "/"
// between folders, so that the order, and with it each file's colours, is
// the same on systems that separate folders by "\".
using Found = std::pair<std::string, BatchItem>;

Found Item(const fs::path& path, const fs::path& place, std::string failure = {})
{
    const std::u8string key = path.generic_u8string();
    return {
        std::string(key.begin(), key.end()),
        {.path = Utf8FromPath(path), .failure = std::move(failure), .placeInFolder = Utf8FromPath(place)}};
}

// The name a folder argument keeps in an output folder: none for "." or
// "/", whose trees go straight in.
fs::path KeptName(const fs::path& folder)
{
    fs::path normal = folder.lexically_normal();
    if (!normal.has_filename())
        normal = normal.parent_path();
    const fs::path name = normal.filename();
    return name == "." || name == ".." ? fs::path() : name;
}

// Adds the models below `folder` to `found`, and each folder that cannot be
// read as an item of its own; the rest of the walk goes on. Links to folders
// are not followed, so the walk cannot loop.
void Walk(const fs::path& folder, const fs::path& place, std::vector<Found>& found)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        const fs::path name = it->path().filename();
        if (it->is_directory(statusError) && !it->is_symlink(statusError))
            Walk(it->path(), place / name, found);
        else if (it->is_regular_file(statusError) && HasModelExtension(Utf8FromPath(name)))
            found.push_back(Item(it->path(), place / name));
    }
    if (error)
        found.push_back(Item(folder, place, SystemFailure(error, Utf8FromPath(folder)).what()));
}

} // namespace

std::vector<BatchItem> ExpandPaths(const std::vector<std::string>& arguments)
{
    std::vector<BatchItem> batch;
    for (const std::string& argument : arguments) {
        std::error_code error;
        const fs::path folder = PathFromUtf8(argument);
        if (!fs::is_directory(folder, error)) {
            batch.push_back({.path = argument, .placeInFolder = Utf8FromPath(folder.filename())});
            continue;
        }
        std::vector<Found> found;
        Walk(folder, KeptName(folder), found);
        if (found.empty()) {
            batch.push_back({.path = argument, .failure = std::string(kNoModels)});
            continue;
        }
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.first < b.first; });
        for (Found& entry : found)
            batch.push_back(std::move(entry.second));
    }
    return batch;
}

Placement ChoosePlacement(const std::vector<std::string>& arguments, const std::string& output)
{
    if (output.empty())
        return Placement::Beside;
    if (output == kStandardStream)
        return Placement::StandardOutput;
    std::error_code error;
    const fs::path path = PathFromUtf8(output);
    if (!path.has_filename() || fs::is_directory(path, error))
        return Placement::Folder;
    return NamesOneModel(arguments) ? Placement::File : Placement::Folder;
}

bool NamesOneModel(const std::vector<std::string>& arguments)
{
    std::error_code error;
    return arguments.size() == 1 && !fs::is_directory(PathFromUtf8(arguments.front()), error);
}

void PlaceObjects(std::vector<BatchItem>& items, Placement placement, const std::string& output,
                  Format format)
{
    for (BatchItem& item : items) {
        switch (placement) {
        case Placement::Beside:
            item.destination = {};
            break;
        case Placement::File:
        case Placement::StandardOutput:
            item.destination = {output, false};
            break;
        case Placement::Folder:
            item.destination = {
                OutputPath(Utf8FromPath(PathFromUtf8(output) / PathFromUtf8(item.placeInFolder)), format),
                true};
            break;
        }
    }
}

std::string ObjectPath(const BatchItem& item, Format format)
{
    return item.destination.object.empty() ? OutputPath(item.path, format) : item.destination.object;
}

void FindSharedOutputs(std::vector<BatchItem>& items, Format format)
{
    if (items.size() < 2)
        return;
    // An object that exists is the file it is, whatever the path; one that
    // does not yet is its name in its folder, the folder being known by its
    // identity, once per folder as a batch has many files in few folders.
    // A folder that cannot be found stands as it is spelled.
    std::map<std::string, std::optional<FileIdentity>> folders;
    const auto key = [&](const std::string& output) -> std::pair<std::optional<FileIdentity>, std::string> {
        if (std::optional<FileIdentity> file = IdentifyExisting(output))
            return {file, {}};
        auto [folder, fresh] = folders.try_emplace(FolderPart(output));
        if (fresh)
            folder->second = IdentifyExisting(folder->first);
        if (!folder->second)
            return {std::nullopt, Utf8FromPath(PathFromUtf8(output).lexically_normal())};
        FileIdentity named = *folder->second;
        named.name = NameInFolder(output);
        return {named, {}};
    };
    std::map<std::pair<std::optional<FileIdentity>, std::string>, std::size_t> lastWriter;
    for (std::size_t position = 0; position < items.size(); ++position) {
        BatchItem& item = items[position];
        if (!item.failure.empty() || item.destination.object == kStandardStream)
            continue;
        const auto [writer, first] = lastWriter.try_emplace(key(ObjectPath(item, format)), position);
        if (!first) {
            item.sharesOutputWith = writer->second;
            writer->second = position;
        }
    }
}

} // namespace morvane
