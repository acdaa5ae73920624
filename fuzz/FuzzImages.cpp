// Feeds arbitrary bytes to the picture decoders. Whatever the bytes, the
// decoding must end in its own failure or in a picture no larger than the
// limit whose pixels fill it exactly; the header read from the first bytes
// alone must give its size, and the bytes that header allows the same
// picture; a small picture must come back pixel for pixel from the PNG and
// TGA files we write of it. Anything else stops the fuzzer.

#include "image/ImageDecoding.h"
#include "image/ImageEncoding.h"
#include "image/PictureHeader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using namespace morvane;

// Smaller than the program's limit, so that a run is not spent filling
// pictures of 64 MiB: the checks of the size are the same code.
constexpr std::uint32_t kFuzzMaxSide = 1024;
constexpr ImageLimit kFuzzLimit{kFuzzMaxSide, kFuzzMaxSide};
// Pictures re-encoded and read back: no more pixels than this.
constexpr std::size_t kRoundTripPixels = 4096;
constexpr std::size_t kChannels = 4;

void Check(bool property)
{
    if (!property)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Image image;
    try {
        image = DecodeImage(std::span<const std::uint8_t>(data, size), kFuzzLimit);
    } catch (const ImageFailure&) {
        return 0;
    }
    Check(image.width >= 1 && image.height >= 1);
    Check(image.width <= kFuzzMaxSide && image.height <= kFuzzMaxSide);
    const std::size_t pixels = std::size_t{image.width} * image.height;
    Check(image.rgba.size() == pixels * kChannels);
    // The reader of a file looks at its first bytes, then reads no more than
    // the header allows: what it reads must give the same picture.
    const std::span<const std::uint8_t> bytes(data, size);
    const PictureHeader header = InspectPicture(bytes.first(std::min(size, kPictureHeaderBytes)), kFuzzLimit);
    Check(header.width == image.width && header.height == image.height);
    if (header.largestFile < size)
        Check(DecodeImage(bytes.first(static_cast<std::size_t>(header.largestFile)), kFuzzLimit).rgba ==
              image.rgba);
    if (pixels > kRoundTripPixels)
        return 0;
    // An opaque picture's files hold no alpha, which reads back as opaque.
    Check(DecodeImage(EncodePng(image)).rgba == image.rgba);
    Check(DecodeImage(EncodeTga(image)).rgba == image.rgba);
    return 0;
}
