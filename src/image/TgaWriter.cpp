// Run-length encoded TGA files of our own making, top row first. The
// packets are cut exactly as stb_image_write cut them, which wrote these
// files before, so that a delivered file stays the same byte for byte.
#include "image/ImageEncoding.h"

#include "image/WorkerRoom.h"
#include "image/WrittenChannels.h"

#include <algorithm>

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

// One row's pixels, each as one number of its written channels, so that a
// run is found by comparing numbers.
void Keys(const std::uint8_t* row, std::uint32_t width, std::size_t channels,
          std::vector<std::uint32_t>& keys)
{
    for (std::uint32_t x = 0; x < width; ++x, row += kRgbaChannels) {
        std::uint32_t key = 0;
        for (std::size_t c = 0; c < channels; ++c)
            key |= std::uint32_t{row[c]} << (8 * c);
        keys[x] = key;
    }
}

// Blue, green, red, then alpha if written.
std::uint8_t* PutPixel(const std::uint8_t* pixel, std::size_t channels, std::uint8_t* out)
{
    *out++ = pixel[2];
    *out++ = pixel[1];
    *out++ = pixel[0];
    if (channels == kRgbaChannels)
        *out++ = pixel[kAlphaChannel];
    return out;
}

// A row as packets: a run of one pixel repeated, or a stretch of pixels as
// they are, each up to 128 pixels and never across rows. A stretch ends
// where a pixel equals the one two before it, where stb_image_write ended
// it.
std::uint8_t* PutRow(const std::uint8_t* row, const std::vector<std::uint32_t>& keys, std::size_t channels,
                     std::uint8_t* out)
{
    const std::uint32_t width = static_cast<std::uint32_t>(keys.size());
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < width; i += length) {
        length = 1;
        bool repeated = false;
        if (i + 1 < width) {
            length = 2;
            repeated = keys[i] == keys[i + 1];
            if (repeated) {
                for (std::uint32_t k = i + 2; k < width && length < kLongestPacket && keys[k] == keys[i]; ++k)
                    ++length;
            } else {
                for (std::uint32_t k = i + 2; k < width && length < kLongestPacket; ++k) {
                    if (keys[k] == keys[k - 2]) {
                        --length;
                        break;
                    }
                    ++length;
                }
            }
        }
        const std::uint8_t* first = row + std::size_t{i} * kRgbaChannels;
        if (repeated) {
            *out++ = static_cast<std::uint8_t>(kRepeated | (length - 1));
            out = PutPixel(first, channels, out);
        } else {
            *out++ = static_cast<std::uint8_t>(length - 1);
            for (std::uint32_t k = 0; k < length; ++k)
                out = PutPixel(first + std::size_t{k} * kRgbaChannels, channels, out);
        }
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeTga(const Image& image)
{
    const std::size_t channels = WrittenChannels(image);
    // Room for the worst case: every pixel a packet of its own.
    const Room room(RoomUse::File, kHeaderSize + std::size_t{image.width} * image.height * (1 + channels));
    std::uint8_t* const file = room.Data();
    std::fill_n(file, kHeaderSize, std::uint8_t{0});
    file[kImageTypeOffset] = kRunLengthTrueColour;
    PutLittleEndian16(file + kWidthOffset, image.width);
    PutLittleEndian16(file + kHeightOffset, image.height);
    file[kBitsOffset] = static_cast<std::uint8_t>(channels * 8);
    file[kDescriptorOffset] =
        static_cast<std::uint8_t>((channels == kRgbaChannels ? kAlphaBits : 0) | kTopFirst);
    std::uint8_t* out = file + kHeaderSize;
    std::vector<std::uint32_t> keys(image.width);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.rgba.data() + std::size_t{y} * image.width * kRgbaChannels;
        Keys(row, image.width, channels, keys);
        out = PutRow(row, keys, channels, out);
    }
    return {file, out};
}

} // namespace morvane
