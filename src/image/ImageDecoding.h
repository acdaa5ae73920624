// Reading the game's pictures: DDS (DXT1, with or without 1-bit alpha, DXT3,
// DXT5, and uncompressed 24- and 32-bit, the top level of the mipmaps), TGA
// (uncompressed and run-length encoded, 24- and 32-bit, either origin), BMP
// (24- and 32-bit) and PNG. The kind is told by the bytes, not by a name.
#pragma once

#include "image/Image.h"

#include <cstdint>
#include <span>

namespace morvane {

// No side longer: larger pictures are refused before any pixel memory is
// taken, which bounds what one picture can cost (16384 x 16384 is 1 GiB).
inline constexpr std::uint32_t kMaxImageSide = 16384;

// Decodes the file whose bytes are `bytes`. Anything that is not such a
// picture, is cut short, or has a side longer than `maxSide` raises an
// ImageFailure.
Image DecodeImage(std::span<const std::uint8_t> bytes, std::uint32_t maxSide = kMaxImageSide);

} // namespace morvane
