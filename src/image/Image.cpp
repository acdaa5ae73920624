#include "image/Image.h"

namespace morvane {

namespace {

constexpr std::size_t kChannels = 4;
constexpr std::size_t kAlpha = 3;
constexpr std::uint8_t kTransparent = 0;
constexpr std::uint8_t kOpaque = 255;

} // namespace

Transparency TransparencyOf(const Image& image)
{
    Transparency found = Transparency::Opaque;
    for (std::size_t at = kAlpha; at < image.rgba.size(); at += kChannels) {
        const std::uint8_t alpha = image.rgba[at];
        if (alpha == kOpaque)
            continue;
        if (alpha != kTransparent)
            return Transparency::Blend;
        found = Transparency::Mask;
    }
    return found;
}

} // namespace morvane
