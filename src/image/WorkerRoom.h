// Room for the bytes of a picture being written, which each thread keeps
// from one picture to the next: fresh pages for every picture cost a
// quarter of the time of writing a livery (docs/PERFORMANCE.md). Room for
// more than a picture of the game's largest size needs is taken for the one
// picture only, so that a thread keeps at most kKeptRoom bytes of each use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace morvane {

// What a room is for: a thread has one of each, which only one Room at a
// time may hold.
enum class RoomUse { Rows, File };

// The game's largest picture, 2048 x 2048, as a TGA file at worst (five
// bytes a pixel), and so more than any of its other forms.
inline constexpr std::size_t kKeptRoom = std::size_t{2048} * 2048 * 5;

// At least `size` bytes, left unset, until the Room goes.
class Room {
public:
    Room(RoomUse use, std::size_t size);

    std::uint8_t* Data() const { return data_; }

private:
    std::unique_ptr<std::uint8_t[]> own_;
    std::uint8_t* data_;
};

} // namespace morvane
