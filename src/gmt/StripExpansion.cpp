#include "gmt/StripExpansion.h"

#include "core/Simd.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>

namespace morvane {

namespace {

#ifdef MORVANE_SSE2
// The unchecked walk over positions p and p + 1 (p even) at a time with
// SSE2, where the build has vectors, while neither is dropped: the four
// indices S[p] .. S[p+3] are the two triangles (S[p], S[p+2], S[p+1]) and
// (S[p+1], S[p+2], S[p+3]), one shuffle of the first three and the last
// three as they stand. Returns the first position left to the scalar walk,
// with `kept` advanced past the faces stored.
std::size_t WalkPairs(std::span<const Word> strip, Word base, std::uint8_t tag, Face* faces,
                      std::uint8_t* tags, std::size_t& kept)
{
    static_assert(sizeof(Face) == 3 * sizeof(Word));
    const std::size_t positions = strip.size() - 2;
    const __m128i bases = _mm_set1_epi16(static_cast<short>(base));
    const std::uint16_t tagPair = static_cast<std::uint16_t>(tag * 0x101u);
    std::size_t p = 0;
    for (; p + 2 <= positions; p += 2) {
        const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(strip.data() + p));
        // S[p] == S[p+1], S[p+1] == S[p+2] or S[p+2] == S[p+3]: one of the
        // two is dropped, which the scalar walk decides.
        if ((_mm_movemask_epi8(_mm_cmpeq_epi16(s, _mm_srli_epi64(s, 16))) & 0x3F) != 0)
            break;
        const __m128i points = _mm_add_epi16(s, bases);
        auto* out = reinterpret_cast<std::uint8_t*>(faces + kept);
        // S[p] S[p+2] S[p+1] S[p+1], then S[p+2] S[p+3].
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shufflelo_epi16(points, 0x58));
        const auto rest = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(points, 32)));
        std::memcpy(out + 8, &rest, sizeof rest);
        std::memcpy(tags + kept, &tagPair, sizeof tagPair);
        kept += 2;
    }
    return p;
}
#endif

// Walks the strip. Checked: every corner of a kept triangle and every kept
// triangle's number is checked as it comes, and a failure leaves the faces
// before it stored. Unchecked: the caller has made sure that no index and no
// face number can fail, which is what nearly every model is.
template <bool Checked>
void Walk(MeshTables& tables, std::span<const Word> strip, std::uint32_t pointLimit, std::uint8_t tag)
{
    const Word base = tables.VertexTotal;
    // An index past the group's own vertices would name a point of another
    // group, or none at all; a point number past 65535 has no 16-bit form.
    const auto point = [&](Word local) {
        if (Checked && local >= pointLimit)
            throw RangeFailure();
        return static_cast<Word>(base + local);
    };

    const std::size_t positions = strip.size() - 2;
    const std::size_t first = std::size_t{tables.FaceCount} + 1;
    const std::span<Face> faces = tables.Faces.Slots(first, positions);
    const std::span<std::uint8_t> tags = tables.FaceGroup.Slots(first, positions);
    std::size_t kept = 0;
    for (std::size_t p = 0; p < positions; ++p) {
#ifdef MORVANE_SSE2
        if constexpr (!Checked) {
            if (p % 2 == 0) {
                p += WalkPairs(strip.subspan(p), base, tag, faces.data(), tags.data(), kept);
                if (p == positions)
                    break;
            }
        }
#endif
        const Word s0 = strip[p];
        const Word s1 = strip[p + 1];
        const Word s2 = strip[p + 2];
        if (s1 == s0 || s1 == s2)
            continue;
        if constexpr (Checked)
            tables.FaceCount = AddWord(tables.FaceCount, 1);
        // The list's positions count from 1: p = 0 is the odd position 1.
        const bool odd = p % 2 == 0;
        faces[kept] = {point(s0), point(odd ? s2 : s1), point(odd ? s1 : s2)};
        tags[kept] = tag;
        ++kept;
    }
    if constexpr (!Checked)
        tables.FaceCount = static_cast<Word>(tables.FaceCount + kept);
}

} // namespace

void ExpandStrips(MeshTables& tables, std::size_t g)
{
    const std::size_t n = tables.GroupIndexCount[g];
    const Word vertices = tables.GroupVertexCount[g];
    if (n >= 3) {
        const std::span<const Word> strip = std::as_const(tables.StripIndices).Slots(1, n);
        const std::uint32_t pointLimit = std::min<std::uint32_t>(vertices, kWordMax + 1 - tables.VertexTotal);
        const auto tag = static_cast<std::uint8_t>(g - 1);
        // Fewer kept triangles than positions, so no face number can pass
        // 65535 when the positions do not.
        const bool safe = *std::max_element(strip.begin(), strip.end()) < pointLimit &&
                          tables.FaceCount + (n - 2) <= kWordMax;
        if (safe)
            Walk<false>(tables, strip, pointLimit, tag);
        else
            Walk<true>(tables, strip, pointLimit, tag);
    }
    tables.VertexTotal = AddWord(tables.VertexTotal, vertices);
}

} // namespace morvane
