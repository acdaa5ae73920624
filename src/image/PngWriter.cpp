// PNG files of our own making: 8-bit RGB or RGBA, the rows filtered and
// compressed by libdeflate.
#include "image/ImageEncoding.h"

#include "image/WorkerRoom.h"
#include "image/WrittenChannels.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

namespace morvane {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkFrame = 12; // length, type, and the CRC after the data
constexpr std::size_t kHeaderFields = 13;
constexpr std::uint8_t kDepth = 8;
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kColourTypeRgba = 6;

// Chosen by measurement on pictures decoded from DXT blocks, liveries and
// noise (docs/PERFORMANCE.md): libdeflate's level 2, and every row filtered
// Up (less the row above). Higher levels and filter None, which keeps a DXT
// picture's repeated runs of pixels for the compressor to find, make
// smaller files only with more time than the size is worth; choosing a
// filter row by row made them larger.
constexpr int kLevel = 2;
constexpr std::uint8_t kFilterUp = 2;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// row -= above, byte by byte, eight bytes at a time: each byte's top bit is
// taken apart so that no borrow crosses into the next byte.
void SubtractRow(std::uint8_t* row, const std::uint8_t* above, std::size_t size)
{
    constexpr std::uint64_t kTopBits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, above + i, 8);
        const std::uint64_t difference = ((a | kTopBits) - (b & ~kTopBits)) ^ ((a ^ ~b) & kTopBits);
        std::memcpy(row + i, &difference, 8);
    }
    for (; i < size; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] - above[i]);
}

// Lays out the rows as the file holds them: each its filter, then its
// pixels in `channels`, less those of the row above (none above the first).
void FilterRows(const Image& image, std::size_t channels, std::uint8_t* rows)
{
    const std::size_t pixelsSize = std::size_t{image.width} * channels;
    const std::size_t rowSize = 1 + pixelsSize;
    const std::uint8_t* in = image.rgba.data();
    for (std::uint8_t* row = rows; row < rows + rowSize * image.height; row += rowSize) {
        row[0] = kFilterUp;
        if (channels == kRgbaChannels) {
            std::memcpy(row + 1, in, pixelsSize);
            in += pixelsSize;
        } else {
            for (std::uint8_t* out = row + 1; out < row + rowSize; out += channels, in += kRgbaChannels)
                std::memcpy(out, in, channels);
        }
    }
    // From the last row up, so that each row is taken from one not yet
    // filtered.
    for (std::size_t y = image.height; y-- > 1;)
        SubtractRow(rows + y * rowSize + 1, rows + (y - 1) * rowSize + 1, pixelsSize);
}

void PutBigEndian32(std::uint8_t* at, std::size_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// Frames the `length` bytes of data already at `at` + 8 as a chunk of
// `type`, and returns where the next chunk starts.
std::size_t FrameChunk(std::uint8_t* file, std::size_t at, std::string_view type, std::size_t length)
{
    std::uint8_t* chunk = file + at;
    PutBigEndian32(chunk, length);
    std::memcpy(chunk + 4, type.data(), 4);
    PutBigEndian32(chunk + 8 + length, libdeflate_crc32(0, chunk + 4, 4 + length));
    return at + kChunkFrame + length;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const Image& image)
{
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor)
        throw std::bad_alloc();
    const std::size_t channels = WrittenChannels(image);
    const std::size_t rowsSize = (1 + std::size_t{image.width} * channels) * image.height;
    const Room rows(RoomUse::Rows, rowsSize);
    FilterRows(image, channels, rows.Data());
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rowsSize);
    const Room room(RoomUse::File,
                    kSignature.size() + kChunkFrame + kHeaderFields + kChunkFrame + bound + kChunkFrame);
    std::uint8_t* const file = room.Data();

    std::copy(kSignature.begin(), kSignature.end(), file);
    std::uint8_t* fields = file + kSignature.size() + 8;
    PutBigEndian32(fields, image.width);
    PutBigEndian32(fields + 4, image.height);
    fields[8] = kDepth;
    fields[9] = channels == kRgbaChannels ? kColourTypeRgba : kColourTypeRgb;
    fields[10] = 0; // deflate
    fields[11] = 0; // the five filters of PNG
    fields[12] = 0; // not interlaced
    std::size_t at = FrameChunk(file, kSignature.size(), "IHDR", kHeaderFields);
    const std::size_t compressed =
        libdeflate_zlib_compress(compressor.get(), rows.Data(), rowsSize, file + at + 8, bound);
    at = FrameChunk(file, at, "IDAT", compressed);
    at = FrameChunk(file, at, "IEND", 0);
    return {file, file + at};
}

} // namespace morvane
