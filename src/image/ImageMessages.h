// What the decoders tell the user about a picture they refuse, shared by
// every kind of file.
#pragma once

#include <string_view>

namespace morvane {

inline constexpr std::string_view kNotAnImage = "not a DDS, TGA, BMP or PNG image";
inline constexpr std::string_view kCutShort = "damaged or cut short";
inline constexpr std::string_view kUnreadDdsFormat = "a kind of DDS that is not read (only DXT1, DXT3, DXT5, "
                                                     "24- and 32-bit)";
inline constexpr std::string_view kUnreadBmpFormat = "a kind of BMP that is not read (only uncompressed)";

} // namespace morvane
