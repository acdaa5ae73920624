#include "pictures/PictureStore.h"

#include "image/ImageDecoding.h"
#include "image/ImageEncoding.h"
#include "image/PictureHeader.h"

#include <algorithm>

namespace morvane {

namespace {

// The header first, then no more of the file than its picture can take:
// a hostile header or a large file that is no picture costs a few bytes.
std::vector<std::uint8_t> ReadPicture(const std::string& path, const PictureFiles& files)
{
    std::uintmax_t size = 0;
    const std::unique_ptr<InputChannel> in = files.Open(path, size);
    std::vector<std::uint8_t> bytes;
    const auto readTo = [&](std::uintmax_t end) {
        while (bytes.size() < end) {
            const auto run = in->TakeRecords(1, static_cast<std::size_t>(end - bytes.size()));
            bytes.insert(bytes.end(), run.begin(), run.end());
        }
    };
    readTo(std::min<std::uintmax_t>(size, kPictureHeaderBytes));
    const std::uintmax_t end = std::min<std::uintmax_t>(size, InspectPicture(bytes).largestFile);
    bytes.reserve(static_cast<std::size_t>(end));
    readTo(end);
    in->Close();
    return bytes;
}

EncodedPicture Encode(const std::string& source, PictureKind kind, const PictureFiles& files)
{
    EncodedPicture picture;
    try {
        const Image image = DecodeImage(ReadPicture(source, files));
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
