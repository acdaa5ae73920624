#include "image/PictureHeader.h"

#include "image/DdsImage.h"
#include "image/Image.h"
#include "image/ImageMessages.h"
#include "image/PictureBytes.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>

namespace morvane {

namespace {

[[noreturn]] void Refuse(std::string_view why)
{
    throw ImageFailure(std::string(why));
}

// PNG: the signature, then the IHDR chunk: its length and type, 13 bytes of
// fields and a CRC.
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
constexpr std::size_t kPngChunkFrame = 12; // length, type, and the CRC after the data
constexpr std::size_t kPngHeaderFields = 13;
constexpr std::size_t kPngHeaderEnd = kPngSignature.size() + kPngChunkFrame + kPngHeaderFields;
constexpr std::size_t kPngWidthOffset = 16;
constexpr std::size_t kPngHeightOffset = 20;
constexpr std::size_t kPngDepthOffset = 24;
constexpr std::size_t kPngColourTypeOffset = 25;
constexpr std::size_t kPngInterlaceOffset = 28;
// What a PNG file holds besides its pixel data (a palette, text, a colour
// profile), at most. The pixel data itself is bounded by the pixels stored
// uncompressed in chunks of at least 1 KiB (libpng writes 8 KiB): under 1/64
// more than the rows.
constexpr std::uint64_t kPngOtherChunks = std::uint64_t{4} << 20;
constexpr std::uint64_t kPngDataOverhead = 64;

std::uint32_t PngChannels(std::uint8_t colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // red, green, blue
        return 3;
    case 6: // and alpha
        return 4;
    default:
        return 0;
    }
}

PictureHeader InspectPng(std::span<const std::uint8_t> bytes, const ImageLimit& limit)
{
    if (bytes.size() < kPngHeaderEnd || BigEndian32At(bytes, kPngSignature.size()) != kPngHeaderFields ||
        !HasTextAt(bytes, kPngSignature.size() + 4, "IHDR"))
        Refuse(kCutShort);
    PictureHeader header{PictureFormat::Png, BigEndian32At(bytes, kPngWidthOffset),
                         BigEndian32At(bytes, kPngHeightOffset), kPngHeaderEnd, 0};
    CheckImageSize(header.width, header.height, limit);
    const std::uint64_t depth = bytes[kPngDepthOffset];
    const std::uint64_t channels = PngChannels(bytes[kPngColourTypeOffset]);
    if (channels == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        Refuse(kCutShort);
    const std::uint64_t rowBytes = (header.width * channels * depth + 7) / 8;
    // Interlaced rows are shorter, but more: never twice as many bytes.
    const std::uint64_t rows = header.height * (1 + rowBytes) * (bytes[kPngInterlaceOffset] != 0 ? 2 : 1);
    header.largestFile = kPngHeaderEnd + rows + rows / 64 + kPngDataOverhead + kPngOtherChunks;
    return header;
}

// stb_image makes room for a PNG's compressed data from each chunk's stated
// length before reading it, so a few hostile bytes could ask for
// gigabytes: every chunk up to the last must fit in the bytes that are
// there.
void CheckPngChunks(std::span<const std::uint8_t> bytes)
{
    std::size_t at = kPngSignature.size();
    while (bytes.size() - at >= kPngChunkFrame) {
        const std::size_t length = BigEndian32At(bytes, at);
        if (length > bytes.size() - at - kPngChunkFrame)
            Refuse(kCutShort);
        const bool end = HasTextAt(bytes, at + 4, "IEND");
        at += kPngChunkFrame + length;
        if (end)
            return;
    }
}

// BMP: a 14-byte file header, then the picture header, whose first field
// is its own size (12, 40, 56, 108 or 124 bytes); then the colour masks
// and the palette, if any; then the rows, bottom up unless the height is
// negative, each padded to four bytes.
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpPixelsOffset = 10;
constexpr std::size_t kBmpHeaderSizeOffset = 14;
constexpr std::uint32_t kBmpCoreHeaderSize = 12; // OS/2's, with 16-bit sides
constexpr std::uint32_t kBmpHeaderSizes[] = {kBmpCoreHeaderSize, 40, 56, 108, 124};
constexpr std::uint32_t kBmpUncompressed = 0;
constexpr std::uint32_t kBmpBitFields = 3;
constexpr std::uint32_t kBmpBitCounts[] = {1, 4, 8, 16, 24, 32};
constexpr std::uint64_t kBmpMasksSize = 12;
constexpr std::uint64_t kBmpLargestPalette = 256 * 4;

PictureHeader InspectBmp(std::span<const std::uint8_t> bytes, const ImageLimit& limit)
{
    if (bytes.size() < kBmpFileHeaderSize + 4)
        Refuse(kCutShort);
    const std::uint32_t headerSize = LittleEndian32At(bytes, kBmpHeaderSizeOffset);
    if (std::find(std::begin(kBmpHeaderSizes), std::end(kBmpHeaderSizes), headerSize) ==
        std::end(kBmpHeaderSizes))
        Refuse(kUnreadBmpFormat);
    if (bytes.size() < kBmpFileHeaderSize + headerSize)
        Refuse(kCutShort);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kBmpUncompressed;
    if (headerSize == kBmpCoreHeaderSize) {
        width = LittleEndian16At(bytes, 18);
        height = LittleEndian16At(bytes, 20);
        bitCount = LittleEndian16At(bytes, 24);
    } else {
        width = static_cast<std::int32_t>(LittleEndian32At(bytes, 18));
        height = static_cast<std::int32_t>(LittleEndian32At(bytes, 22));
        bitCount = LittleEndian16At(bytes, 28);
        compression = LittleEndian32At(bytes, 30);
    }
    // Run-length encoded, JPEG and PNG contents are not read.
    if ((compression != kBmpUncompressed && compression != kBmpBitFields) ||
        std::find(std::begin(kBmpBitCounts), std::end(kBmpBitCounts), bitCount) == std::end(kBmpBitCounts))
        Refuse(kUnreadBmpFormat);
    // A negative height says the rows go top down.
    if (width < 0)
        Refuse(kCutShort);
    CheckImageSize(static_cast<std::uint64_t>(width),
                   static_cast<std::uint64_t>(height < 0 ? -height : height), limit);
    PictureHeader header{PictureFormat::Bmp, static_cast<std::uint32_t>(width),
                         static_cast<std::uint32_t>(height < 0 ? -height : height), 0, 0};
    // The rows start after the headers, the masks and the palette; a file
    // that says they start further on is damaged.
    const std::uint64_t pixelsAt = LittleEndian32At(bytes, kBmpPixelsOffset);
    if (pixelsAt < kBmpFileHeaderSize + headerSize ||
        pixelsAt > kBmpFileHeaderSize + headerSize + kBmpMasksSize + kBmpLargestPalette)
        Refuse(kCutShort);
    const std::uint64_t rowBytes = (std::uint64_t{header.width} * bitCount + 31) / 32 * 4;
    header.smallestFile = pixelsAt + rowBytes * header.height;
    header.largestFile = header.smallestFile;
    return header;
}

// TGA: an 18-byte header, the picture's identification, the palette, then
// the pixels, plain or in run-length packets. It has no signature: a header
// whose fields make a picture that stb_image reads is taken for one.
constexpr std::size_t kTgaHeaderSize = 18;
constexpr std::uint8_t kTgaRunLength = 8; // added to the image type
constexpr std::uint32_t kTgaLongestPacket = 128;

struct TgaLayout {
    std::uint32_t width;
    std::uint32_t height;
    bool runLength;
    std::uint64_t pixelsAt;
    std::uint32_t pixelSize;
};

bool IsBitCount(std::uint32_t bits, std::initializer_list<std::uint32_t> allowed)
{
    return std::find(allowed.begin(), allowed.end(), bits) != allowed.end();
}

std::optional<TgaLayout> TgaLayoutOf(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kTgaHeaderSize)
        return std::nullopt;
    const std::uint32_t idLength = bytes[0];
    const std::uint32_t colourMap = bytes[1];
    const std::uint32_t imageType = bytes[2];
    const std::uint32_t paletteStart = LittleEndian16At(bytes, 3);
    const std::uint32_t paletteLength = LittleEndian16At(bytes, 5);
    const std::uint32_t paletteBits = bytes[7];
    const std::uint32_t bits = bytes[16];
    TgaLayout layout{LittleEndian16At(bytes, 12), LittleEndian16At(bytes, 14), imageType >= kTgaRunLength,
                     kTgaHeaderSize + idLength, (bits + 7) / 8};
    if (colourMap == 1) {
        if ((imageType != 1 && imageType != 1 + kTgaRunLength) ||
            !IsBitCount(paletteBits, {8, 15, 16, 24, 32}) || !IsBitCount(bits, {8, 16}))
            return std::nullopt;
        // stb_image skips as many bytes as the palette's first index.
        layout.pixelsAt += paletteStart + std::uint64_t{paletteLength} * ((paletteBits + 7) / 8);
    } else if (colourMap != 0 || !IsBitCount(imageType, {2, 3, 2 + kTgaRunLength, 3 + kTgaRunLength}) ||
               !IsBitCount(bits, {8, 15, 16, 24, 32})) {
        return std::nullopt;
    }
    if (layout.width == 0 || layout.height == 0)
        return std::nullopt;
    return layout;
}

PictureHeader InspectTga(std::span<const std::uint8_t> bytes, const ImageLimit& limit)
{
    const std::optional<TgaLayout> layout = TgaLayoutOf(bytes);
    if (!layout)
        Refuse(kNotAnImage);
    CheckImageSize(layout->width, layout->height, limit);
    const std::uint64_t pixels = std::uint64_t{layout->width} * layout->height;
    PictureHeader header{PictureFormat::Tga, layout->width, layout->height, 0, 0};
    if (layout->runLength) {
        const std::uint64_t packets = (pixels + kTgaLongestPacket - 1) / kTgaLongestPacket;
        header.smallestFile = layout->pixelsAt + packets * (1 + layout->pixelSize);
        header.largestFile = layout->pixelsAt + pixels * (1 + layout->pixelSize);
    } else {
        header.smallestFile = layout->pixelsAt + pixels * layout->pixelSize;
        header.largestFile = header.smallestFile;
    }
    return header;
}

// Walks the packets: each is a count, then one pixel repeated or that many
// pixels; the last may say more than the picture has left.
void CheckTgaPackets(std::span<const std::uint8_t> bytes, const TgaLayout& layout)
{
    std::uint64_t left = std::uint64_t{layout.width} * layout.height;
    std::uint64_t at = layout.pixelsAt;
    while (left > 0) {
        if (at >= bytes.size())
            Refuse(kCutShort);
        const std::uint8_t packet = bytes[at++];
        const std::uint64_t count = std::min<std::uint64_t>(1 + (packet & 0x7F), left);
        at += (packet & 0x80) != 0 ? layout.pixelSize : count * layout.pixelSize;
        left -= count;
    }
    if (at > bytes.size())
        Refuse(kCutShort);
}

} // namespace

PictureHeader InspectPicture(std::span<const std::uint8_t> firstBytes, const ImageLimit& limit)
{
    if (IsDds(firstBytes))
        return InspectDds(firstBytes, limit);
    if (HasTextAt(firstBytes, 0, kPngSignature))
        return InspectPng(firstBytes, limit);
    if (HasTextAt(firstBytes, 0, "BM"))
        return InspectBmp(firstBytes, limit);
    return InspectTga(firstBytes, limit);
}

void CheckWholePicture(std::span<const std::uint8_t> bytes, const PictureHeader& header)
{
    if (bytes.size() < header.smallestFile)
        Refuse(kCutShort);
    if (header.format == PictureFormat::Png)
        CheckPngChunks(bytes);
    if (header.format == PictureFormat::Tga) {
        const std::optional<TgaLayout> layout = TgaLayoutOf(bytes);
        if (layout && layout->runLength)
            CheckTgaPackets(bytes, *layout);
    }
}

} // namespace morvane
