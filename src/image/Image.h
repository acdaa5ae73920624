// A picture as the image codecs hand it over: 8-bit red, green, blue and
// alpha for each pixel, the top row first.
#pragma once

#include "core/Failures.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvane {

// The layout of `rgba`: four 8-bit channels a pixel, alpha last.
inline constexpr std::size_t kRgbaChannels = 4;
inline constexpr std::size_t kAlphaChannel = 3;
// A channel at full: white's colours, an opaque alpha.
inline constexpr std::uint8_t kFullChannel = 255;

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

// How a picture's alpha is to be used: not at all, as a cut-out (every
// pixel fully opaque or fully transparent), or blended.
enum class Transparency { Opaque, Mask, Blend };

Transparency TransparencyOf(const Image& image);

// A picture that cannot be decoded; the message says why, for the user.
class ImageFailure : public Failure {
public:
    using Failure::Failure;
};

} // namespace morvane
