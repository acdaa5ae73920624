// What the decoders tell the user about a picture they refuse, shared by
// every kind of file.
#pragma once

#include "image/Image.h"

#include <cstdint>
#include <string_view>

namespace morvane {

inline constexpr std::string_view kNotAnImage = "not a DDS, TGA, BMP or PNG image";
inline constexpr std::string_view kCutShort = "damaged or cut short";
inline constexpr std::string_view kUnreadDdsFormat = "a kind of DDS that is not read (only DXT1, DXT3, DXT5, "
                                                     "24- and 32-bit)";

// Refuses an empty picture, and one with a side longer than `maxSide`:
// "larger than 16384 x 16384 pixels".
void CheckImageSize(std::uint64_t width, std::uint64_t height, std::uint32_t maxSide);

} // namespace morvane
