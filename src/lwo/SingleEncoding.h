// The reals an LWO2 file holds, as the fields of the nearest IEEE single in
// one 32-bit number, whatever byte order they are then written in: the
// writing half of the single codec, whose reading half is gmt/GmtNumbers.h;
// lwo/LwoFields.h lays the fields out big-endian. The arithmetic encoder
// works on sign, exponent and fraction, so it does not depend on the
// machine's byte order or float format; it is the reference. Reals that
// round to a finite single, every value of a model but at the top of the
// range, take a shortcut through the machine's own conversion, which
// tests/CodecSweep proves identical to the reference for every single plus a
// table of origins, as the reader makes them.
#pragma once

#include "core/SingleLanes.h"
#include "core/SingleLayout.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace morvane {

// The single nearest to x (ties to even) as one number, sign * 2^31 +
// E * 2^23 + F. Magnitudes from 2^128 below (2 - 2^-24) * 2^128 keep exponent
// field 255 with their rounded fraction, so BytesToFloat round-trips every
// pattern with exponent 1..255; beyond that the result is infinity, below the
// normal range a subnormal or zero, each with the sign of x. Zero, -0.0
// included, gives 0.
std::uint32_t ArithmeticSingleFields(double x);

// The same fields. The machine's conversion of a double to a single rounds
// to the nearest, ties to even, under the default rounding mode, which
// nothing in the program changes, subnormals included; where that gives a
// finite single it is the reference's result, but for -0.0, which the
// reference writes as 0 (the reader makes one of every v of 0). The top of
// the range, where the reference keeps exponent field 255 with a fraction,
// takes the reference.
inline std::uint32_t SingleFields(double x)
{
    static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
    // Adding +0.0 changes nothing but -0.0, which becomes +0.0, without a
    // branch.
    const auto fields = std::bit_cast<std::uint32_t>(static_cast<float>(x + 0.0));
    if (single::HasTopExponent(fields)) [[unlikely]]
        return ArithmeticSingleFields(x);
    return fields;
}

// SingleFields of both, `first`'s in the high half: two values converted at
// once where the build has vectors, which tests/CodecSweep proves identical
// to the reference in either place of the pair.
inline std::uint64_t SinglePairFields(double first, double second)
{
#ifdef MORVANE_SSE2
    const __m128d pair = _mm_add_pd(_mm_set_pd(second, first), _mm_setzero_pd());
    const __m128i fields = _mm_castps_si128(_mm_cvtpd_ps(pair));
    if (!single::AnyLane(single::TopExponentLanes(fields))) {
        const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(fields));
        return both << 32 | both >> 32;
    }
#endif
    return std::uint64_t{SingleFields(first)} << 32 | SingleFields(second);
}

} // namespace morvane
