// What each format of object is, decided here and nowhere else: its names
// on the command line, its extension, its companion file, whether it can go
// to standard output and how it takes the model's pictures. Adding a format
// starts with a row of this table.
#pragma once

#include "model/ImageNames.h"
#include "pictures/PictureSession.h"

#include <optional>
#include <span>
#include <string_view>

namespace morvane {

// OBJ comes as two files, NAME.obj and its material library NAME.mtl;
// glTF as one binary file, NAME.glb.
enum class Format { Lwo, Obj, Gltf };

struct FormatTraits {
    Format format;
    // What --format calls it, in any letter case, and another name for it.
    std::string_view name;
    std::string_view alias;
    // Its object's extension, which -o NAME also reads the format from.
    std::string_view extension;
    // The extension of a second file beside the object, or empty.
    std::string_view companion;
    // Whether the object can be written to standard output: one file only.
    bool toStandardOutput;
    PictureDelivery pictures;
    // How the object names its images, and with them the pictures
    // delivered beside it.
    ImageNaming imageNaming;
};

// Every format, the window's and the default first.
std::span<const FormatTraits> Formats();

const FormatTraits& TraitsOf(Format format);

// The format --format `name` names, in any letter case.
std::optional<Format> FormatNamed(std::string_view name);

// The format whose extension ends the file name of `path`, in any letter
// case.
std::optional<Format> FormatOfFileName(std::string_view path);

} // namespace morvane
