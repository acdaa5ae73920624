// The one file that compiles stb_image: only the kinds of picture the game
// uses, so that nothing else of the library is reachable from a file.
#include "image/StbImage.h"

#include "image/ImageDecoding.h"
#include "image/ImageMessages.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

namespace morvane {

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kPngChunkFrame = 12; // length, type, and the CRC after the data

// stb_image makes room for a PNG's compressed data from each chunk's stated
// length before reading it, so a few hostile bytes can ask for gigabytes.
// Every chunk must fit in the bytes that are there.
void CheckPngChunks(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
        return;
    std::size_t at = sizeof kPngSignature;
    while (bytes.size() - at >= kPngChunkFrame) {
        const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                                   std::size_t{bytes[at + 2]} << 8 | std::size_t{bytes[at + 3]};
        if (length > bytes.size() - at - kPngChunkFrame)
            throw ImageFailure(std::string(kCutShort));
        const bool end =
            bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D';
        at += kPngChunkFrame + length;
        if (end)
            return;
    }
}

} // namespace

Image DecodeWithStb(std::span<const std::uint8_t> bytes, std::uint32_t maxSide)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw ImageFailure(std::string(kNotAnImage));
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The size first, so that a hostile header costs no pixel memory.
    if (stbi_info_from_memory(data, size, &width, &height, &channels) == 0)
        throw ImageFailure(std::string(kNotAnImage));
    CheckImageSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), maxSide);
    CheckPngChunks(bytes);
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, static_cast<int>(kRgbaChannels)));
    if (!pixels)
        throw ImageFailure(std::string(kCutShort));
    Image image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.rgba.assign(pixels.get(), pixels.get() + std::size_t{image.width} * image.height * kRgbaChannels);
    return image;
}

} // namespace morvane
