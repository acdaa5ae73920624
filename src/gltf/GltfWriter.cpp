#include "gltf/GltfWriter.h"

#include "core/Singles.h"
#include "gltf/GltfDocument.h"
#include "gltf/GltfFormat.h"
#include "gltf/GltfLayout.h"
#include "model/Handedness.h"

#include <array>
#include <bit>
#include <cstdint>

namespace morvane {

namespace {

using namespace gltf;

void WriteU32LE(OutputChannel& out, std::size_t v)
{
    out.Put(std::array<std::uint8_t, 4>{
        static_cast<std::uint8_t>(v & 0xFFu), static_cast<std::uint8_t>((v >> 8) & 0xFFu),
        static_cast<std::uint8_t>((v >> 16) & 0xFFu), static_cast<std::uint8_t>((v >> 24) & 0xFFu)});
}

void WriteU16LE(OutputChannel& out, std::size_t v)
{
    out.Put(std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(v & 0xFFu),
                                        static_cast<std::uint8_t>((v >> 8) & 0xFFu)});
}

void WriteSingleLE(OutputChannel& out, double x)
{
    WriteU32LE(out, std::bit_cast<std::uint32_t>(FiniteSingle(x)));
}

void Pad(OutputChannel& out, std::size_t size, std::uint8_t padding)
{
    for (std::size_t i = size; i < Padded(size); ++i)
        out.Put(padding);
}

void WriteBuffer(const MeshTables& t, const Layout& layout, const GroupImages* images, OutputChannel& out)
{
    for (const Primitive& p : layout.primitives) {
        for (std::size_t s = p.span.firstPoint; s < p.span.firstPoint + p.span.points; ++s) {
            const Vec3 point = RightHanded(t.Positions[s]);
            WriteSingleLE(out, point.x);
            WriteSingleLE(out, point.y);
            WriteSingleLE(out, point.z);
        }
    }
    // glTF counts v from the top of the image, as the game does: the value
    // as the file holds it.
    for (const Primitive& p : layout.primitives) {
        for (std::size_t s = p.span.firstPoint; s < p.span.firstPoint + p.span.points; ++s) {
            WriteSingleLE(out, t.TexCoords[s].u);
            WriteSingleLE(out, -t.TexCoords[s].v);
        }
    }
    // Indices count from the primitive's first point.
    for (const Primitive& p : layout.primitives) {
        const std::size_t base = p.span.firstPoint - 1;
        const auto local = [&](Word point) {
            if (point < base || point - base >= p.span.points)
                throw RangeFailure();
            return point - base;
        };
        for (std::size_t f = p.span.firstFace; f < p.span.firstFace + p.span.faces; ++f) {
            const Face face = RightHanded(t.Faces[f]);
            WriteU16LE(out, local(face.a));
            WriteU16LE(out, local(face.b));
            WriteU16LE(out, local(face.c));
        }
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
