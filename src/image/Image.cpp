#include "image/Image.h"

#include <cstring>

namespace morvane {

namespace {

constexpr std::uint8_t kTransparent = 0;

// Most pictures are opaque. Every pair of pixels is taken as one number
// and ANDed with the rest, without a branch: an alpha byte of the result
// stays full only if it is full in every pixel.
bool AllOpaque(const Image& image)
{
    constexpr std::size_t kPairSize = 2 * kRgbaChannels;
    std::uint64_t all = ~std::uint64_t{0};
    std::size_t at = 0;
    for (; at + kPairSize <= image.rgba.size(); at += kPairSize) {
        std::uint64_t pair = 0;
        std::memcpy(&pair, image.rgba.data() + at, kPairSize);
        all &= pair;
    }
    std::uint8_t pair[kPairSize];
    std::memcpy(pair, &all, kPairSize);
    bool opaque = pair[kAlphaChannel] == kFullChannel && pair[kRgbaChannels + kAlphaChannel] == kFullChannel;
    for (at += kAlphaChannel; at < image.rgba.size(); at += kRgbaChannels)
        opaque = opaque && image.rgba[at] == kFullChannel;
    return opaque;
}

} // namespace

Transparency TransparencyOf(const Image& image)
{
    if (AllOpaque(image))
        return Transparency::Opaque;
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
