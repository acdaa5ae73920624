// Singles four to a vector, for the codecs' loops over a model's records,
// where the build has vectors (core/Simd.h). Each user sends a group with a
// lane of exponent field 255 to its scalar form.
#pragma once

#include "core/Simd.h"
#include "core/SingleLayout.h"

#ifdef MORVANE_SSE2
namespace morvane::single {

// All ones in each 32-bit lane whose fields have exponent field 255.
inline __m128i TopExponentLanes(__m128i fields)
{
    const __m128i exponentMask = _mm_set1_epi32(static_cast<int>(kExponentMask));
    return _mm_cmpeq_epi32(_mm_and_si128(fields, exponentMask), exponentMask);
}

inline bool AnyLane(__m128i lanes)
{
    return _mm_movemask_epi8(lanes) != 0;
}

// The fields of the singles nearest to the reals of `low`, then of `high`,
// by the machine's conversion; `top` gathers the lanes of exponent field 255.
inline __m128i FourSingleFields(__m128d low, __m128d high, __m128i& top)
{
    const __m128i fields = _mm_castps_si128(_mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)));
    top = _mm_or_si128(top, TopExponentLanes(fields));
    return fields;
}

} // namespace morvane::single
#endif
