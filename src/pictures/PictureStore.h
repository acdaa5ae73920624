// The pictures of one batch, each read, decoded and encoded by one worker
// at a time however many groups and models show it. A model that means to
// deliver a picture wants it first: that queues it as a task any idle
// worker takes, so one model's many pictures are encoded by every worker of
// the batch. A worker that asks for a picture another worker is encoding
// helps with the queue meanwhile, or waits. The encoded bytes depend only on
// the source file, so the output is the same whatever the number of workers.
//
// What is held is bounded by the workers, not by the batch: a wanted
// picture is kept until its model releases it, and beyond that the pictures
// encoded last are cached up to a budget of encoded bytes, the least
// recently used going first; one evicted and asked for again is encoded
// again, to the same bytes.
#pragma once

#include "image/Image.h"
#include "pictures/PictureFiles.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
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

// The encoded bytes a batch keeps of pictures no model is waiting for:
// about the pictures of a car, so that the models of one car's folder, or
// a car and its variants, share them.
inline constexpr std::size_t kPictureCacheBytes = std::size_t{16} << 20;

struct EncodedPicture {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes; // null when it failed
    Transparency transparency = Transparency::Opaque;
    std::string failure; // why it could not be had: "damaged or cut short"
};

class PictureStore {
public:
    PictureStore(PictureKind kind, const PictureFiles& files, std::size_t cacheBytes = kPictureCacheBytes);

    PictureKind Kind() const { return kind_; }

    // Queues the picture of the file at `source` unless it is held or under
    // way, and holds it until as many Release() calls.
    void Want(const std::string& source);
    void Release(const std::string& source);

    // The picture of the file at `source`, encoded as Kind().
    EncodedPicture Encoded(const std::string& source);

    // Whether a queued picture waits for a worker.
    bool HasTask();
    // Encodes the first queued picture; false when none waits.
    bool RunTask();
    // Heard, with no lock of the store held, whenever a picture is queued.
    void OnTask(std::function<void()> heard);

private:
    enum class State { Queued, Encoding, Ready };
    struct Entry {
        State state = State::Queued;
        EncodedPicture picture;
        std::size_t wanted = 0;
        // Its place in cached_ while it is ready and no model wants it.
        std::list<std::string>::iterator cached;
        bool inCache = false;
    };
    using Entries = std::map<std::string, Entry>;

    EncodedPicture EncodeHere(Entries::iterator entry, std::unique_lock<std::mutex>& lock);
    bool RunQueued(std::unique_lock<std::mutex>& lock);
    void Cache(Entries::iterator entry);
    void Uncache(Entry& entry);

    PictureKind kind_;
    const PictureFiles& files_;
    std::size_t cacheBytes_;
    std::mutex mutex_;
    std::condition_variable ready_;
    Entries entries_;
    std::deque<std::string> queue_;
    // The ready pictures no model wants, the most recently used first, and
    // their bytes.
    std::list<std::string> cached_;
    std::size_t cachedBytes_ = 0;
    std::function<void()> heard_;
};

} // namespace morvane
