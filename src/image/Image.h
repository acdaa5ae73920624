// A picture as the image codecs hand it over: 8-bit red, green, blue and
// alpha for each pixel, the top row first.
#pragma once

#include "core/Failures.h"

#include <cstdint>
#include <vector>

namespace morvane {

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
