#include "gltf/GltfWriter.h"

#include "core/FiniteSingle.h"
#include "core/Simd.h"
#include "core/SingleLanes.h"
#include "core/SingleLayout.h"
#include "gltf/GltfDocument.h"
#include "gltf/GltfFormat.h"
#include "gltf/GltfLayout.h"
#include "model/Handedness.h"

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>

namespace morvane {

namespace {

using namespace gltf;

void StoreU32LE(std::uint8_t* field, std::uint32_t v)
{
    field[0] = static_cast<std::uint8_t>(v & 0xFFu);
    field[1] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
    field[2] = static_cast<std::uint8_t>((v >> 16) & 0xFFu);
    field[3] = static_cast<std::uint8_t>(v >> 24);
}

void StoreU16LE(std::uint8_t* field, std::size_t v)
{
    field[0] = static_cast<std::uint8_t>(v & 0xFFu);
    field[1] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
}

void WriteU32LE(OutputChannel& out, std::size_t v)
{
    std::array<std::uint8_t, kU32Size> field;
    StoreU32LE(field.data(), static_cast<std::uint32_t>(v));
    out.Put(field);
}

void StoreSingleLE(std::uint8_t* field, double x)
{
    StoreU32LE(field, std::bit_cast<std::uint32_t>(FiniteSingle(x)));
}

void Pad(OutputChannel& out, std::size_t size, std::uint8_t padding)
{
    for (std::size_t i = size; i < Padded(size); ++i)
        out.Put(padding);
}

// The scalar layout of each record, which the vector forms below must match
// byte for byte; it also serves builds without vectors. glTF counts v from
// the top of the image, as the game does: the value as the file holds it.
void StorePosition(std::uint8_t* record, const Vec3& p)
{
    const Vec3 point = RightHanded(p);
    StoreSingleLE(record, point.x);
    StoreSingleLE(record + kFloatSize, point.y);
    StoreSingleLE(record + 2 * kFloatSize, point.z);
}

void StoreTexCoord(std::uint8_t* record, const TexCoord& uv)
{
    StoreSingleLE(record, uv.u);
    StoreSingleLE(record + kFloatSize, -uv.v);
}

// A corner counted from the primitive's first point.
std::size_t LocalCorner(Word point, std::size_t base, std::size_t points)
{
    if (point < base || point - base >= points)
        throw RangeFailure();
    return point - base;
}

void StoreTriangle(std::uint8_t* record, const Face& f, std::size_t base, std::size_t points)
{
    const Face face = RightHanded(f);
    StoreU16LE(record, LocalCorner(face.a, base, points));
    StoreU16LE(record + kIndexSize, LocalCorner(face.b, base, points));
    StoreU16LE(record + 2 * kIndexSize, LocalCorner(face.c, base, points));
}

// Four records at once, with SSE2 where the build has vectors, whose lanes
// are little-endian as the file is, else one by one in the scalar forms.
// The reals are negated where the scalar form negates them and converted by
// the machine's conversion as FiniteSingle does; only a real that
// FiniteSingle refuses gives exponent field 255, and a group with such a
// lane, or with a corner out of its primitive, is laid out by the scalar
// forms, which fail there.
#ifdef MORVANE_SSE2
constexpr double kKeep = 0.0;
constexpr double kNegate = -0.0;

// The singles of four consecutive doubles, each pair's sign flipped where
// its mask has one; `top` gathers the lanes of exponent field 255.
__m128i FourSingles(const double* d, __m128d lowSigns, __m128d highSigns, __m128i& top)
{
    return single::FourSingleFields(_mm_xor_pd(_mm_loadu_pd(d), lowSigns),
                                    _mm_xor_pd(_mm_loadu_pd(d + 2), highSigns), top);
}

using single::AnyLane;

static_assert(sizeof(Vec3) == 3 * sizeof(double) && sizeof(TexCoord) == 2 * sizeof(double),
              "the vector forms read the reals of consecutive entries as one array");
static_assert(sizeof(Face) == 3 * sizeof(Word));

// Lanes of corners from `base` to `base` + `last`.
__m128i InsideCorners(__m128i corners, __m128i base, __m128i last)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i below = _mm_subs_epu16(base, corners);
    const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(corners, base), last);
    return _mm_cmpeq_epi16(_mm_or_si128(below, beyond), zero);
}

// Faces in lanes 0 .. 5 as local corners a c b, a c b.
__m128i TwoTriangles(__m128i corners, __m128i base)
{
    constexpr int kSwapBC = 0xD8;  // lanes 0 2 1 3
    constexpr int kSwapLow = 0xE1; // lanes 1 0 2 3
    const __m128i local = _mm_sub_epi16(corners, base);
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(local, kSwapBC), kSwapLow);
}
#endif

// Four points: twelve singles, 48 bytes, z negated: pairs x0 y0 | z0 x1 |
// y1 z1 | x2 y2 | z2 x3 | y3 z3.
constexpr std::size_t kPositionsAtOnce = 4;
void StoreFourPositions(std::uint8_t* record, const Vec3* p)
{
#ifdef MORVANE_SSE2
    const double* reals = &p->x;
    const __m128d keep = _mm_set_pd(kKeep, kKeep);
    const __m128d low = _mm_set_pd(kKeep, kNegate);
    const __m128d high = _mm_set_pd(kNegate, kKeep);
    __m128i top = _mm_setzero_si128();
    const __m128i a = FourSingles(reals, keep, low, top);
    const __m128i b = FourSingles(reals + 4, high, keep, top);
    const __m128i c = FourSingles(reals + 8, low, high, top);
    if (AnyLane(top)) [[unlikely]] {
        for (std::size_t k = 0; k < kPositionsAtOnce; ++k)
            StorePosition(record + k * kPositionSize, p[k]);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 32), c);
#else
    for (std::size_t k = 0; k < kPositionsAtOnce; ++k)
        StorePosition(record + k * kPositionSize, p[k]);
#endif
}

// Four texture coordinates: eight singles, 32 bytes, v negated.
constexpr std::size_t kTexCoordsAtOnce = 4;
void StoreFourTexCoords(std::uint8_t* record, const TexCoord* uv)
{
#ifdef MORVANE_SSE2
    const __m128d v = _mm_set_pd(kNegate, kKeep);
    __m128i top = _mm_setzero_si128();
    const __m128i first = FourSingles(&uv->u, v, v, top);
    const __m128i second = FourSingles(&uv[2].u, v, v, top);
    if (AnyLane(top)) [[unlikely]] {
        for (std::size_t k = 0; k < kTexCoordsAtOnce; ++k)
            StoreTexCoord(record + k * kTexCoordSize, uv[k]);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 16), second);
#else
    for (std::size_t k = 0; k < kTexCoordsAtOnce; ++k)
        StoreTexCoord(record + k * kTexCoordSize, uv[k]);
#endif
}

// Four triangles: 24 bytes of corners in, 24 bytes of indices out. The
// primitive has at least one point here, and its corners fit a 16-bit lane.
constexpr std::size_t kTrianglesAtOnce = 4;
constexpr std::size_t kWordValues = std::size_t{std::numeric_limits<Word>::max()} + 1;
void StoreFourTriangles(std::uint8_t* record, const Face* faces, std::size_t base, std::size_t points)
{
#ifdef MORVANE_SSE2
    const auto* corners = reinterpret_cast<const std::uint8_t*>(faces);
    // Faces 0 and 1 in lanes 0 .. 5; faces 2 and 3 in lanes 2 .. 7, so that
    // every lane of both is a corner of the four.
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(corners));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(corners + 8));
    const __m128i baseLanes = _mm_set1_epi16(static_cast<short>(base));
    const __m128i lastLanes = _mm_set1_epi16(static_cast<short>(points - 1));
    const __m128i inside =
        _mm_and_si128(InsideCorners(first, baseLanes, lastLanes), InsideCorners(last, baseLanes, lastLanes));
    if (_mm_movemask_epi8(inside) != 0xFFFF) [[unlikely]] {
        for (std::size_t k = 0; k < kTrianglesAtOnce; ++k)
            StoreTriangle(record + k * kTriangleSize, faces[k], base, points);
        return;
    }
    const __m128i second = TwoTriangles(_mm_srli_si128(last, 4), baseLanes);
    // The first 16 bytes hold four bytes too many, which the second pair's
    // 12 bytes then cover.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), TwoTriangles(first, baseLanes));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(record + 2 * kTriangleSize), second);
    const auto tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(second, 8)));
    StoreU32LE(record + 2 * kTriangleSize + 8, tail);
#else
    for (std::size_t k = 0; k < kTrianglesAtOnce; ++k)
        StoreTriangle(record + k * kTriangleSize, faces[k], base, points);
#endif
}

// Every point, texture coordinate and index laid out in place in the
// output buffer, several at once where the machine allows, then the
// pictures.
void WriteBuffer(const MeshTables& t, const Layout& layout, const GroupPictures* pictures, OutputChannel& out)
{
    for (const Primitive& p : layout.primitives) {
        const Vec3* points = t.Positions.Slots(p.span.firstPoint, p.span.points).data();
        const auto position = [&](std::size_t i, std::uint8_t* record) { StorePosition(record, points[i]); };
        out.PutRecordGroups<kPositionSize, kPositionsAtOnce>(
            p.span.points,
            [&](std::size_t i, std::uint8_t* record) { StoreFourPositions(record, points + i); }, position);
    }
    for (const Primitive& p : layout.primitives) {
        const TexCoord* texCoords = t.TexCoords.Slots(p.span.firstPoint, p.span.points).data();
        const auto texCoord = [&](std::size_t i, std::uint8_t* record) {
            StoreTexCoord(record, texCoords[i]);
        };
        out.PutRecordGroups<kTexCoordSize, kTexCoordsAtOnce>(
            p.span.points,
            [&](std::size_t i, std::uint8_t* record) { StoreFourTexCoords(record, texCoords + i); },
            texCoord);
    }
    for (const Primitive& p : layout.primitives) {
        const std::size_t base = p.span.firstPoint - 1;
        const std::size_t points = p.span.points;
        const Face* faces = t.Faces.Slots(p.span.firstFace, p.span.faces).data();
        const auto triangle = [&](std::size_t i, std::uint8_t* record) {
            StoreTriangle(record, faces[i], base, points);
        };
        if (points > 0 && base + points <= kWordValues) {
            out.PutRecordGroups<kTriangleSize, kTrianglesAtOnce>(
                p.span.faces,
                [&](std::size_t i, std::uint8_t* record) {
                    StoreFourTriangles(record, faces + i, base, points);
                },
                triangle);
            continue;
        }
        out.PutRecords<kTriangleSize>(p.span.faces, triangle);
    }
    std::size_t at = layout.GeometrySize();
    for (std::size_t i = 0; i < layout.imageOffsets.size(); ++i) {
        Pad(out, at, kBinPadding);
        const std::vector<std::uint8_t>& png = *pictures->pictures[i].png;
        out.Put(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        at = layout.imageOffsets[i] + png.size();
    }
    Pad(out, at, kBinPadding);
}

} // namespace

std::string GltfImageName(const std::string& name)
{
    return ImageFileName(name);
}

void WriteGltfFile(const MeshTables& t, OutputChannel& out, RandomGenerator& random, const ImageNames& images,
                   const GroupPictures* pictures, std::string_view name)
{
    const Layout layout = PlanLayout(t, random, pictures);
    // The document is made first, so that its length can stand before it;
    // with 256 groups it is 170 KB.
    MemoryOutput document;
    WriteDocument(t, layout, document, images, pictures, name);
    const std::vector<std::uint8_t>& documentBytes = document.Bytes();
    const std::size_t documentSize = documentBytes.size();
    const std::size_t bufferSize = layout.BufferSize();
    const bool hasBuffer = bufferSize > 0;

    std::size_t fileSize = kHeaderSize + kChunkHeaderSize + Padded(documentSize);
    if (hasBuffer)
        fileSize += kChunkHeaderSize + Padded(bufferSize);

    out.Put(kMagic);
    WriteU32LE(out, kContainerVersion);
    WriteU32LE(out, fileSize);

    WriteU32LE(out, Padded(documentSize));
    out.Put(kJsonChunk);
    out.Put(std::string_view(reinterpret_cast<const char*>(documentBytes.data()), documentSize));
    Pad(out, documentSize, kJsonPadding);

    if (hasBuffer) {
        WriteU32LE(out, Padded(bufferSize));
        out.Put(kBinChunk);
        WriteBuffer(t, layout, pictures, out);
    }
}

} // namespace morvane
