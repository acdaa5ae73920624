/*
 * Turns a file's bytes into pixels in a fixed order: header and limit, completeness, then the
 * decoder for that kind.
 */
#include "image/ImageDecoding.h"

#include "image/DdsImage.h"
#include "image/PictureHeader.h"
#include "image/StbImage.h"

#include <algorithm>

namespace morvane {

Image DecodeImage(std::span<const std::uint8_t> bytes, const ImageLimit& limit)
{
    const PictureHeader header = InspectPicture(bytes, limit);
    CheckWholePicture(bytes, header);
    // PNG's largestFile is an upper bound that whole files may fall short of; the minimum keeps
    // first() in range.
    const std::span<const std::uint8_t> picture =
        bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), header.largestFile)));
    if (header.format == PictureFormat::Dds)
        return DecodeDds(picture, header);
    return DecodeWithStb(picture, header);
}

} // namespace morvane
