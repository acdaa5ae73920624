#include "image/ImageDecoding.h"

#include "image/DdsImage.h"
#include "image/ImageMessages.h"
#include "image/StbImage.h"

#include <string>

namespace morvane {

void CheckImageSize(std::uint64_t width, std::uint64_t height, std::uint32_t maxSide)
{
    if (width == 0 || height == 0)
        throw ImageFailure(std::string(kCutShort));
    if (width > maxSide || height > maxSide)
        throw ImageFailure("larger than " + std::to_string(maxSide) + " x " + std::to_string(maxSide) +
                           " pixels");
}

Image DecodeImage(std::span<const std::uint8_t> bytes, std::uint32_t maxSide)
{
    if (IsDds(bytes))
        return DecodeDds(bytes, maxSide);
    return DecodeWithStb(bytes, maxSide);
}

} // namespace morvane
