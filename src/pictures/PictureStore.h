// The pictures of one batch, each read, decoded and encoded once however
// many groups and models show it, by whichever worker asks first; the others
// wait for it. The encoded bytes depend only on the source file, so the
// output is the same whatever the number of workers.
#pragma once

#include "image/Image.h"
#include "pictures/PictureFiles.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The kind of file a picture is delivered as: TGA beside an LWO2 object,
// PNG beside an OBJ object or inside a glTF file.
enum class PictureKind { Png, Tga };

// The extension of a file of that kind: ".png", or ".TGA" as the game's
// clips name them.
constexpr std::string_view PictureExtension(PictureKind kind)
{
    return kind == PictureKind::Png ? ".png" : ".TGA";
}

struct EncodedPicture {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes; // null when it failed
    Transparency transparency = Transparency::Opaque;
    std::string failure; // why it could not be had: "damaged or cut short"
};

class PictureStore {
public:
    PictureStore(PictureKind kind, const PictureFiles& files);

    PictureKind Kind() const { return kind_; }

    // The picture of the file at `source`, encoded as Kind().
    EncodedPicture Encoded(const std::string& source);

private:
    PictureKind kind_;
    const PictureFiles& files_;
    std::mutex mutex_;
    std::map<std::string, std::shared_future<EncodedPicture>> pictures_;
};

} // namespace morvane
