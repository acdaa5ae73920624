// Names, fixed values and field sizes of the LWO2 objects we write. Every
// fixed length is a sum of the sizes of its parts, stated here once.
#pragma once

#include "lwo/LwoFields.h"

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

// Field sizes.
inline constexpr std::size_t kIdSize = 4;
inline constexpr std::size_t kU16Size = 2;
inline constexpr std::size_t kU32Size = 4;
inline constexpr std::size_t kFloatSize = 4;
inline constexpr std::size_t kShortIndexSize = 2;
inline constexpr std::size_t kVectorSize = 3 * kFloatSize;

// A top-level chunk: ID and four-byte length. A sub-chunk of a surface or
// clip: ID and two-byte length.
inline constexpr std::size_t kChunkHeaderSize = kIdSize + kU32Size;
inline constexpr std::size_t kSubChunkHeaderSize = kIdSize + kU16Size;

// The layer: number, flags, pivot and an empty name; no parent.
inline constexpr std::size_t kLayerContentSize = kU16Size + kU16Size + kVectorSize + PaddedSize(0);

// Per point in "PNTS": x, y, z. Per point in "VMAP": its index, u, v.
inline constexpr std::size_t kPointSize = kVectorSize;
inline constexpr std::size_t kUvEntrySize = kShortIndexSize + 2 * kFloatSize;
inline constexpr std::uint16_t kUvDimension = 2;
inline constexpr std::size_t kUvMapHeaderSize = kIdSize + kU16Size + PaddedSize(kUvMapName.size());

// Per triangle in "POLS": the corner count, then three point indices.
inline constexpr std::uint16_t kCornersPerFace = 3;
inline constexpr std::size_t kFaceSize = kU16Size + kCornersPerFace * kShortIndexSize;

// Per triangle in "PTAG": its polygon index, then the tag as two bytes.
inline constexpr std::size_t kPolygonTagSize = kU16Size;

// LWO2 variable-size index: below 0xFF00 two bytes, otherwise four bytes
// holding 0xFF000000 + index.
inline constexpr std::uint32_t kShortIndexLimit = 0xFF00;
inline constexpr std::uint32_t kLongIndexMarker = 0xFF000000;

// The image clip: its index, then a "STIL" sub-chunk with the file name.
inline constexpr std::size_t kClipContentFixed = kU32Size + kSubChunkHeaderSize;

// The surface's texture block: an image-map header, the mapping, then the
// image's settings. Each content size is that of the fields written in it.
inline constexpr std::size_t kChanSize = kIdSize;                          // "COLR"
inline constexpr std::size_t kOpacSize = kU16Size + kFloatSize + kU16Size; // type, opacity, envelope
inline constexpr std::size_t kEnabSize = kU16Size;
inline constexpr std::size_t kNegaSize = kU16Size;
inline constexpr std::size_t kImapHeaderSize =
    PaddedSize(1) /* ordinal "A" */ + kSubChunkHeaderSize + kChanSize + kSubChunkHeaderSize + kOpacSize +
    kSubChunkHeaderSize + kEnabSize + kSubChunkHeaderSize + kNegaSize;

inline constexpr std::size_t kCntrSize = kVectorSize + kU16Size; // vector, envelope
inline constexpr std::size_t kSizeSize = kVectorSize + kU16Size;
inline constexpr std::size_t kRotaSize = kVectorSize + kU16Size;
inline constexpr std::size_t kFallSize = kU16Size + kVectorSize + kU16Size; // type, vector, envelope
inline constexpr std::size_t kOrefSize = PaddedSize(0);
inline constexpr std::size_t kCsysSize = kU16Size;
inline constexpr std::size_t kTmapSize = kSubChunkHeaderSize + kCntrSize + kSubChunkHeaderSize + kSizeSize +
                                         kSubChunkHeaderSize + kRotaSize + kSubChunkHeaderSize + kFallSize +
                                         kSubChunkHeaderSize + kOrefSize + kSubChunkHeaderSize + kCsysSize;

inline constexpr std::size_t kProjSize = kU16Size;
inline constexpr std::size_t kAxisSize = kU16Size;
inline constexpr std::size_t kImagSize = kShortIndexSize;
inline constexpr std::size_t kWrapSize = kU16Size + kU16Size;
inline constexpr std::size_t kWrpwSize = kFloatSize + kU16Size; // count, envelope
inline constexpr std::size_t kWrphSize = kFloatSize + kU16Size;
inline constexpr std::size_t kBlockVmapSize = PaddedSize(kUvMapName.size());
inline constexpr std::size_t kAastSize = kU16Size + kFloatSize;
inline constexpr std::size_t kPixbSize = kU16Size;
inline constexpr std::size_t kBlockSize =
    kSubChunkHeaderSize + kImapHeaderSize + kSubChunkHeaderSize + kTmapSize + kSubChunkHeaderSize +
    kProjSize + kSubChunkHeaderSize + kAxisSize + kSubChunkHeaderSize + kImagSize + kSubChunkHeaderSize +
    kWrapSize + kSubChunkHeaderSize + kWrpwSize + kSubChunkHeaderSize + kWrphSize + kSubChunkHeaderSize +
    kBlockVmapSize + kSubChunkHeaderSize + kAastSize + kSubChunkHeaderSize + kPixbSize;

// The surface beyond its name: an empty parent name, the colour, the
// smoothing angle and the texture block.
inline constexpr std::size_t kColrSize = kVectorSize + kU16Size; // red, green, blue, envelope
inline constexpr std::size_t kSmanSize = kFloatSize;
inline constexpr std::size_t kSurfaceContentFixed = PaddedSize(0) + kSubChunkHeaderSize + kColrSize +
                                                    kSubChunkHeaderSize + kSmanSize + kSubChunkHeaderSize +
                                                    kBlockSize;

// Bytes a clip or surface chunk takes beyond its texts' padded sizes,
// chunk header included.
inline constexpr std::size_t kClipFixedSize = kChunkHeaderSize + kClipContentFixed;
inline constexpr std::size_t kSurfaceFixedSize = kChunkHeaderSize + kSurfaceContentFixed;

} // namespace morvane::lwo
