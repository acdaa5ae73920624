// What the first bytes of a picture file say before the rest is read: its
// kind, its size, and how many bytes a whole file of it takes. The reader of
// a file looks at the header first, refuses a picture beyond the limit, and
// reads no more than `largestFile` bytes.
#pragma once

#include "image/ImageLimit.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace morvane {

enum class PictureFormat { Dds, Png, Bmp, Tga };

struct PictureHeader {
    PictureFormat format = PictureFormat::Dds;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A file shorter than `smallestFile` is cut short. Nothing past
    // `largestFile` belongs to the picture (a DDS file's smaller mipmaps, a
    // TGA file's footer), so it is never read.
    std::uint64_t smallestFile = 0;
    std::uint64_t largestFile = 0;
};

// How many first bytes InspectPicture needs, at most: the longest header,
// BMP's file header and its fifth version of the picture header.
inline constexpr std::size_t kPictureHeaderBytes = 14 + 124;

// Reads the header at the start of `firstBytes`, the first
// kPictureHeaderBytes of the file or all of a shorter one. Raises an
// ImageFailure for what is not a DDS, TGA, BMP or PNG file, for a kind of
// one that is not read, for a header cut short and for a picture beyond
// `limit`.
PictureHeader InspectPicture(std::span<const std::uint8_t> firstBytes, const ImageLimit& limit = kImageLimit);

// Raises "damaged or cut short" unless `bytes`, the file whose header is
// `header`, hold every pixel of the picture: a picture that ends early is
// refused, never filled.
void CheckWholePicture(std::span<const std::uint8_t> bytes, const PictureHeader& header);

} // namespace morvane
