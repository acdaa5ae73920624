/*
 * Points a Room at a block its thread keeps for that use or, above kKeptRoom, at one it owns.
 */
#include "image/WorkerRoom.h"

namespace morvane {

namespace {

struct KeptRoom {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

thread_local KeptRoom tKept[2];

} // namespace

Room::Room(RoomUse use, std::size_t size)
{
    if (size > kKeptRoom) {
        own_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        data_ = own_.get();
        return;
    }
    KeptRoom& kept = tKept[static_cast<std::size_t>(use)];
    // The kept block only grows; a smaller request reuses it, old bytes included.
    if (kept.size < size) {
        kept.bytes.reset();
        kept.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        kept.size = size;
    }
    data_ = kept.bytes.get();
}

} // namespace morvane
