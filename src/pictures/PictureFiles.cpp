#include "pictures/PictureFiles.h"

#include "system/FileChannels.h"
#include "system/Utf8Paths.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace morvane {

namespace {

class SystemPictureFiles final : public PictureFiles {
public:
    std::vector<std::string> RegularFiles(const std::string& folder) const override
    {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(PathFromUtf8(folder), error), end; !error && it != end;
             it.increment(error)) {
            std::error_code kind;
            if (it->is_regular_file(kind))
                names.push_back(Utf8FromPath(it->path().filename()));
        }
        return names;
    }

    bool Exists(const std::string& path) const override
    {
        std::error_code error;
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
        return out.CommitUnlessPresent();
    }

    void Remove(const std::string& path) const override
    {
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
