// The numbers a GMT file holds, little-endian 16-bit words and IEEE singles,
// read as words and doubles: the reading half of the single codec, whose
// writing half is lwo/SingleEncoding.h. The arithmetic decoder of a single
// works on sign, exponent and fraction, so it does not depend on the
// machine's byte order or float format; it is the reference. Every single
// but those of exponent field 255, which only a hostile file holds, takes a
// shortcut through the machine's own singles, two at a time where they
// stand side by side and the build has vectors, which tests/CodecSweep
// proves identical to the reference for every one of the 2^32 patterns, in
// either place of a pair.
#pragma once

#include "core/SingleLanes.h"
#include "core/SingleLayout.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace morvane {

// lo + 256 * hi.
inline std::uint16_t BytesToWord(std::uint8_t lo, std::uint8_t hi)
{
    return static_cast<std::uint16_t>(lo + 256u * hi);
}

// The single whose bytes stand in file order, least significant first.
// Exponent field 0 (zero and subnormals) gives +0.0; exponent field 255 is not
// special: it gives the finite +-(1 + F / 2^23) * 2^128.
double ArithmeticBytesToFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

// The same value. A single of exponent field 1 to 254 holds exactly the
// value its bytes give, and a double holds every single exactly; zero and
// the subnormals, which a model holds plenty of (points on a plane, texture
// coordinates on an image's edge), become +0.0 by clearing their bits, so
// that only exponent field 255 leaves the shortcut.
inline double BytesToFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559);
    const std::uint32_t fields =
        b0 | std::uint32_t{b1} << 8 | std::uint32_t{b2} << 16 | std::uint32_t{b3} << 24;
    if (single::HasTopExponent(fields)) [[unlikely]]
        return ArithmeticBytesToFloat(b0, b1, b2, b3);
    // A mask rather than a branch: zeros come and go in no pattern.
    const std::uint32_t exponent = fields & single::kExponentMask;
    const std::uint32_t kept = fields & (0u - static_cast<std::uint32_t>(exponent != 0));
    return static_cast<double>(std::bit_cast<float>(kept));
}

struct DoublePair {
    double first, second;
};

// BytesToFloat of the eight bytes from `bytes` on, as two singles in file
// order: a record's x and y, or its u and v.
inline DoublePair BytesToFloatPair(const std::uint8_t* bytes)
{
#ifdef MORVANE_SSE2
    std::uint64_t both = 0;
    for (int i = 7; i >= 0; --i)
        both = both << 8 | bytes[i];
    const __m128i fields = _mm_cvtsi64_si128(static_cast<long long>(both));
    if (!single::AnyLane(single::TopExponentLanes(fields))) {
        const __m128i exponent =
            _mm_and_si128(fields, _mm_set1_epi32(static_cast<int>(single::kExponentMask)));
        const __m128i kept = _mm_andnot_si128(_mm_cmpeq_epi32(exponent, _mm_setzero_si128()), fields);
        const __m128d values = _mm_cvtps_pd(_mm_castsi128_ps(kept));
        return {_mm_cvtsd_f64(values), _mm_cvtsd_f64(_mm_unpackhi_pd(values, values))};
    }
#endif
    return {BytesToFloat(bytes[0], bytes[1], bytes[2], bytes[3]),
            BytesToFloat(bytes[4], bytes[5], bytes[6], bytes[7])};
}

} // namespace morvane
