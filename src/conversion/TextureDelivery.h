// Textures travelling with a model: each group's picture found, decoded and
// delivered as its object's format wants it. LWO2 gets a TGA file under the
// very name its clip gives, OBJ a PNG file named after the texture, both
// beside the object; glTF embeds the PNG. A file of that name already beside
// the object is the user's: it is left as it is, not even read, and shown.
#pragma once

#include "conversion/Conversion.h"
#include "conversion/TextureStore.h"
#include "model/GroupImages.h"
#include "model/MeshTables.h"
#include "system/FileChannels.h"

#include <string>
#include <vector>

namespace morvane {

// The pictures for the object at `objectPath` of the model at `modelPath`,
// with the files beside the object in place, each added to
// `result.pictures`. What cannot be had (a picture not found, or that does
// not decode) is added to `result.warnings`, as
// "skin.dds: not found", and its groups are written as without pictures; a
// file that cannot be written is a failure, as for the object. An LWO2
// object on standard output has no folder for its pictures: one warning
// says so.
GroupImages DeliverTextures(const MeshTables& tables, Format format, const std::string& modelPath,
                            const std::string& objectPath, TextureStore& store, const FileCalls& calls,
                            ConversionResult& result);

// The kind of picture `format` is delivered with.
PictureKind PictureKindOf(Format format);

} // namespace morvane
