#include "lwo/LwoWriter.h"

#include "lwo/LwoFields.h"
#include "lwo/LwoFormat.h"
#include "lwo/SurfaceChunks.h"

#include <algorithm>

namespace morvane {

namespace {

using namespace lwo;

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

std::uint32_t FormLength(const MeshTables& t)
{
    const std::size_t length = kLwo2.size() + kChunkHeaderSize + TagListSize(t) + kChunkHeaderSize +
                               kLayerContentSize + kChunkHeaderSize + PointsSize(t) + kChunkHeaderSize +
                               UvMapSize(t) + kChunkHeaderSize + PolygonsSize(t) + kChunkHeaderSize +
                               PolygonTagsSize(t) + SurfaceChunksSize(t);
    return static_cast<std::uint32_t>(length);
}

void WriteLwoFile(const MeshTables& t, OutputChannel& out, RandomGenerator& random)
{
    out.Put(kForm);
    WriteU32BE(out, FormLength(t));
    out.Put(kLwo2);

    ChunkHeader(out, kTags, TagListSize(t));
    for (std::size_t g = 1; g <= t.GroupCount; ++g)
        WriteTextField(out, t.GroupName[g]);

    ChunkHeader(out, kLayr, kLayerContentSize);
    for (std::size_t i = 0; i < kLayerContentSize; ++i)
        out.Put(0);

    // The per-point and per-face records, each laid out in place.
    ChunkHeader(out, kPnts, PointsSize(t));
    out.PutRecords<kPointSize>(t.VertexTotal, [&](std::size_t i, std::uint8_t* record) {
        const Vec3& p = t.Positions[i + 1];
        StoreFloatPairBE(record, p.x, p.y);
        StoreFloatBE(record + 2 * kFloatSize, p.z);
    });

    ChunkHeader(out, kVmap, UvMapSize(t));
    out.Put(kTxuv);
    WriteU16BE(out, kUvDimension);
    WriteTextField(out, kUvMapName);
    out.PutRecords<kUvEntrySize>(t.VertexTotal, [&](std::size_t i, std::uint8_t* record) {
        const TexCoord& uv = t.TexCoords[i + 1];
        StoreU16BE(record, static_cast<std::uint32_t>(i));
        StoreFloatPairBE(record + kShortIndexSize, uv.u, uv.v);
    });

    ChunkHeader(out, kPols, PolygonsSize(t));
    out.Put(kFace);
    out.PutRecords<kFaceSize>(t.FaceCount, [&](std::size_t i, std::uint8_t* record) {
        const Face& face = t.Faces[i + 1];
        StoreU16BE(record, kCornersPerFace);
        StoreU16BE(record + kU16Size, face.a);
        StoreU16BE(record + kU16Size + kShortIndexSize, face.b);
        StoreU16BE(record + kU16Size + 2 * kShortIndexSize, face.c);
    });

    // Polygon indices from 0xFF00 up take the four-byte form.
    ChunkHeader(out, kPtag, PolygonTagsSize(t));
    out.Put(kSurf);
    const std::size_t shortTags = std::min<std::size_t>(t.FaceCount, kShortIndexLimit);
    out.PutRecords<kShortIndexSize + kPolygonTagSize>(shortTags, [&](std::size_t i, std::uint8_t* record) {
        StoreU16BE(record, static_cast<std::uint32_t>(i));
        StoreU16BE(record + kShortIndexSize, t.FaceGroup[i + 1]);
    });
    out.PutRecords<kU32Size + kPolygonTagSize>(
        t.FaceCount - shortTags, [&](std::size_t i, std::uint8_t* record) {
            const std::size_t f = shortTags + i;
            StoreU32BE(record, kLongIndexMarker + static_cast<std::uint32_t>(f));
            StoreU16BE(record + kU32Size, t.FaceGroup[f + 1]);
        });

    WriteSurfaceChunks(t, out, random);
}

} // namespace morvane
