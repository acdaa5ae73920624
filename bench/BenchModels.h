// The models the benchmarks convert, built deterministically so that every
// run and every machine times the same bytes.
#pragma once

#include "GmtBuilder.h"

#include <cstddef>

namespace morvane::bench {

// The largest model the tables hold: 256 groups, 65280 points and 65535
// triangles, every group textured.
test::GmtModel LargestModel();

// A model of `points` points (at most 65280) in groups of a few hundred,
// with strips joined by degenerate triangles as stripifiers leave them.
// Equal `seed` and `points` give equal models.
test::GmtModel CorpusModel(std::size_t points, std::uint64_t seed);

} // namespace morvane::bench
