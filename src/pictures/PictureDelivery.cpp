#include "pictures/PictureDelivery.h"

#include "core/CodePage.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace morvane {

namespace {

constexpr std::string_view kNotFound = "not found";
constexpr std::string_view kNotAFileName = "its name cannot name a file beside the object";
constexpr std::string_view kNoFolder = "pictures are not delivered beside standard output";
// An object that embeds its pictures names no file for a missing one, which
// a user could add later: it shows the group's colour instead.
constexpr std::string_view kKeepsColour = "; its surface keeps its colour";

// One model's delivery: each picture once per model, by the file beside the
// object, or by its source where it is embedded.
class ModelDelivery {
public:
    ModelDelivery(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                  const std::string& modelPath, const std::string& objectPath)
        : session_(session), t_(tables), names_(names), modelPath_(modelPath), objectPath_(objectPath)
    {
        pictures_.groups.ofGroup.assign(t_.GroupCount, kNoPicture);
    }

    ModelPictures Run()
    {
        if (session_.Beside() && objectPath_.empty()) {
            pictures_.warnings.emplace_back(kNoFolder);
            return std::move(pictures_);
        }
        for (std::size_t g = 1; g <= t_.GroupCount; ++g) {
            if (t_.GroupTexture[g].empty())
                continue;
            if (session_.Beside())
                Beside(g);
            else
                Embedded(g);
        }
        return std::move(pictures_);
    }

private:
    void Beside(std::size_t g)
    {
        const std::string& file = names_.File(g);
        if (file.empty()) {
            Warn(g, kNotAFileName);
            return;
        }
        if (Reuse(g, file))
            return;
        const std::string target = PathBeside(objectPath_, file);
        if (session_.Files().Exists(target)) {
            Add(g, file, {nullptr, UsersTransparency(g)});
            return;
        }
        const std::optional<std::string> source = Source(g);
        if (!source)
            return;
        const EncodedPicture picture = session_.Picture(*source);
        if (!Decoded(g, picture))
            return;
        session_.Delivering(target);
        if (session_.Files().PutUnlessPresent(target, *picture.bytes))
            pictures_.delivered.push_back({*source, target});
        Add(g, file, {nullptr, picture.transparency});
    }

    void Embedded(std::size_t g)
    {
        const std::optional<std::string> source = Source(g);
        if (!source || Reuse(g, *source))
            return;
        const EncodedPicture picture = session_.Picture(*source);
        if (!Decoded(g, picture))
            return;
        pictures_.delivered.push_back({*source, {}});
        Add(g, *source, {picture.bytes, picture.transparency});
    }

    // The user's file is named as it is; a PNG library also says whether
    // it is transparent, which only the source can tell.
    Transparency UsersTransparency(std::size_t g)
    {
        if (session_.Delivery() != PictureDelivery::BesideAsPng)
            return Transparency::Opaque;
        const std::optional<std::string> source = session_.Find(modelPath_, t_.GroupTextureRecord[g]);
        return source ? session_.Picture(*source).transparency : Transparency::Opaque;
    }

    std::optional<std::string> Source(std::size_t g)
    {
        std::optional<std::string> source = session_.Find(modelPath_, t_.GroupTextureRecord[g]);
        if (!source && Warn(g, kNotFound))
            ++pictures_.notFound;
        return source;
    }

    bool Decoded(std::size_t g, const EncodedPicture& picture)
    {
        if (!picture.bytes)
            Warn(g, picture.failure);
        return picture.bytes != nullptr;
    }

    bool Reuse(std::size_t g, const std::string& key)
    {
        const auto seen = known_.find(key);
        if (seen == known_.end())
            return false;
        pictures_.groups.ofGroup[g - 1] = seen->second;
        return true;
    }

    void Add(std::size_t g, const std::string& key, GroupPicture picture)
    {
        GroupPictures& groups = pictures_.groups;
        known_.emplace(key, groups.pictures.size());
        groups.ofGroup[g - 1] = groups.pictures.size();
        groups.pictures.push_back(std::move(picture));
    }

    // Whether the warning is new to this model.
    bool Warn(std::size_t g, std::string_view why)
    {
        std::vector<std::string>& warnings = pictures_.warnings;
        std::string warning = CodePageToUtf8(t_.GroupTextureRecord[g]) + ": " + std::string(why);
        if (!session_.Beside())
            warning += kKeepsColour;
        if (std::find(warnings.begin(), warnings.end(), warning) != warnings.end())
            return false;
        warnings.push_back(std::move(warning));
        return true;
    }

    PictureSession& session_;
    const MeshTables& t_;
    const ImageNames& names_;
    const std::string& modelPath_;
    const std::string& objectPath_;
    std::map<std::string, std::size_t> known_;
    ModelPictures pictures_;
};

} // namespace

ModelPictures DeliverPictures(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                              const std::string& modelPath, const std::string& objectPath)
{
    return ModelDelivery(session, tables, names, modelPath, objectPath).Run();
}

} // namespace morvane
