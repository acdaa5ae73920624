// The one file that compiles stb_image_write, for the PNG and TGA files
// delivered beside the objects.
#include "image/ImageEncoding.h"

#include <algorithm>
#include <mutex>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace morvane {

namespace {

constexpr std::size_t kOpaqueChannels = 3;
constexpr std::size_t kTgaDescriptorOffset = 17;
constexpr std::uint8_t kTgaTopFirst = 0x20;

// Chosen by measurement (docs/PERFORMANCE.md): smooth pictures come out
// within 2% of the library's smallest (level 9) for 12% less time; on noisy
// ones every level gives the same size within 0.5%.
constexpr int kPngLevel = 6;

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The library keeps its settings in globals: set once, before any thread
// encodes, and never changed.
void Configure()
{
    static std::once_flag once;
    std::call_once(once, [] {
        stbi_write_png_compression_level = kPngLevel;
        stbi_write_tga_with_rle = 1;
    });
}

// The pixels as the file will hold them: without alpha when it says nothing,
// and with the rows in reverse order when `bottomUp`.
struct Pixels {
    std::vector<std::uint8_t> copy;
    const std::uint8_t* data;
    int channels;
};

Pixels PixelsOf(const Image& image, bool bottomUp = false)
{
    const bool opaque = TransparencyOf(image) == Transparency::Opaque;
    if (!opaque && !bottomUp)
        return {{}, image.rgba.data(), static_cast<int>(kRgbaChannels)};
    const std::size_t channels = opaque ? kOpaqueChannels : kRgbaChannels;
    Pixels pixels{{}, nullptr, static_cast<int>(channels)};
    pixels.copy.resize(std::size_t{image.width} * image.height * channels);
    for (std::size_t y = 0; y < image.height; ++y) {
        const std::size_t row = bottomUp ? image.height - 1 - y : y;
        for (std::size_t x = 0; x < image.width; ++x) {
            const std::uint8_t* in = image.rgba.data() + (y * image.width + x) * kRgbaChannels;
            std::copy(in, in + channels, pixels.copy.data() + (row * image.width + x) * channels);
        }
    }
    pixels.data = pixels.copy.data();
    return pixels;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const Image& image)
{
    Configure();
    const Pixels pixels = PixelsOf(image);
    const int width = static_cast<int>(image.width);
    std::vector<std::uint8_t> out;
    if (stbi_write_png_to_func(Append, &out, width, static_cast<int>(image.height), pixels.channels,
                               pixels.data, width * pixels.channels) == 0)
        throw std::bad_alloc();
    return out;
}

std::vector<std::uint8_t> EncodeTga(const Image& image)
{
    Configure();
    // The library writes the bottom row first and says so. Some readers
    // (ImageMagick 6 among them) take every TGA file top row first, which
    // both orders agree on only when the file says it: so the rows go in
    // reverse, and the header says they start at the top.
    const Pixels pixels = PixelsOf(image, true);
    std::vector<std::uint8_t> out;
    if (stbi_write_tga_to_func(Append, &out, static_cast<int>(image.width), static_cast<int>(image.height),
                               pixels.channels, pixels.data) == 0)
        throw std::bad_alloc();
    out[kTgaDescriptorOffset] |= kTgaTopFirst;
    return out;
}

} // namespace morvane
