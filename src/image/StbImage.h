// TGA, BMP and PNG files, decoded by stb_image.
#pragma once

#include "image/Image.h"
#include "image/PictureHeader.h"

#include <cstdint>
#include <span>

namespace morvane {

// The picture of the file whose header is `header` and that holds it whole.
Image DecodeWithStb(std::span<const std::uint8_t> bytes, const PictureHeader& header);

} // namespace morvane
