// The one file that compiles stb_image: only the kinds of picture the game
// uses, so that nothing else of the library is reachable from a file.
#include "image/StbImage.h"

#include "image/ImageMessages.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// GCC 12 warns of the reader's state on the path that refills a buffer from
// callbacks, which input from memory never takes; clang knows no such
// warning.
#ifndef __clang__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <stb/stb_image.h>
#ifndef __clang__
#pragma GCC diagnostic pop
#endif

namespace morvane {

namespace {

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

} // namespace

Image DecodeWithStb(std::span<const std::uint8_t> bytes, const PictureHeader& header)
{
    // Bytes past INT_MAX cannot be handed over; the largest picture needs
    // far fewer.
    const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(stbi_load_from_memory(
        bytes.data(), size, &width, &height, &channels, static_cast<int>(kRgbaChannels)));
    if (!pixels || static_cast<std::uint32_t>(width) != header.width ||
        static_cast<std::uint32_t>(height) != header.height)
        throw ImageFailure(std::string(kCutShort));
    Image image;
    image.width = header.width;
    image.height = header.height;
    image.rgba.assign(pixels.get(), pixels.get() + std::size_t{image.width} * image.height * kRgbaChannels);
    return image;
}

} // namespace morvane
