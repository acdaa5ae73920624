#include "conversion/TextureDelivery.h"

#include "core/CodePage.h"
#include "obj/ObjWriter.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace morvane {

namespace {

constexpr std::size_t kClipExtensionLength = 4; // ".TGA", as the reader appends it
constexpr std::string_view kPngExtension = ".png";
constexpr std::string_view kNotFound = "not found";
constexpr std::string_view kNotAFileName = "its name cannot name a file beside the object";
constexpr std::string_view kNoFolder = "pictures are not delivered beside standard output";

// The name of the file beside the object; empty for glTF, which embeds it.
std::string DeliveredFileName(const std::string& clipName, Format format)
{
    switch (format) {
    case Format::Lwo:
        return CodePageToUtf8(clipName);
    case Format::Obj:
        return ObjName(clipName.substr(0, clipName.size() - kClipExtensionLength)) +
               std::string(kPngExtension);
    case Format::Gltf:
        break;
    }
    return {};
}

// A name that stays in the object's folder and is a name there.
bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
    });
}

// Whether anything, even a dangling link, has the name already.
bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(PathFromUtf8(path), error).type() !=
           std::filesystem::file_type::not_found;
}

// A file that appears under the name while the picture is written is the
// user's too, and stays: false then.
bool Deliver(const std::string& path, const std::vector<std::uint8_t>& bytes, const FileCalls& calls)
{
    OutputFile out(path, calls);
    out.Put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return out.CommitUnlessPresent();
}

} // namespace

PictureKind PictureKindOf(Format format)
{
    return format == Format::Lwo ? PictureKind::Tga : PictureKind::Png;
}

GroupImages DeliverTextures(const MeshTables& t, Format format, const std::string& modelPath,
                            const std::string& objectPath, TextureStore& store, const FileCalls& calls,
                            ConversionResult& result)
{
    std::vector<std::string>& warnings = result.warnings;
    GroupImages images;
    images.ofGroup.assign(t.GroupCount, kNoImage);
    const bool beside = format != Format::Gltf;
    if (beside && objectPath == kStandardStream) {
        warnings.emplace_back(kNoFolder);
        return images;
    }
    // Each picture once per model: by the file beside the object, or by the
    // source for glTF.
    std::map<std::string, std::size_t> known;
    const auto warn = [&](const std::string& record, std::string_view why) {
        std::string warning = CodePageToUtf8(record) + ": " + std::string(why);
        if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
            warnings.push_back(std::move(warning));
    };

    const auto add = [&](std::size_t g, const std::string& key, DeliveredImage image) {
        known.emplace(key, images.images.size());
        images.ofGroup[g - 1] = images.images.size();
        images.images.push_back(std::move(image));
    };
    const auto reuse = [&](std::size_t g, const std::string& key) {
        const auto seen = known.find(key);
        if (seen == known.end())
            return false;
        images.ofGroup[g - 1] = seen->second;
        return true;
    };

    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (t.GroupTexture[g].empty())
            continue;
        const std::string& record = t.GroupTextureRecord[g];
        DeliveredImage image;
        image.fileName = DeliveredFileName(t.GroupTexture[g], format);
        std::string target;
        if (beside) {
            if (!IsPlainFileName(image.fileName)) {
                warn(record, kNotAFileName);
                continue;
            }
            if (reuse(g, image.fileName))
                continue;
            target = PathBeside(objectPath, image.fileName);
            if (Exists(target)) {
                // An LWO2 clip names the user's file as it is; an OBJ
                // library also says whether it is transparent, which only
                // the source can tell.
                if (format == Format::Obj) {
                    if (const auto source = store.Search().Find(modelPath, record))
                        image.transparency = store.Encoded(*source).transparency;
                }
                add(g, image.fileName, std::move(image));
                continue;
            }
        }
        const std::optional<std::string> source = store.Search().Find(modelPath, record);
        if (!source) {
            warn(record, kNotFound);
            continue;
        }
        if (!beside && reuse(g, *source))
            continue;
        const EncodedPicture picture = store.Encoded(*source);
        if (!picture.bytes) {
            warn(record, picture.failure);
            continue;
        }
        image.transparency = picture.transparency;
        if (beside) {
            store.Search().Delivering(target);
            if (Deliver(target, *picture.bytes, calls))
                result.pictures.push_back({*source, target});
        } else {
            image.png = picture.bytes;
            result.pictures.push_back({*source, {}});
        }
        add(g, beside ? image.fileName : *source, std::move(image));
    }
    return images;
}

} // namespace morvane
