// Pictures travelling with a model: each group's picture found, read and
// delivered as its object's format takes it, under the name the object
// gives it (ImageNames::File). LWO2 gets a TGA file and OBJ a PNG file
// beside the object; glTF embeds the PNG. A file of that name already
// beside the object is the user's: it is left as it is, not even read, and
// the object names it.
#pragma once

#include "model/GroupPictures.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"
#include "pictures/PictureSession.h"

#include <cstddef>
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
// output) of the model at `modelPath`, with the files beside the object in
// place. A picture not found or that does not decode is a warning, and its
// groups are written as without pictures; a file that cannot be written is
// a failure, as for the object. A format that delivers beside the object
// has nowhere to put them for an object on standard output: one warning
// says so.
ModelPictures DeliverPictures(PictureSession& session, const MeshTables& tables, const ImageNames& names,
                              const std::string& modelPath, const std::string& objectPath);

} // namespace morvane
