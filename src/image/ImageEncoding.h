// Writing pictures for the tools that open our objects: PNG, which OBJ and
// glTF readers take, and TGA, the kind an LWO2 clip names. An opaque picture
// is written without its alpha channel.
#pragma once

#include "image/Image.h"

#include <cstdint>
#include <vector>

namespace morvane {

std::vector<std::uint8_t> EncodePng(const Image& image);

// Run-length encoded, top row first.
std::vector<std::uint8_t> EncodeTga(const Image& image);

} // namespace morvane
