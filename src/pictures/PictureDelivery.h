// Pictures travelling with a model: each group's picture found, read and
// delivered as its object's format takes it, under the name the object
// gives it (ImageNames::File). LWO2 gets a TGA file and OBJ a PNG file
// beside the object; glTF embeds the PNG. A file of that name already
// beside the object is the user's: it is left as it is, not even read, and
// the object names it. Where models of a batch want one name beside their
// objects, the first in batch order puts its picture there: a later model
// with the same picture names it. One with another picture delivers it
// under the name with a suffix ("wheel_2.png") where the names are ours, as
// OBJ's; where they are the model's, as LWO2's clips, it is told that its
// picture was not delivered.
#pragma once

#include "model/GroupPictures.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"
#include "pictures/PictureSession.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

// A picture delivered with an object.
struct DeliveredPicture {
    // The file it was read from.
    std::string source;
    // The file put in place beside the object; empty when it is embedded.
    std::string file;
};

// What one model's delivery gives.
struct ModelPictures {
    // What the writer embeds or names.
    GroupPictures groups;
    // Each picture delivered, once, in the order the object first shows it.
    std::vector<DeliveredPicture> delivered;
    // What could not be had, once each: "skin.dds: not found".
    std::vector<std::string> warnings;
    // How many of those pictures were found nowhere.
    std::size_t notFound = 0;
};

// The pictures for the object at `objectPath` (empty for one on standard
// output) of the model at `modelPath`, the model at `position` of its batch,
// in three steps that let the object come first: the plan, made once the
// model is read, which finds each picture, settles each name beside the
// object with the batch and queues the pictures for the batch's workers;
// Gather(), which waits for them, once the object's files are open; and
// PutInPlace(), once the object is written to its temporaries. Until Keep()
// says the object is in place, the files put beside it are removed again
// with the plan. A picture not found or that does not decode is a warning,
// and its groups are written as without pictures; a file that cannot be
// written is a failure, as for the object. A format that delivers beside
// the object has nowhere to put them for an object on standard output: one
// warning says so.
class PicturePlan {
public:
    PicturePlan(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                const std::string& modelPath, const std::string& objectPath, std::size_t position = 0);
    ~PicturePlan();
    PicturePlan(const PicturePlan&) = delete;
    PicturePlan& operator=(const PicturePlan&) = delete;

    // What the writer needs, with the warnings; the pictures embedded are
    // delivered already, those beside the object once put in place.
    const ModelPictures& Gather();
    void PutInPlace();
    void Keep() { kept_ = true; }

    ModelPictures Take() { return std::move(pictures_); }

private:
    enum class Fate { Users, NotFound, Own, Shared, Taken };
    struct Beside {
        Fate fate = Fate::NotFound;
        std::optional<std::string> source;
        std::string target;
    };
    struct Pending {
        std::string source;
        std::string target;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    };

    void PlanBeside(std::size_t position);
    void PlanEmbedded();
    void Want(const std::string& source);
    void ReleaseWanted();
    void GatherBeside(std::size_t g);
    void GatherEmbedded(std::size_t g);
    bool Decoded(std::size_t g, const EncodedPicture& picture);
    bool Reuse(std::size_t g, const std::string& key);
    void Add(std::size_t g, const std::string& key, GroupPicture picture);
    bool Warn(std::size_t g, std::string_view why);

    PictureSession& session_;
    const MeshTables& t_;
    const ImageNames& names_;
    const std::string modelPath_;
    const std::string objectPath_;
    // Each file beside the object by its name; each group's source when
    // embedded.
    std::map<std::string, Beside> beside_;
    std::vector<std::optional<std::string>> sources_;
    std::vector<std::string> wanted_;
    std::map<std::string, std::size_t> known_;
    std::vector<Pending> pending_;
    std::vector<std::string> placed_;
    bool kept_ = false;
    ModelPictures pictures_;
};

// The three steps at once, with nothing written between them.
ModelPictures DeliverPictures(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                              const std::string& modelPath, const std::string& objectPath,
                              std::size_t position = 0);

} // namespace morvane
