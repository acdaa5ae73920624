/*
 * Keeps one constant row per object format and answers lookups by scanning those rows in order.
 * Names and extensions lead to a Format, and TraitsOf turns that into its row. Returned spans and
 * references point into the table itself, so they stay valid throughout the run.
 */
#include "conversion/Formats.h"

#include "core/AsciiCase.h"
#include "gltf/GltfWriter.h"
#include "lwo/SurfaceChunks.h"
#include "obj/ObjWriter.h"

#include <algorithm>
#include <array>

namespace morvane {

namespace {

// Names and aliases must be lower case here, since FormatNamed lowers only its argument.
constexpr std::array kFormats = {
    FormatTraits{Format::Lwo, "lwo", "", ".lwo", "", true, PictureDelivery::BesideAsTga, kClipNaming},
    FormatTraits{Format::Obj, "obj", "", ".obj", ".mtl", false, PictureDelivery::BesideAsPng,
                 kObjImageNaming},
    // Only the binary form is written: a .gltf file is JSON with the buffer
    // beside it.
    FormatTraits{Format::Gltf, "gltf", "glb", ".glb", "", true, PictureDelivery::Embedded, kGltfImageNaming},
};

} // namespace

std::span<const FormatTraits> Formats()
{
    return kFormats;
}

const FormatTraits& TraitsOf(Format format)
{
    // The result is dereferenced without comparing it to end(), so every Format value needs a row.
    return *std::find_if(kFormats.begin(), kFormats.end(),
                         [&](const FormatTraits& traits) { return traits.format == format; });
}

std::optional<Format> FormatNamed(std::string_view name)
{
    const std::string lower = AsciiLowerCase(name);
    for (const FormatTraits& traits : kFormats) {
        // Without the empty check, an empty name would match the first row's missing alias and
        // give Lwo.
        if (lower == traits.name || (!traits.alias.empty() && lower == traits.alias))
            return traits.format;
    }
    return std::nullopt;
}

std::optional<Format> FormatOfFileName(std::string_view path)
{
    for (const FormatTraits& traits : kFormats) {
        // Companions are not compared: "car.GLB" gives Gltf, "car.mtl" nothing.
        if (EndsWithIgnoringAsciiCase(path, traits.extension))
            return traits.format;
    }
    return std::nullopt;
}

} // namespace morvane
