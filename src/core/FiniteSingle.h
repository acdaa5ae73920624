// The reals of the tables as IEEE singles, for the formats that hold only
// finite numbers.
#pragma once

#include "core/Failures.h"

#include <cmath>
#include <limits>

namespace morvane {

static_assert(std::numeric_limits<float>::is_iec559, "the formats store IEEE singles");

// Half a unit above the largest single: from here on, rounding to the
// nearest single gives infinity.
inline constexpr double kSingleOverflow = 0x1.ffffffp+127;

// The single nearest to x, ties to even. A value that rounds to infinity is
// a range failure: a hostile model can hold one, and no finite single
// stands for it.
inline float FiniteSingle(double x)
{
    if (!(std::fabs(x) < kSingleOverflow))
        throw RangeFailure();
    return static_cast<float>(x);
}

} // namespace morvane
