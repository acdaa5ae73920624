// The channels of each pixel in the files we write: red, green and blue,
// and alpha unless the picture is opaque, whose readers then take it as
// opaque.
#pragma once

#include "image/Image.h"

#include <cstddef>

namespace morvane {

inline constexpr std::size_t kOpaqueChannels = 3;

inline std::size_t WrittenChannels(const Image& image)
{
    return TransparencyOf(image) == Transparency::Opaque ? kOpaqueChannels : kRgbaChannels;
}

} // namespace morvane
