// Names, codes and sizes of the binary glTF 2.0 files (.glb) we write. The
// file is a 12-byte header and two chunks, the JSON document and the binary
// buffer, each an 8-byte header and content padded to four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::gltf {

inline constexpr std::string_view kMagic = "glTF";
inline constexpr std::uint32_t kContainerVersion = 2;
inline constexpr std::string_view kAssetVersion = "2.0";
inline constexpr std::string_view kJsonChunk = "JSON";
inline constexpr std::string_view kBinChunk{"BIN\0", 4};

inline constexpr std::size_t kU32Size = 4;
inline constexpr std::size_t kHeaderSize = kMagic.size() + kU32Size + kU32Size; // magic, version, length
inline constexpr std::size_t kChunkHeaderSize = kU32Size + kJsonChunk.size();   // length, type
inline constexpr std::size_t kChunkAlignment = 4;
inline constexpr std::uint8_t kJsonPadding = ' ';
inline constexpr std::uint8_t kBinPadding = 0;

// Accessor component types and buffer view targets.
inline constexpr std::size_t kFloat = 5126;
inline constexpr std::size_t kUnsignedShort = 5123;
inline constexpr std::size_t kArrayBuffer = 34962;
inline constexpr std::size_t kElementArrayBuffer = 34963;

// Per point: x, y, z; then u, v. Per triangle: three 16-bit indices.
inline constexpr std::size_t kFloatSize = 4;
inline constexpr std::size_t kPositionSize = 3 * kFloatSize;
inline constexpr std::size_t kTexCoordSize = 2 * kFloatSize;
inline constexpr std::size_t kIndexSize = 2;
inline constexpr std::size_t kCornersPerTriangle = 3;
inline constexpr std::size_t kTriangleSize = kCornersPerTriangle * kIndexSize;

constexpr std::size_t Padded(std::size_t size)
{
    return (size + kChunkAlignment - 1) / kChunkAlignment * kChunkAlignment;
}

} // namespace morvane::gltf
