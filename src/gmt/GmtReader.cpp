#include "gmt/GmtReader.h"

#include "core/Simd.h"
#include "core/SingleLayout.h"
#include "gmt/GmtNumbers.h"
#include "gmt/StripExpansion.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace morvane {

namespace {

constexpr std::string_view kPassedOverPrefix = "EMAP"; // environment maps carry no image of their own
constexpr std::string_view kImageExtension = ".TGA";
constexpr std::size_t kKeepWholeNameUpTo = 5;
constexpr std::size_t kDroppedExtensionLength = 4;

constexpr std::size_t kOriginOffset = 0;
constexpr std::size_t kGroupCountOffset = 8;
constexpr std::size_t kSkipCountAOffset = 16;
constexpr std::size_t kSkipCountBOffset = 24;
constexpr std::size_t kGroupVertexCountOffset = 8;
constexpr std::size_t kGroupIndexCountOffset = 16;
constexpr std::size_t kUvOffset = 32;
constexpr std::size_t kTextureCountOffset = 108;

// One record at a time, its fields taken where the channel holds it.
class RecordReader {
public:
    explicit RecordReader(InputChannel& in) : in_(in) {}

    void Read(std::size_t size) { record_ = in_.Take(size); }

    // Reads `count` records of `size` bytes in turn, calling visit(k) with
    // record k current.
    template <class Visit> void ReadEach(std::size_t size, std::size_t count, Visit visit)
    {
        for (std::size_t k = 0; k < count;) {
            const std::span<const std::uint8_t> run = in_.TakeRecords(size, count - k);
            for (std::size_t at = 0; at < run.size(); at += size, ++k) {
                record_ = run.data() + at;
                visit(k);
            }
        }
    }

    // Reads words.size() little-endian 16-bit words into `words`: the
    // channel's bytes copied as they stand where the machine's own words are
    // little-endian, as a strip holds thousands of them.
    void ReadWords(std::span<Word> words)
    {
        static_assert(sizeof(Word) == kStripIndexSize);
        for (std::size_t k = 0; k < words.size();) {
            const std::span<const std::uint8_t> run = in_.TakeRecords(kStripIndexSize, words.size() - k);
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(words.data() + k, run.data(), run.size());
                k += run.size() / kStripIndexSize;
            } else {
                for (std::size_t at = 0; at < run.size(); at += kStripIndexSize, ++k)
                    words[k] = BytesToWord(run[at], run[at + 1]);
            }
        }
    }

    Word WordAt(std::size_t offset) const { return BytesToWord(record_[offset], record_[offset + 1]); }

    double FloatAt(std::size_t offset) const
    {
        return BytesToFloat(record_[offset], record_[offset + 1], record_[offset + 2], record_[offset + 3]);
    }

    DoublePair FloatPairAt(std::size_t offset) const { return BytesToFloatPair(record_ + offset); }

    std::string Name() const { return ReadRecordName(record_); }

    const std::uint8_t* Record() const { return record_; }

private:
    InputChannel& in_;
    const std::uint8_t* record_ = nullptr;
};

#ifdef MORVANE_SSE2
static_assert(sizeof(Vec3) == 3 * sizeof(double) && sizeof(TexCoord) == 2 * sizeof(double));

// ReadVertex with SSE2: x, y, z as one vector of four singles (the fourth,
// the next field, ignored), u and v as another, through the lane-wise
// operations of BytesToFloatPair; false, with nothing stored, when a single
// of exponent field 255 leaves the shortcut.
bool ReadVertexAtOnce(const std::uint8_t* record, const Vec3& origin, Vec3& position, TexCoord& texCoord)
{
    const __m128d originXy = _mm_set_pd(origin.y, origin.x);
    const __m128d originZ = _mm_set_sd(origin.z);
    const __m128i xyz = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
    const __m128i uv = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(record + kUvOffset));
    const __m128i exponentMask = _mm_set1_epi32(static_cast<int>(single::kExponentMask));
    const __m128i xyzExponent = _mm_and_si128(xyz, exponentMask);
    const __m128i uvExponent = _mm_and_si128(uv, exponentMask);
    const __m128i top =
        _mm_or_si128(_mm_cmpeq_epi32(xyzExponent, exponentMask), _mm_cmpeq_epi32(uvExponent, exponentMask));
    // Lanes x, y, z and u, v: 12 bytes of the mask.
    if ((_mm_movemask_epi8(top) & 0xFFF) != 0) [[unlikely]]
        return false;
    const __m128i zero = _mm_setzero_si128();
    const __m128 xyzKept = _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(xyzExponent, zero), xyz));
    const __m128 uvKept = _mm_castsi128_ps(_mm_andnot_si128(_mm_cmpeq_epi32(uvExponent, zero), uv));
    double* point = &position.x;
    _mm_storeu_pd(point, _mm_add_pd(_mm_cvtps_pd(xyzKept), originXy));
    _mm_store_sd(point + 2, _mm_add_sd(_mm_cvtps_pd(_mm_movehl_ps(xyzKept, xyzKept)), originZ));
    _mm_storeu_pd(&texCoord.u, _mm_xor_pd(_mm_cvtps_pd(uvKept), _mm_set_pd(-0.0, 0.0)));
    return true;
}
#endif

// One vertex record's point (origin added) and texture coordinates (v
// negated): at once where the build has vectors, else field by field, which
// is the reference for the vector form.
void ReadVertex(const RecordReader& r, const Vec3& origin, Vec3& position, TexCoord& texCoord)
{
#ifdef MORVANE_SSE2
    if (ReadVertexAtOnce(r.Record(), origin, position, texCoord))
        return;
#endif
    const DoublePair xy = r.FloatPairAt(0);
    const DoublePair uv = r.FloatPairAt(kUvOffset);
    position = {xy.first + origin.x, xy.second + origin.y, r.FloatAt(8) + origin.z};
    texCoord = {uv.first, -uv.second};
}

// The image file name a texture record gives, or nothing when it is passed
// over: an environment map, or a record without a name, which would give an
// image file name that LWO2 readers read as empty.
std::optional<std::string> TextureImageName(const std::string& name)
{
    if (name.empty() || name.starts_with(kPassedOverPrefix))
        return std::nullopt;
    const std::size_t kept =
        name.size() > kKeepWholeNameUpTo ? name.size() - kDroppedExtensionLength : name.size();
    return name.substr(0, kept) + std::string(kImageExtension);
}

} // namespace

std::string ReadRecordName(const std::uint8_t* record)
{
    std::size_t length = 0;
    while (length < kNameFieldSize && record[length] != 0)
        ++length;
    return std::string(record, record + length);
}

void ReadGmtFile(InputChannel& in, MeshTables& t)
{
    RecordReader r(in);

    for (std::size_t block : kHeaderBlocks)
        r.Read(block);
    t.Origin = {r.FloatAt(kOriginOffset), r.FloatAt(kOriginOffset + 4), r.FloatAt(kOriginOffset + 8)};

    r.Read(kCountRecordSize);
    t.GroupCount = r.WordAt(kGroupCountOffset);
    t.SkipCountA = r.WordAt(kSkipCountAOffset);
    t.SkipCountB = r.WordAt(kSkipCountBOffset);

    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        r.Read(kGroupHeaderSize);
        t.GroupVertexCount[g] = r.WordAt(kGroupVertexCountOffset);
        t.GroupIndexCount[g] = r.WordAt(kGroupIndexCountOffset);
    }
    for (std::size_t k = 0; k < t.SkipCountA; ++k)
        r.Read(kSkipRecordASize);
    for (std::size_t k = 0; k < t.SkipCountB; ++k)
        r.Read(kSkipRecordBSize);

    t.VertexTotal = 0;
    t.FaceCount = 0;
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        // Vertices past the last point slot are refused once the first of
        // them has been read.
        const std::size_t vertices = t.GroupVertexCount[g];
        const std::size_t stored = std::min(vertices, kMaxPoints - t.VertexTotal);
        const std::span<Vec3> positions = t.Positions.Slots(t.VertexTotal + std::size_t{1}, stored);
        const std::span<TexCoord> texCoords = t.TexCoords.Slots(t.VertexTotal + std::size_t{1}, stored);
        // A copy the stores of the points cannot alias.
        const Vec3 origin = t.Origin;
        r.ReadEach(kVertexRecordSize, stored,
                   [&](std::size_t k) { ReadVertex(r, origin, positions[k], texCoords[k]); });
        if (stored < vertices) {
            r.Read(kVertexRecordSize);
            throw RangeFailure();
        }

        const std::span<Word> strip = t.StripIndices.Slots(1, t.GroupIndexCount[g]);
        r.ReadWords(strip);
        ExpandStrips(t, g);
    }

    r.Read(kGapSize);

    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        r.Read(kMaterialRecordSize);
        t.GroupName[g] = r.Name();
        t.GroupTextureCount[g] = r.WordAt(kTextureCountOffset);
        t.GroupTexture[g].clear();
        t.GroupTextureRecord[g].clear();
        const std::size_t textures = t.GroupTextureCount[g];
        for (std::size_t k = 0; k < textures; ++k) {
            r.Read(kTextureRecordSize);
            std::string record = r.Name();
            if (auto image = TextureImageName(record)) {
                t.GroupTexture[g] = std::move(*image);
                t.GroupTextureRecord[g] = std::move(record);
            }
        }
    }

    in.Close();
}

} // namespace morvane
