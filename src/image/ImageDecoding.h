// Reading the game's pictures: DDS (DXT1, with or without 1-bit alpha, DXT3,
// DXT5, and uncompressed 24- and 32-bit, the top level of the mipmaps), TGA
// (uncompressed and run-length encoded, 24- and 32-bit, either origin), BMP
// (uncompressed 24- and 32-bit, either origin) and PNG. The kind is told by
// the bytes, not by a name.
#pragma once

#include "image/Image.h"
#include "image/ImageLimit.h"

#include <cstdint>
#include <span>

namespace morvane {

// Decodes the file whose bytes are `bytes`. Anything that is not such a
// picture, is cut short, or is beyond `limit` raises an ImageFailure; the
// size is checked from the header, before any pixel memory is taken.
Image DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimit& limit = kImageLimit);

} // namespace morvane
