#include "image/Image.h"

namespace morvane {

namespace {

constexpr std::uint8_t kTransparent = 0;

} // namespace

Transparency TransparencyOf(const Image& image)
{
    Transparency found = Transparency::Opaque;
    for (std::size_t at = kAlphaChannel; at < image.rgba.size(); at += kRgbaChannels) {
        const std::uint8_t alpha = image.rgba[at];
        if (alpha == kFullChannel)
            continue;
        if (alpha != kTransparent)
            return Transparency::Blend;
        found = Transparency::Mask;
    }
    return found;
}

} // namespace morvane
