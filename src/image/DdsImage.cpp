#include "image/DdsImage.h"

#include "image/ImageMessages.h"

#include <squish.h>

#include <bit>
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

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

bool HasText(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (bytes[at + i] != static_cast<std::uint8_t>(text[i]))
            return false;
    }
    return true;
}

// One channel of an uncompressed pixel, by its mask, scaled to 8 bits.
class ChannelMask {
public:
    explicit ChannelMask(std::uint32_t mask)
        : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask >> shift_)
    {
    }

    bool Present() const { return mask_ != 0; }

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

Image DecodeBlocks(std::span<const std::uint8_t> data, Image image, const BlockFormat& format)
{
    const std::uint64_t blocks =
        (image.width + kBlockSide - 1) / kBlockSide * ((image.height + kBlockSide - 1) / kBlockSide);
    if (data.size() < blocks * format.blockSize)
        throw ImageFailure(std::string(kCutShort));
    image.rgba.resize(std::size_t{image.width} * image.height * kRgbaChannels);
    squish::DecompressImage(image.rgba.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                            data.data(), format.squishFlag);
    return image;
}

Image DecodeUncompressed(std::span<const std::uint8_t> header, std::span<const std::uint8_t> data,
                         Image image)
{
    const std::uint32_t bits = U32At(header, kBitCountOffset);
    if (bits != 24 && bits != 32)
        throw ImageFailure(std::string(kUnreadDdsFormat));
    const std::size_t pixelSize = bits / 8;
    const std::size_t pixels = std::size_t{image.width} * image.height;
    if (data.size() / pixelSize < pixels)
        throw ImageFailure(std::string(kCutShort));
    const ChannelMask masks[] = {
        ChannelMask(U32At(header, kMasksOffset)), ChannelMask(U32At(header, kMasksOffset + 4)),
        ChannelMask(U32At(header, kMasksOffset + 8)), ChannelMask(U32At(header, kMasksOffset + 12))};
    const bool hasAlpha =
        (U32At(header, kFormatFlagsOffset) & kHasAlpha) != 0 && masks[kAlphaChannel].Present();
    image.rgba.resize(pixels * kRgbaChannels);
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::uint8_t* in = data.data() + p * pixelSize;
        std::uint32_t pixel = 0;
        for (std::size_t b = 0; b < pixelSize; ++b)
            pixel |= std::uint32_t{in[b]} << (8 * b);
        std::uint8_t* out = image.rgba.data() + p * kRgbaChannels;
        for (std::size_t c = 0; c < kAlphaChannel; ++c)
            out[c] = masks[c].Present() ? masks[c].Of(pixel) : 0;
        out[kAlphaChannel] = hasAlpha ? masks[kAlphaChannel].Of(pixel) : kFullChannel;
    }
    return image;
}

} // namespace

bool IsDds(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= kMagic.size() && HasText(bytes, 0, kMagic);
}

Image DecodeDds(std::span<const std::uint8_t> bytes, std::uint32_t maxSide)
{
    if (bytes.size() < kFileHeaderSize)
        throw ImageFailure(std::string(kCutShort));
    Image image;
    image.width = U32At(bytes, kWidthOffset);
    image.height = U32At(bytes, kHeightOffset);
    CheckImageSize(image.width, image.height, maxSide);

    const std::span<const std::uint8_t> header = bytes.first(kFileHeaderSize);
    const std::span<const std::uint8_t> data = bytes.subspan(kFileHeaderSize);
    const std::uint32_t flags = U32At(bytes, kFormatFlagsOffset);
    if ((flags & kHasFourCc) != 0) {
        for (const BlockFormat& format : kBlockFormats) {
            if (HasText(bytes, kFourCcOffset, format.fourCc))
                return DecodeBlocks(data, std::move(image), format);
        }
        throw ImageFailure(std::string(kUnreadDdsFormat));
    }
    if ((flags & kHasRgb) != 0)
        return DecodeUncompressed(header, data, std::move(image));
    throw ImageFailure(std::string(kUnreadDdsFormat));
}

} // namespace morvane
