// Run-length encoded TGA files of our own making, top row first. The
// packets are cut exactly as stb_image_write cut them, which wrote these
// files before, so that a delivered file stays the same byte for byte.
#include "image/ImageEncoding.h"

#include "image/WorkerRoom.h"
#include "image/WrittenChannels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace morvane {

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kImageTypeOffset = 2;
constexpr std::size_t kWidthOffset = 12;
constexpr std::size_t kHeightOffset = 14;
constexpr std::size_t kBitsOffset = 16;
constexpr std::size_t kDescriptorOffset = 17;
constexpr std::uint8_t kRunLengthTrueColour = 10;
constexpr std::uint8_t kAlphaBits = 8;
// Some readers (ImageMagick 6 among them) take every TGA file top row
// first; both orders agree only when the file says so.
constexpr std::uint8_t kTopFirst = 0x20;

constexpr std::uint32_t kLongestPacket = 128;
constexpr std::uint8_t kRepeated = 0x80;

void PutLittleEndian16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// A pixel's written channels as one number, so that a run is found by
// comparing numbers.
template <std::size_t Channels> std::uint32_t Key(const std::uint8_t* pixel)
{
    std::uint32_t key;
    std::memcpy(&key, pixel, sizeof key);
    // Without alpha, the first three bytes in memory, in either byte order.
    if constexpr (Channels == kOpaqueChannels)
        key &= std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
    return key;
}

// Blue, green, red, then alpha if written. Four bytes are stored either
// way; for three channels the fourth is overwritten by what follows, or
// lies past the end of the file in room kept for it.
template <std::size_t Channels> std::uint8_t* PutPixel(const std::uint8_t* pixel, std::uint8_t* out)
{
    std::uint8_t swapped[kRgbaChannels];
    std::memcpy(swapped, pixel, sizeof swapped);
    std::swap(swapped[0], swapped[2]);
    std::memcpy(out, swapped, sizeof swapped);
    return out + Channels;
}

// A row as packets: a run of one pixel repeated, or a stretch of pixels as
// they are, each up to 128 pixels and never across rows. A stretch ends
// where a pixel equals the one two before it, where stb_image_write ended
// it.
template <std::size_t Channels>
std::uint8_t* PutRow(const std::uint8_t* row, std::uint32_t width, std::uint8_t* out)
{
    const auto key = [row](std::uint32_t x) { return Key<Channels>(row + std::size_t{x} * kRgbaChannels); };
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < width; i += length) {
        length = 1;
        bool repeated = false;
        if (i + 1 < width) {
            length = 2;
            const std::uint32_t first = key(i);
            repeated = first == key(i + 1);
            if (repeated) {
                for (std::uint32_t k = i + 2; k < width && length < kLongestPacket && key(k) == first; ++k)
                    ++length;
            } else {
                std::uint32_t before = first;
                std::uint32_t last = key(i + 1);
                for (std::uint32_t k = i + 2; k < width && length < kLongestPacket; ++k) {
                    const std::uint32_t next = key(k);
                    if (next == before) {
                        --length;
                        break;
                    }
                    ++length;
                    before = last;
                    last = next;
                }
            }
        }
        const std::uint8_t* first = row + std::size_t{i} * kRgbaChannels;
        if (repeated) {
            *out++ = static_cast<std::uint8_t>(kRepeated | (length - 1));
            out = PutPixel<Channels>(first, out);
        } else {
            *out++ = static_cast<std::uint8_t>(length - 1);
            for (std::uint32_t k = 0; k < length; ++k)
                out = PutPixel<Channels>(first + std::size_t{k} * kRgbaChannels, out);
        }
    }
    return out;
}

template <std::size_t Channels> std::uint8_t* PutRows(const Image& image, std::uint8_t* out)
{
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.rgba.data() + std::size_t{y} * image.width * kRgbaChannels;
        out = PutRow<Channels>(row, image.width, out);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeTga(const Image& image)
{
    const std::size_t channels = WrittenChannels(image);
    // Room for the worst case, every pixel a packet of its own, and the
    // fourth byte the last pixel stores.
    const Room room(RoomUse::File,
                    kHeaderSize + std::size_t{image.width} * image.height * (1 + channels) + 1);
    std::uint8_t* const file = room.Data();
    std::fill_n(file, kHeaderSize, std::uint8_t{0});
    file[kImageTypeOffset] = kRunLengthTrueColour;
    PutLittleEndian16(file + kWidthOffset, image.width);
    PutLittleEndian16(file + kHeightOffset, image.height);
    file[kBitsOffset] = static_cast<std::uint8_t>(channels * 8);
    file[kDescriptorOffset] =
        static_cast<std::uint8_t>((channels == kRgbaChannels ? kAlphaBits : 0) | kTopFirst);
    std::uint8_t* const out = channels == kRgbaChannels ? PutRows<kRgbaChannels>(image, file + kHeaderSize)
                                                        : PutRows<kOpaqueChannels>(image, file + kHeaderSize);
    return {file, out};
}

} // namespace morvane
