#include "gltf/GltfWriter.h"

#include "core/FiniteSingle.h"
#include "gltf/GltfDocument.h"
#include "gltf/GltfFormat.h"
#include "gltf/GltfLayout.h"
#include "model/Handedness.h"

#include <array>
#include <bit>
#include <cstdint>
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

// Every point, texture coordinate and index laid out in place in the
// output buffer, then the pictures.
void WriteBuffer(const MeshTables& t, const Layout& layout, const GroupImages* images, OutputChannel& out)
{
    for (const Primitive& p : layout.primitives) {
        const std::span<const Vec3> points = t.Positions.Slots(p.span.firstPoint, p.span.points);
        out.PutRecords<kPositionSize>(points.size(), [&](std::size_t i, std::uint8_t* record) {
            const Vec3 point = RightHanded(points[i]);
            StoreSingleLE(record, point.x);
            StoreSingleLE(record + kFloatSize, point.y);
            StoreSingleLE(record + 2 * kFloatSize, point.z);
        });
    }
    // glTF counts v from the top of the image, as the game does: the value
    // as the file holds it.
    for (const Primitive& p : layout.primitives) {
        const std::span<const TexCoord> texCoords = t.TexCoords.Slots(p.span.firstPoint, p.span.points);
        out.PutRecords<kTexCoordSize>(texCoords.size(), [&](std::size_t i, std::uint8_t* record) {
            const TexCoord& uv = texCoords[i];
            StoreSingleLE(record, uv.u);
            StoreSingleLE(record + kFloatSize, -uv.v);
        });
    }
    // Indices count from the primitive's first point.
    for (const Primitive& p : layout.primitives) {
        const std::size_t base = p.span.firstPoint - 1;
        const auto local = [&](Word point) {
            if (point < base || point - base >= p.span.points)
                throw RangeFailure();
            return point - base;
        };
        const std::span<const Face> faces = t.Faces.Slots(p.span.firstFace, p.span.faces);
        out.PutRecords<kTriangleSize>(faces.size(), [&](std::size_t i, std::uint8_t* record) {
            const Face face = RightHanded(faces[i]);
            StoreU16LE(record, local(face.a));
            StoreU16LE(record + kIndexSize, local(face.b));
            StoreU16LE(record + 2 * kIndexSize, local(face.c));
        });
    }
    std::size_t at = layout.GeometrySize();
    for (std::size_t i = 0; i < layout.imageOffsets.size(); ++i) {
        Pad(out, at, kBinPadding);
        const std::vector<std::uint8_t>& png = *images->images[i].png;
        out.Put(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        at = layout.imageOffsets[i] + png.size();
    }
    Pad(out, at, kBinPadding);
}

} // namespace

void WriteGltfFile(const MeshTables& t, OutputChannel& out, RandomGenerator& random,
                   const GroupImages* images)
{
    const Layout layout = PlanLayout(t, random, images);
    // The document is made first, so that its length can stand before it;
    // with 256 groups it is 170 KB.
    MemoryOutput document;
    WriteDocument(t, layout, document, images);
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
        WriteBuffer(t, layout, images, out);
    }
}

} // namespace morvane
