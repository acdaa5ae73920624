#include "lwo/LwoWriter.h"

#include "core/Simd.h"
#include "core/SingleLanes.h"
#include "lwo/LwoFields.h"
#include "lwo/LwoFormat.h"
#include "lwo/SurfaceChunks.h"

#include <algorithm>
#include <cstring>

namespace morvane {

namespace {

using namespace lwo;

// The scalar layout of each record, which the vector forms below must match
// byte for byte; it also serves builds without vectors.
void StorePoint(std::uint8_t* record, const Vec3& p)
{
    StoreFloatPairBE(record, p.x, p.y);
    StoreFloatBE(record + 2 * kFloatSize, p.z);
}

void StoreUvEntry(std::uint8_t* record, std::size_t i, const TexCoord& uv)
{
    StoreU16BE(record, static_cast<std::uint32_t>(i));
    StoreFloatPairBE(record + kShortIndexSize, uv.u, uv.v);
}

void StoreFace(std::uint8_t* record, const Face& face)
{
    StoreU16BE(record, kCornersPerFace);
    StoreU16BE(record + kU16Size, face.a);
    StoreU16BE(record + kU16Size + kShortIndexSize, face.b);
    StoreU16BE(record + kU16Size + 2 * kShortIndexSize, face.c);
}

void StoreShortTag(std::uint8_t* record, std::size_t i, std::uint8_t tag)
{
    StoreU16BE(record, static_cast<std::uint32_t>(i));
    StoreU16BE(record + kShortIndexSize, tag);
}

// Several records at once, with SSE2 where the build has vectors, else one
// by one in the scalar forms. The reals go through the same lane-wise
// operations as SinglePairFields (add +0.0, the machine's conversion), so
// each lane gives its SingleFields; a group in which any lane reaches
// exponent field 255 is laid out by the scalar forms, which take the
// reference there.
#ifdef MORVANE_SSE2
constexpr int kSwapHalves = 0xB1; // 16-bit lanes 1 0 3 2

// Big-endian 16-bit lanes.
__m128i SwapBytes16(__m128i v)
{
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// Big-endian 32-bit lanes.
__m128i SwapBytes32(__m128i v)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(SwapBytes16(v), kSwapHalves), kSwapHalves);
}

// The single fields of four consecutive doubles; `top` gathers the lanes of
// exponent field 255.
__m128i FourSingleFields(const double* d, __m128i& top)
{
    const __m128d zero = _mm_setzero_pd();
    return single::FourSingleFields(_mm_add_pd(_mm_loadu_pd(d), zero), _mm_add_pd(_mm_loadu_pd(d + 2), zero),
                                    top);
}

using single::AnyLane;

static_assert(sizeof(Vec3) == 3 * sizeof(double) && sizeof(TexCoord) == 2 * sizeof(double),
              "the vector forms read the reals of consecutive entries as one array");
static_assert(sizeof(Face) == 3 * sizeof(Word));

// Two faces whose corners stand in the low 12 bytes of `corners` (byte-swapped
// already) as two records: the corner count, then the corners.
__m128i TwoFaceRecords(__m128i corners)
{
    // a0 b0 c0 a1 | b1 c1 . . shifted up a lane: 0 a0 b0 c0 | a1 b1 c1 .;
    // the upper half shuffled to . a1 b1 c1; then the counts in lanes 0 and 4.
    const __m128i shifted = _mm_shufflehi_epi16(_mm_slli_si128(corners, 2), 0x90);
    const int count = static_cast<int>(kCornersPerFace << 8); // big-endian 3
    return _mm_insert_epi16(_mm_insert_epi16(shifted, count, 0), count, 4);
}
#endif

// Four points: twelve singles, 48 bytes.
constexpr std::size_t kPointsAtOnce = 4;
void StoreFourPoints(std::uint8_t* record, const Vec3* p)
{
#ifdef MORVANE_SSE2
    const double* reals = &p->x;
    __m128i top = _mm_setzero_si128();
    const __m128i a = FourSingleFields(reals, top);
    const __m128i b = FourSingleFields(reals + 4, top);
    const __m128i c = FourSingleFields(reals + 8, top);
    if (AnyLane(top)) [[unlikely]] {
        for (std::size_t k = 0; k < kPointsAtOnce; ++k)
            StorePoint(record + k * kPointSize, p[k]);
        return;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), SwapBytes32(a));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 16), SwapBytes32(b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 32), SwapBytes32(c));
#else
    for (std::size_t k = 0; k < kPointsAtOnce; ++k)
        StorePoint(record + k * kPointSize, p[k]);
#endif
}

// Four UV entries: an index and two singles each, 40 bytes.
constexpr std::size_t kUvEntriesAtOnce = 4;
void StoreFourUvEntries(std::uint8_t* record, std::size_t i, const TexCoord* uv)
{
#ifdef MORVANE_SSE2
    __m128i top = _mm_setzero_si128();
    const __m128i first = FourSingleFields(&uv->u, top);
    const __m128i second = FourSingleFields(&uv[2].u, top);
    if (AnyLane(top)) [[unlikely]] {
        for (std::size_t k = 0; k < kUvEntriesAtOnce; ++k)
            StoreUvEntry(record + k * kUvEntrySize, i + k, uv[k]);
        return;
    }
    const __m128i fields[] = {SwapBytes32(first), SwapBytes32(second)};
    for (std::size_t k = 0; k < kUvEntriesAtOnce; ++k) {
        std::uint8_t* entry = record + k * kUvEntrySize;
        const __m128i pair = fields[k / 2];
        StoreU16BE(entry, static_cast<std::uint32_t>(i + k));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(entry + kShortIndexSize),
                         k % 2 == 0 ? pair : _mm_unpackhi_epi64(pair, pair));
    }
#else
    for (std::size_t k = 0; k < kUvEntriesAtOnce; ++k)
        StoreUvEntry(record + k * kUvEntrySize, i + k, uv[k]);
#endif
}

// Four faces: 24 bytes of corners in, 32 bytes of records out.
constexpr std::size_t kFacesAtOnce = 4;
void StoreFourFaces(std::uint8_t* record, const Face* faces)
{
#ifdef MORVANE_SSE2
    const auto* corners = reinterpret_cast<const std::uint8_t*>(faces);
    const __m128i first = SwapBytes16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(corners)));
    const __m128i last = SwapBytes16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(corners + 16)));
    // Faces 2 and 3 moved down to where faces 0 and 1 stand in `first`.
    const __m128i second = _mm_or_si128(_mm_srli_si128(first, 12), _mm_slli_si128(last, 4));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), TwoFaceRecords(first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 2 * kFaceSize), TwoFaceRecords(second));
#else
    for (std::size_t k = 0; k < kFacesAtOnce; ++k)
        StoreFace(record + k * kFaceSize, faces[k]);
#endif
}

// Eight short polygon tags: each polygon's index, then a zero byte and its
// tag, 32 bytes.
constexpr std::size_t kTagsAtOnce = 8;
constexpr std::size_t kShortTagSize = kShortIndexSize + kPolygonTagSize;
void StoreEightShortTags(std::uint8_t* record, std::size_t i, const std::uint8_t* tags)
{
#ifdef MORVANE_SSE2
    const __m128i indices = SwapBytes16(
        _mm_add_epi16(_mm_set1_epi16(static_cast<short>(i)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m128i tagFields =
        _mm_unpacklo_epi8(_mm_setzero_si128(), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tags)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record), _mm_unpacklo_epi16(indices, tagFields));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 16), _mm_unpackhi_epi16(indices, tagFields));
#else
    for (std::size_t k = 0; k < kTagsAtOnce; ++k)
        StoreShortTag(record + k * kShortTagSize, i + k, tags[k]);
#endif
}

std::size_t TagListSize(const MeshTables& t)
{
    std::size_t size = 0;
    for (std::size_t g = 1; g <= t.GroupCount; ++g)
        size += PaddedSize(t.GroupName[g].size());
    return size;
}

std::size_t PointsSize(const MeshTables& t)
{
    return kPointSize * t.VertexTotal;
}

std::size_t UvMapSize(const MeshTables& t)
{
    return kUvMapHeaderSize + kUvEntrySize * t.VertexTotal;
}

std::size_t PolygonsSize(const MeshTables& t)
{
    return kIdSize + kFaceSize * t.FaceCount;
}

// Polygon indices from 0xFF00 up take LWO2's four-byte form.
std::size_t PolygonTagsSize(const MeshTables& t)
{
    const std::size_t faces = t.FaceCount;
    const std::size_t longIndices = faces > kShortIndexLimit ? faces - kShortIndexLimit : 0;
    return kIdSize + (kShortIndexSize + kPolygonTagSize) * faces + (kU32Size - kShortIndexSize) * longIndices;
}

void ChunkHeader(OutputChannel& out, std::string_view id, std::size_t size)
{
    out.Put(id);
    WriteU32BE(out, static_cast<std::uint32_t>(size));
}

} // namespace

std::uint32_t FormLength(const MeshTables& t, const ImageNames& clips)
{
    const std::size_t length = kLwo2.size() + kChunkHeaderSize + TagListSize(t) + kChunkHeaderSize +
                               kLayerContentSize + kChunkHeaderSize + PointsSize(t) + kChunkHeaderSize +
                               UvMapSize(t) + kChunkHeaderSize + PolygonsSize(t) + kChunkHeaderSize +
                               PolygonTagsSize(t) + SurfaceChunksSize(t, clips);
    return static_cast<std::uint32_t>(length);
}

void WriteLwoFile(const MeshTables& t, OutputChannel& out, RandomGenerator& random, const ImageNames& clips)
{
    out.Put(kForm);
    WriteU32BE(out, FormLength(t, clips));
    out.Put(kLwo2);

    ChunkHeader(out, kTags, TagListSize(t));
    for (std::size_t g = 1; g <= t.GroupCount; ++g)
        WriteTextField(out, t.GroupName[g]);

    ChunkHeader(out, kLayr, kLayerContentSize);
    for (std::size_t i = 0; i < kLayerContentSize; ++i)
        out.Put(0);

    // The per-point and per-face records, each laid out in place, several
    // at once where the machine allows.
    const std::size_t points = t.VertexTotal;
    const Vec3* positions = t.Positions.Slots(1, points).data();
    const TexCoord* texCoords = t.TexCoords.Slots(1, points).data();
    const Face* faces = t.Faces.Slots(1, t.FaceCount).data();
    const std::uint8_t* faceGroups = t.FaceGroup.Slots(1, t.FaceCount).data();

    const auto point = [&](std::size_t i, std::uint8_t* record) { StorePoint(record, positions[i]); };
    const auto uvEntry = [&](std::size_t i, std::uint8_t* record) { StoreUvEntry(record, i, texCoords[i]); };
    const auto face = [&](std::size_t i, std::uint8_t* record) { StoreFace(record, faces[i]); };
    const auto shortTag = [&](std::size_t i, std::uint8_t* record) {
        StoreShortTag(record, i, faceGroups[i]);
    };

    ChunkHeader(out, kPnts, PointsSize(t));
    out.PutRecordGroups<kPointSize, kPointsAtOnce>(
        points, [&](std::size_t i, std::uint8_t* record) { StoreFourPoints(record, positions + i); }, point);

    ChunkHeader(out, kVmap, UvMapSize(t));
    out.Put(kTxuv);
    WriteU16BE(out, kUvDimension);
    WriteTextField(out, kUvMapName);
    out.PutRecordGroups<kUvEntrySize, kUvEntriesAtOnce>(
        points, [&](std::size_t i, std::uint8_t* record) { StoreFourUvEntries(record, i, texCoords + i); },
        uvEntry);

    ChunkHeader(out, kPols, PolygonsSize(t));
    out.Put(kFace);
    out.PutRecordGroups<kFaceSize, kFacesAtOnce>(
        t.FaceCount, [&](std::size_t i, std::uint8_t* record) { StoreFourFaces(record, faces + i); }, face);

    // Polygon indices from 0xFF00 up take the four-byte form.
    ChunkHeader(out, kPtag, PolygonTagsSize(t));
    out.Put(kSurf);
    const std::size_t shortTags = std::min<std::size_t>(t.FaceCount, kShortIndexLimit);
    out.PutRecordGroups<kShortTagSize, kTagsAtOnce>(
        shortTags,
        [&](std::size_t i, std::uint8_t* record) { StoreEightShortTags(record, i, faceGroups + i); },
        shortTag);
    out.PutRecords<kU32Size + kPolygonTagSize>(
        t.FaceCount - shortTags, [&](std::size_t i, std::uint8_t* record) {
            const std::size_t f = shortTags + i;
            StoreU32BE(record, kLongIndexMarker + static_cast<std::uint32_t>(f));
            StoreU16BE(record + kU32Size, faceGroups[f]);
        });

    WriteSurfaceChunks(t, out, random, clips);
}

} // namespace morvane
