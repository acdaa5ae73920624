// The largest picture read. The game's pictures are at most 2048 pixels a
// side; a modder's may be larger. A picture is refused from its header,
// before any pixel memory is taken or more of its file is read, so that a
// few hostile bytes cannot cost more than the largest picture: 64 MiB of
// pixels, and the file that holds them.
#pragma once

#include <cstdint>

namespace morvane {

struct ImageLimit {
    // No side longer than this...
    std::uint32_t side;
    // ...and no more pixels than a square of this side holds.
    std::uint32_t squareSide;
};

// Twice the game's largest side in area (16,777,216 pixels, in any shape),
// four times it along a side.
inline constexpr ImageLimit kImageLimit{8192, 4096};

// Refuses an empty picture ("damaged or cut short") and one beyond `limit`:
// "more than 8192 pixels a side", "larger than 4096 x 4096 pixels".
void CheckImageSize(std::uint64_t width, std::uint64_t height, const ImageLimit& limit);

} // namespace morvane
