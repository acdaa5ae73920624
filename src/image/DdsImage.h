// DirectDraw Surface files, the game's own kind of picture. The header is
// read here; the DXT blocks are decoded by libsquish.
#pragma once

#include "image/Image.h"
#include "image/PictureHeader.h"

#include <cstdint>
#include <span>

namespace morvane {

bool IsDds(std::span<const std::uint8_t> bytes);

// The header of a DDS file; its whole file is the top level of its mipmaps.
PictureHeader InspectDds(std::span<const std::uint8_t> bytes, const ImageLimit& limit);

// The top level of the mipmaps of the DDS file whose header is `header`
// and that holds it whole.
Image DecodeDds(std::span<const std::uint8_t> bytes, const PictureHeader& header);

} // namespace morvane
