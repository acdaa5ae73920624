// The models the benchmarks convert, built deterministically so that every
// run and every machine times the same bytes.
#pragma once

#include "GmtBuilder.h"

#include <cstddef>

namespace morvane::bench {

// Whether the largest model's points lie on the plane z = 0 and map to the
// image's corner, u = v = 0 (its origin's z is 0 too, so the writer sees
// the zeros as well), or hold full fractions everywhere.
enum class Zeros { Without, With };

// The largest model the tables hold: 256 groups, 65280 points and 65535
// triangles, every group textured.
test::GmtModel LargestModel(Zeros zeros = Zeros::Without);

// A part shaped like the game's: 10 to 40 groups (fewer when there are too
// few points for them), each a grid of about `points` / groups points
// covered by long strips joined with degenerate triangles, so about two
// triangles per point. Panels curve through negative and positive
// coordinates, some lie flat on a plane through the origin, texture
// coordinates start and end on the image's edges; the model's origin is off
// zero on some axes; materials carry textures and environment maps. Equal
// `seed` and `points` give equal models.
test::GmtModel CorpusModel(std::size_t points, std::uint64_t seed);

} // namespace morvane::bench
