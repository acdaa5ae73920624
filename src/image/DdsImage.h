// DirectDraw Surface files, the game's own kind of picture. The header is
// read here; the DXT blocks are decoded by libsquish.
#pragma once

#include "image/Image.h"

#include <cstdint>
#include <span>

namespace morvane {

bool IsDds(std::span<const std::uint8_t> bytes);

// The top level of the mipmaps of a DDS file.
Image DecodeDds(std::span<const std::uint8_t> bytes, std::uint32_t maxSide);

} // namespace morvane
