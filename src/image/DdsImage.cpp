/*
 * Turns the top level of a DDS file into 8-bit RGBA, through squish for DXT1, DXT3 and DXT5 blocks
 * or by channel masks for 24- and 32-bit pixels. InspectDds() works from the 128-byte header alone
 * and gives the picture's and the file's size; DecodeDds() then takes that result with the same
 * bytes. Both ask StorageOf() how the pixels are stored, so they agree on the layout, and it
 * raises ImageFailure for other formats.
 */
#include "image/DdsImage.h"

#include "image/ImageMessages.h"
#include "image/PictureBytes.h"

#include <squish.h>

#include <bit>
#include <string>
#include <string_view>

namespace morvane {

namespace {

constexpr std::string_view kMagic = "DDS ";
constexpr std::size_t kFileHeaderSize = 128; // the magic and the 124-byte header

constexpr std::size_t kHeightOffset = 12;
constexpr std::size_t kWidthOffset = 16;
constexpr std::size_t kFormatFlagsOffset = 80;
constexpr std::size_t kFourCcOffset = 84;
constexpr std::size_t kBitCountOffset = 88;
constexpr std::size_t kMasksOffset = 92; // red, green, blue, alpha

constexpr std::uint32_t kHasAlpha = 0x1;
constexpr std::uint32_t kHasFourCc = 0x4;
constexpr std::uint32_t kHasRgb = 0x40;

// DXT blocks cover 4 x 4 pixels.
constexpr std::uint64_t kBlockSide = 4;
constexpr std::uint64_t kDxt1BlockSize = 8;
constexpr std::uint64_t kDxt35BlockSize = 16;

struct BlockFormat {
    std::string_view fourCc;
    int squishFlag;
    std::uint64_t blockSize;
};

constexpr BlockFormat kBlockFormats[] = {
    {"DXT1", squish::kDxt1, kDxt1BlockSize},
    {"DXT3", squish::kDxt3, kDxt35BlockSize},
    {"DXT5", squish::kDxt5, kDxt35BlockSize},
};

// How the top level's pixels are stored: in blocks, or uncompressed in
// `pixelSize` bytes each.
struct Storage {
    // Null means uncompressed, and only then does pixelSize count; otherwise it points into the
    // static kBlockFormats.
    const BlockFormat* blocks = nullptr;
    std::uint64_t pixelSize = 0;
};

Storage StorageOf(std::span<const std::uint8_t> header)
{
    const std::uint32_t flags = LittleEndian32At(header, kFormatFlagsOffset);
    // The four-character code outranks the RGB flag: an unknown code fails even when both flags
    // are set.
    if ((flags & kHasFourCc) != 0) {
        for (const BlockFormat& format : kBlockFormats) {
            if (HasTextAt(header, kFourCcOffset, format.fourCc))
                return {&format, 0};
        }
    } else if ((flags & kHasRgb) != 0) {
        const std::uint32_t bits = LittleEndian32At(header, kBitCountOffset);
        if (bits == 24 || bits == 32)
            return {nullptr, bits / 8};
    }
    throw ImageFailure(std::string(kUnreadDdsFormat));
}

std::uint64_t TopLevelSize(const Storage& storage, std::uint64_t width, std::uint64_t height)
{
    if (storage.blocks == nullptr)
        return width * height * storage.pixelSize;
    // Sides round up to whole blocks, as a partial block at the edge is stored in full: 5 x 5
    // pixels in DXT1 take 2 * 2 blocks of 8 bytes, 32 in all.
    const std::uint64_t blocks =
        (width + kBlockSide - 1) / kBlockSide * ((height + kBlockSide - 1) / kBlockSide);
    return blocks * storage.blocks->blockSize;
}

// One channel of an uncompressed pixel, by its mask, scaled to 8 bits.
class ChannelMask {
public:
    // An empty mask gets shift 0, since countr_zero gives 32 for it and shifting by that is
    // undefined. shift_ must stay declared before max_, which is computed from it.
    explicit ChannelMask(std::uint32_t mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask >> shift_)
    {
    }

    bool Present() const { return mask_ != 0; }

    // Call only when Present(), as an empty mask leaves the divisor max_ at 0. Adding half of max_
    // rounds to nearest: mask 0x3FF00000 has max_ 1023, so 512 gives (512 * 255 + 511) / 1023 =
    // 128. The product needs 64 bits when the mask is wide.
    std::uint8_t Of(std::uint32_t pixel) const
    {
        const std::uint64_t value = (pixel & mask_) >> shift_;
        return static_cast<std::uint8_t>((value * kFullChannel + max_ / 2) / max_);
    }

private:
    std::uint32_t mask_;
    int shift_;
    std::uint64_t max_;
};

void DecodeUncompressed(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
                        std::size_t pixelSize, Image& image)
{
    const ChannelMask masks[] = {ChannelMask(LittleEndian32At(header, kMasksOffset)),
                                 ChannelMask(LittleEndian32At(header, kMasksOffset + 4)),
                                 ChannelMask(LittleEndian32At(header, kMasksOffset + 8)),
                                 ChannelMask(LittleEndian32At(header, kMasksOffset + 12))};
    // Without both the flag and a mask, the picture is opaque.
    const bool hasAlpha =
        (LittleEndian32At(header, kFormatFlagsOffset) & kHasAlpha) != 0 && masks[kAlphaChannel].Present();
    const std::size_t pixels = image.rgba.size() / kRgbaChannels;
    for (std::size_t p = 0; p < pixels; ++p) {
        // Pixels lie packed, with no padding between rows, as TopLevelSize() counts them.
        const std::uint8_t* in = data.data() + p * pixelSize;
        std::uint32_t pixel = 0;
        for (std::size_t b = 0; b < pixelSize; ++b)
            pixel |= std::uint32_t{in[b]} << (8 * b);
        std::uint8_t* out = image.rgba.data() + p * kRgbaChannels;
        for (std::size_t c = 0; c < kAlphaChannel; ++c)
            out[c] = masks[c].Present() ? masks[c].Of(pixel) : 0;
        out[kAlphaChannel] = hasAlpha ? masks[kAlphaChannel].Of(pixel) : kFullChannel;
    }
}

} // namespace

bool IsDds(std::span<const std::uint8_t> bytes)
{
    return HasTextAt(bytes, 0, kMagic);
}

PictureHeader InspectDds(std::span<const std::uint8_t> bytes, const ImageLimit& limit)
{
    if (bytes.size() < kFileHeaderSize)
        throw ImageFailure(std::string(kCutShort));
    PictureHeader header{PictureFormat::Dds, LittleEndian32At(bytes, kWidthOffset),
                         LittleEndian32At(bytes, kHeightOffset), 0, 0};
    CheckImageSize(header.width, header.height, limit);
    // Lower mipmap levels are not counted: a 5 x 5 DXT1 picture gives 128 + 32 = 160.
    header.smallestFile = kFileHeaderSize + TopLevelSize(StorageOf(bytes), header.width, header.height);
    header.largestFile = header.smallestFile;
    return header;
}

// `bytes` must hold at least header.smallestFile bytes, as both branches read by the picture's
// size and not by the length of the data.
Image DecodeDds(std::span<const std::uint8_t> bytes, const PictureHeader& header)
{
    const Storage storage = StorageOf(bytes);
    const std::span<const std::uint8_t> data = bytes.subspan(kFileHeaderSize);
    Image image{header.width, header.height, {}};
    image.rgba.resize(std::size_t{image.width} * image.height * kRgbaChannels);
    if (storage.blocks == nullptr)
        DecodeUncompressed(bytes, data, storage.pixelSize, image);
    else
        squish::DecompressImage(image.rgba.data(), static_cast<int>(image.width),
                                static_cast<int>(image.height), data.data(), storage.blocks->squishFlag);
    return image;
}

} // namespace morvane
