/*
 * Judges a picture by its stated sides alone, throwing an ImageFailure at the first rule broken.
 */
#include "image/ImageLimit.h"

#include "image/Image.h"
#include "image/ImageMessages.h"

#include <string>

namespace morvane {

void CheckImageSize(std::uint64_t width, std::uint64_t height, const ImageLimit& limit)
{
    if (width == 0 || height == 0)
        throw ImageFailure(std::string(kCutShort));
    if (width > limit.side || height > limit.side)
        throw ImageFailure("more than " + std::to_string(limit.side) + " pixels a side");
    // Both products are 64-bit; the side check above keeps width * height from overflowing. With
    // kImageLimit, 8192 x 2048 just passes.
    const std::uint64_t square = std::uint64_t{limit.squareSide} * limit.squareSide;
    if (width * height > square)
        throw ImageFailure("larger than " + std::to_string(limit.squareSide) + " x " +
                           std::to_string(limit.squareSide) + " pixels");
}

} // namespace morvane
