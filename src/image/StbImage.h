// TGA, BMP and PNG files, decoded by stb_image.
#pragma once

#include "image/Image.h"

#include <cstdint>
#include <span>

namespace morvane {

Image DecodeWithStb(std::span<const std::uint8_t> bytes, std::uint32_t maxSide);

} // namespace morvane
