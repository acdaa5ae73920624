#include "pictures/PictureStore.h"

#include "image/ImageDecoding.h"
#include "image/ImageEncoding.h"

namespace morvane {

namespace {

// The largest source read: an uncompressed 32-bit DDS of the largest side
// allowed, with room for its header and mipmaps.
constexpr std::uintmax_t kMaxSourceSize = std::uintmax_t{kMaxImageSide} * kMaxImageSide * 4 / 3 * 4 + 4096;

std::vector<std::uint8_t> ReadWhole(const std::string& path, const PictureFiles& files)
{
    std::uintmax_t size = 0;
    const std::unique_ptr<InputChannel> in = files.Open(path, size);
    if (size > kMaxSourceSize)
        throw ImageFailure("larger than " + std::to_string(kMaxImageSide) + " x " +
                           std::to_string(kMaxImageSide) + " pixels");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    while (bytes.size() < size) {
        const auto run = in->TakeRecords(1, static_cast<std::size_t>(size) - bytes.size());
        bytes.insert(bytes.end(), run.begin(), run.end());
    }
    in->Close();
    return bytes;
}

EncodedPicture Encode(const std::string& source, PictureKind kind, const PictureFiles& files)
{
    EncodedPicture picture;
    try {
        const Image image = DecodeImage(ReadWhole(source, files));
        picture.transparency = TransparencyOf(image);
        picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(
            kind == PictureKind::Png ? EncodePng(image) : EncodeTga(image));
    } catch (const Failure& failure) {
        picture.failure = failure.what();
    } catch (const std::bad_alloc&) {
        picture.failure = std::string(kOutOfMemory);
    }
    return picture;
}

} // namespace

PictureStore::PictureStore(PictureKind kind, const PictureFiles& files) : kind_(kind), files_(files) {}

EncodedPicture PictureStore::Encoded(const std::string& source)
{
    std::promise<EncodedPicture> promise;
    std::shared_future<EncodedPicture> picture;
    {
        const std::lock_guard lock(mutex_);
        const auto [entry, added] = pictures_.try_emplace(source);
        if (added)
            entry->second = promise.get_future().share();
        else
            picture = entry->second;
    }
    if (picture.valid())
        return picture.get();
    EncodedPicture encoded = Encode(source, kind_, files_);
    promise.set_value(encoded);
    return encoded;
}

} // namespace morvane
