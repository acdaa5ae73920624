// The one file that compiles stb_image_write, for the PNG and TGA files
// delivered beside the objects.
#include "image/ImageEncoding.h"

#include <mutex>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace morvane {

namespace {

constexpr std::size_t kChannels = 4;
constexpr std::size_t kOpaqueChannels = 3;

// Chosen by measurement (docs/PERFORMANCE.md): the car's pictures are
// within 2% of the smallest the library makes, at a third of the time.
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

// The pixels as the file will hold them: without alpha when it says nothing.
struct Pixels {
    std::vector<std::uint8_t> opaque;
    const std::uint8_t* data;
    int channels;
};

Pixels PixelsOf(const Image& image)
{
    if (TransparencyOf(image) != Transparency::Opaque)
        return {{}, image.rgba.data(), static_cast<int>(kChannels)};
    Pixels pixels{{}, nullptr, static_cast<int>(kOpaqueChannels)};
    const std::size_t count = image.rgba.size() / kChannels;
    pixels.opaque.resize(count * kOpaqueChannels);
    for (std::size_t p = 0; p < count; ++p) {
        for (std::size_t c = 0; c < kOpaqueChannels; ++c)
            pixels.opaque[p * kOpaqueChannels + c] = image.rgba[p * kChannels + c];
    }
    pixels.data = pixels.opaque.data();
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
    const Pixels pixels = PixelsOf(image);
    std::vector<std::uint8_t> out;
    if (stbi_write_tga_to_func(Append, &out, static_cast<int>(image.width), static_cast<int>(image.height),
                               pixels.channels, pixels.data) == 0)
        throw std::bad_alloc();
    return out;
}

} // namespace morvane
