#include "conversion/BatchPlan.h"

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

bool NamesOneModel(const std::vector<std::string>& arguments)
{
    std::error_code error;
    return arguments.size() == 1 && !fs::is_directory(PathFromUtf8(arguments.front()), error);
}

Placement ChoosePlacement(const std::vector<std::string>& arguments, const std::optional<std::string>& output)
{
    if (!output)
        return Placement::Beside;
    if (*output == kStandardStream)
        return Placement::StandardOutput;
    std::error_code error;
    const fs::path path = PathFromUtf8(*output);
    if (!path.has_filename() || fs::is_directory(path, error))
        return Placement::Folder;
    return NamesOneModel(arguments) ? Placement::File : Placement::Folder;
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

// The checks of streams and -o against the models named, which also
// settle the format; the problem when they do not go together.
std::string Problem(const BatchRequest& request, Placement placement, Format& format)
{
    const std::vector<std::string>& paths = request.paths;
    // An empty -o, as a script's -o "$OUT" gives with OUT unset, names no
    // place: taken for no -o, it would replace the objects beside the models.
    if (request.output && request.output->empty())
        return "-o: the path is empty";
    const std::string output = request.output.value_or("");
    const std::string stream(kStandardStream);
    for (const std::string& path : paths) {
        if (path == stream && paths.size() > 1)
            return "- (standard input) is a model of its own: give it alone";
        if (!request.output && IsStream(path)) {
            return path == stream
                       ? "a model from standard input needs -o to say where its object goes"
                       : path + ": not a regular file: read it as a stream with -o, which says where "
                                "its object goes";
        }
    }
    switch (placement) {
    case Placement::Beside:
        break;
    case Placement::StandardOutput:
        if (!TraitsOf(format).toStandardOutput)
            return "-o - writes one file, and OBJ is two (the object and its library): use lwo or gltf";
        if (!NamesOneModel(paths))
            return "-o - writes the object of one model";
        break;
    case Placement::Folder: {
        std::error_code error;
        const fs::path folder = PathFromUtf8(output);
        if (fs::exists(folder, error) && !fs::is_directory(folder, error))
            return "-o " + output + ": not a folder, and several models need one";
        // A name meant for one object would otherwise become a folder.
        if (FormatOfFileName(output) && !fs::is_directory(folder, error))
            return "-o " + output +
                   ": the name of an object, and several models need a folder (end it in / for a "
                   "folder of that name)";
        break;
    }
    case Placement::File: {
        const std::optional<Format> named = FormatOfFileName(output);
        if (!request.format && !named)
            return "-o " + output +
                   ": the name says no format: end it in .lwo, .obj or .glb, give --format, or "
                   "end it in / for a folder";
        if (request.format && named && *named != *request.format)
            return "-o " + output + " and --format disagree on the format";
        if (named)
            format = *named;
        break;
    }
    }
    return {};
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

std::string ObjectPath(const BatchItem& item, Format format)
{
    return item.destination.object.empty() ? OutputPath(item.path, format) : item.destination.object;
}

BatchPlan PlanBatch(const BatchRequest& request)
{
    BatchPlan plan;
    plan.format = request.format.value_or(Format::Lwo);
    plan.placement = ChoosePlacement(request.paths, request.output);
    plan.problem = Problem(request, plan.placement, plan.format);
    if (!plan.problem.empty())
        return plan;
    plan.items = ExpandPaths(request.paths);
    for (BatchItem& item : plan.items) {
        if (std::find(request.unmatched.begin(), request.unmatched.end(), item.path) !=
            request.unmatched.end())
            item.failure = InOutMessage(InOutFailure::kFileNotFound);
    }
    PlaceObjects(plan.items, plan.placement, request.output.value_or(""), plan.format);
    FindSharedOutputs(plan.items, plan.format);
    return plan;
}

} // namespace morvane
