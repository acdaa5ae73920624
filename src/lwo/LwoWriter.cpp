#include "lwo/LwoWriter.h"

#include "lwo/Emitters.h"
#include "lwo/LwoFormat.h"
#include "lwo/SurfaceChunks.h"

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

void WriteIndex(OutputChannel& out, std::uint32_t index)
{
    if (IndexSize(index) == kShortIndexSize)
        WriteU16BE(out, index);
    else
        WriteU32BE(out, kLongIndexMarker + index);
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

    ChunkHeader(out, kPnts, PointsSize(t));
    for (std::size_t s = 1; s <= t.VertexTotal; ++s) {
        const Vec3& p = t.Positions[s];
        WriteFloatBE(out, p.x);
        WriteFloatBE(out, p.y);
        WriteFloatBE(out, p.z);
    }

    ChunkHeader(out, kVmap, UvMapSize(t));
    out.Put(kTxuv);
    WriteU16BE(out, kUvDimension);
    WriteTextField(out, kUvMapName);
    for (std::size_t s = 1; s <= t.VertexTotal; ++s) {
        const TexCoord& uv = t.TexCoords[s];
        WriteU16BE(out, static_cast<std::uint32_t>(s - 1));
        WriteFloatBE(out, uv.u);
        WriteFloatBE(out, uv.v);
    }

    ChunkHeader(out, kPols, PolygonsSize(t));
    out.Put(kFace);
    for (std::size_t f = 1; f <= t.FaceCount; ++f) {
        const Face& face = t.Faces[f];
        WriteU16BE(out, kCornersPerFace);
        WriteU16BE(out, face.a);
        WriteU16BE(out, face.b);
        WriteU16BE(out, face.c);
    }

    ChunkHeader(out, kPtag, PolygonTagsSize(t));
    out.Put(kSurf);
    for (std::size_t f = 1; f <= t.FaceCount; ++f) {
        WriteIndex(out, static_cast<std::uint32_t>(f - 1));
        out.Put(0);
        out.Put(t.FaceGroup[f]);
    }

    WriteSurfaceChunks(t, out, random);
}

} // namespace morvane
