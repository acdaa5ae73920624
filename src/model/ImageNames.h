// The names under which an object refers to its images, decided once per
// model and format: the writer writes them, and the pictures delivered with
// the object are the files they name. A texture record's name is the game's
// own and may hold anything; an image is always one file beside the object,
// and names stay as distinct as the model's.
#pragma once

#include "model/MeshTables.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// How a format names its images.
struct ImageNaming {
    // The name the object gives the image the model names `name`
    // (GroupTexture: bytes of the code page, ending in ".TGA").
    std::string (*name)(const std::string& name);
    // Whether that name is UTF-8 already; otherwise it is bytes of the
    // code page, as the model's.
    bool utf8;
};

// One model's image names in one format.
class ImageNames {
public:
    // The names `naming` gives the images of `tables`, kept as distinct as
    // the model's by DistinctNames() with the suffix before the extension.
    // With `pictureExtension` (".png"), also the file beside the object that
    // each image's picture is delivered as.
    ImageNames(const MeshTables& tables, const ImageNaming& naming, std::string_view pictureExtension = {});

    // Group g's image name as the object gives it; empty for a group
    // without an image.
    const std::string& Name(std::size_t g) const { return names_[g - 1]; }

    // The file, in UTF-8, that group g's picture is delivered as: its name
    // with `pictureExtension` for its own. Empty for a group without an
    // image, without a picture extension, and where the name cannot name a
    // file in the object's folder (a control character in an LWO2 clip).
    const std::string& File(std::size_t g) const;

private:
    std::vector<std::string> names_;
    std::vector<std::string> files_;
};

// Whether `name` holds a folder separator ("/", "\\") or a drive
// separator (":"), so that as a file's name it would leave the folder.
bool HoldsFolderPart(std::string_view name);

// The one file name beside the object that an image name stands for: each
// folder and drive separator becomes "_", and so does each leading dot, so
// that the name can neither climb out of the object's folder nor be hidden.
// The bytes stay the model's code page and their number is kept.
std::string ImageFileName(std::string_view name);

// `name` with the suffix "_N", before a final extension ".xyz" where
// `beforeExtension`: "wheel_2.png".
std::string Suffixed(const std::string& name, std::size_t n, bool beforeExtension);

// `names[i]` for each i, except that a name already given to another key
// gets a suffix "_2", "_3", ... (before a final extension ".xyz" where
// `beforeExtension`), so that keys that differ keep names that differ, and
// equal keys share their name. A name equal to its key is never suffixed.
std::vector<std::string> DistinctNames(const std::vector<std::string>& keys,
                                       const std::vector<std::string>& names, bool beforeExtension);

} // namespace morvane
