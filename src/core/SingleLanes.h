// Singles four to a vector, for the codecs' loops over a model's records:
// SSE2, every x86-64's baseline, where the machine has it (MORVANE_SSE2).
// Each user keeps its scalar form beside the vector one for other machines,
// and sends a group with a lane of exponent field 255 to it.
#pragma once

#include "core/SingleLayout.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define MORVANE_SSE2 1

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
