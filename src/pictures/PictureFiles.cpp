/*
 * Gives the picture code its access to the disk through one shared object without state of its
 * own. Paths come in and names go out as UTF-8, converted around each std::filesystem call. The
 * listings and Remove pass over errors, while Open throws when the size cannot be had.
 */
#include "pictures/PictureFiles.h"

#include "system/FileChannels.h"
#include "system/FileIdentity.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

namespace morvane {

namespace {

// The names of the folders in `folder`, not those a link leads to.
std::vector<std::string> OwnFolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // Advanced with increment(error), as ++ would throw. A folder that cannot be opened gives an
    // empty list, and an error midway keeps the names read so far.
    for (std::filesystem::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kind;
        if (it->symlink_status(kind).type() == std::filesystem::file_type::directory)
            names.push_back(Utf8FromPath(it->path().filename()));
    }
    return names;
}

class SystemPictureFiles final : public PictureFiles {
public:
    std::vector<std::string> RegularFiles(const std::string& folder) const override
    {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code kind;
            // This follows links, unlike OwnFolders, so a link to a regular file is listed too.
            if (it->is_regular_file(kind))
                names.push_back(Utf8FromPath(it->path().filename()));
        }
        return names;
    }

    // Each folder's own folders are taken in sorted order, so that of two
    // names of one folder the same is kept on every run.
    std::vector<std::string> FoldersBelow(const std::string& folder) const override
    {
        std::vector<std::string> below;
        std::set<FileIdentity> seen;
        // The root counts as seen from the start, so a folder below that is the root again is not
        // listed.
        if (const std::optional<FileIdentity> root = IdentifyExisting(folder))
            seen.insert(*root);
        std::vector<std::string> pending{""};
        while (!pending.empty()) {
            // The last folder found is searched first: with a, b, a/x and b/c the result is a, b,
            // b/c, a/x.
            const std::string from = std::move(pending.back());
            pending.pop_back();
            const std::string path = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(from));
            std::vector<std::string> names = OwnFolders(path);
            std::sort(names.begin(), names.end());
            for (const std::string& name : names) {
                const std::optional<FileIdentity> identity =
                    IdentifyExisting(Utf8FromPath(PathFromUtf8(path) / PathFromUtf8(name)));
                // A folder met under a second name is dropped, which also keeps the walk from
                // going round in circles.
                if (!identity || !seen.insert(*identity).second)
                    continue;
                below.push_back(from.empty() ? name : from + "/" + name);
                pending.push_back(below.back());
            }
        }
        return below;
    }

    bool Exists(const std::string& path) const override
    {
        std::error_code error;
        // The link itself is asked about, so one that leads nowhere still exists. So does a path
        // whose status cannot be read, as only a definite not_found says no.
        return std::filesystem::symlink_status(PathFromUtf8(path), error).type() !=
               std::filesystem::file_type::not_found;
    }

    std::unique_ptr<InputChannel> Open(const std::string& path, std::uintmax_t& size) const override
    {
        auto in = std::make_unique<InputFile>(path);
        std::error_code error;
        size = std::filesystem::file_size(PathFromUtf8(path), error);
        if (error)
            throw SystemFailure(error, path);
        return in;
    }

    bool PutUnlessPresent(const std::string& path, const std::vector<std::uint8_t>& bytes) const override
    {
        OutputFile out(path);
        out.Put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // The caller removes a file later only if this was true, so false must mean that nothing
        // was put there.
        return out.CommitUnlessPresent();
    }

    void Remove(const std::string& path) const override
    {
        // The error is dropped: the plan's destructor calls this, and an exception leaving it
        // would end the program.
        std::error_code error;
        std::filesystem::remove(PathFromUtf8(path), error);
    }
};

} // namespace

const PictureFiles& PictureFiles::System()
{
    static const SystemPictureFiles files;
    return files;
}

} // namespace morvane
