// Names and fixed values of the LWO2 objects we write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::lwo {

inline constexpr std::string_view kForm = "FORM";
inline constexpr std::string_view kLwo2 = "LWO2";
inline constexpr std::string_view kTags = "TAGS";
inline constexpr std::string_view kLayr = "LAYR";
inline constexpr std::string_view kPnts = "PNTS";
inline constexpr std::string_view kVmap = "VMAP";
inline constexpr std::string_view kTxuv = "TXUV";
inline constexpr std::string_view kPols = "POLS";
inline constexpr std::string_view kFace = "FACE";
inline constexpr std::string_view kPtag = "PTAG";
inline constexpr std::string_view kSurf = "SURF";
inline constexpr std::string_view kClip = "CLIP";
inline constexpr std::string_view kStil = "STIL";

// The one UV map, named by every surface's image block.
inline constexpr std::string_view kUvMapName = "Texture01";

inline constexpr std::size_t kChunkHeaderSize = 8;
inline constexpr std::size_t kLayerContentSize = 18; // number, flags, pivot, empty name; no parent
inline constexpr std::uint16_t kCornersPerFace = 3;

// LWO2 variable-size index: below 0xFF00 two bytes, otherwise four bytes
// holding 0xFF000000 + index.
inline constexpr std::uint32_t kShortIndexLimit = 0xFF00;
inline constexpr std::uint32_t kLongIndexMarker = 0xFF000000;

constexpr std::size_t IndexSize(std::uint32_t index)
{
    return index < kShortIndexLimit ? 2 : 4;
}

// Bytes a clip or surface chunk takes beyond its texts' padded sizes,
// chunk header included.
inline constexpr std::size_t kClipFixedSize = 18;
inline constexpr std::size_t kSurfaceFixedSize = 292;

} // namespace morvane::lwo
