#include "lwo/SurfaceChunks.h"

#include "Utils/Emitters.h"
#include "lwo/LwoFormat.h"

#include <numbers>
#include <string_view>

namespace morvane {

namespace {

using namespace lwo;

// The largest angle at which neighbouring faces are still shaded smoothly:
// 179 degrees rather than 180, so that faces folded flat onto each other keep
// a crease.
constexpr double kSmoothingAngle = 179.0 * std::numbers::pi / 180.0;

constexpr std::uint32_t kSurfaceContentFixed = 284;
constexpr std::uint32_t kClipContentFixed = 10;
constexpr std::uint16_t kBlockSize = 246;
constexpr std::uint16_t kImapHeaderSize = 42;
constexpr std::uint16_t kTmapSize = 98;
constexpr std::uint16_t kProjectionUv = 5;
constexpr std::uint16_t kAxisZ = 2;

void SubChunk(OutputChannel& out, std::string_view id, std::uint16_t size)
{
    out.Put(id);
    WriteU16BE(out, size);
}

void Zeros(OutputChannel& out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out.Put(0);
}

void WriteClip(OutputChannel& out, std::uint32_t g, const std::string& image)
{
    const auto t = static_cast<std::uint32_t>(PaddedSize(image.size()));
    out.Put(kClip);
    WriteU32BE(out, kClipContentFixed + t);
    WriteU32BE(out, g);
    SubChunk(out, kStil, static_cast<std::uint16_t>(t));
    WriteTextField(out, image);
}

// An image-map layer on the colour channel, mapping clip g through the UV map.
void WriteTextureBlock(OutputChannel& out, std::uint32_t g)
{
    SubChunk(out, "BLOK", kBlockSize);

    SubChunk(out, "IMAP", kImapHeaderSize);
    WriteTextField(out, "A");
    SubChunk(out, "CHAN", 4);
    out.Put("COLR");
    SubChunk(out, "OPAC", 8);
    WriteU16BE(out, 0);
    WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "ENAB", 2);
    WriteU16BE(out, 1);
    SubChunk(out, "NEGA", 2);
    WriteU16BE(out, 0);

    SubChunk(out, "TMAP", kTmapSize);
    SubChunk(out, "CNTR", 14);
    Zeros(out, 14);
    SubChunk(out, "SIZE", 14);
    for (int axis = 0; axis < 3; ++axis)
        WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "ROTA", 14);
    Zeros(out, 14);
    SubChunk(out, "FALL", 16);
    Zeros(out, 16);
    SubChunk(out, "OREF", 2);
    WriteTextField(out, "");
    SubChunk(out, "CSYS", 2);
    WriteU16BE(out, 0);

    SubChunk(out, "PROJ", 2);
    WriteU16BE(out, kProjectionUv);
    SubChunk(out, "AXIS", 2);
    WriteU16BE(out, kAxisZ);
    SubChunk(out, "IMAG", 2);
    WriteU16BE(out, g);
    SubChunk(out, "WRAP", 4);
    WriteU16BE(out, 0);
    WriteU16BE(out, 0);
    SubChunk(out, "WRPW", 6);
    WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "WRPH", 6);
    WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "VMAP", static_cast<std::uint16_t>(PaddedSize(kUvMapName.size())));
    WriteTextField(out, kUvMapName);
    SubChunk(out, "AAST", 6);
    WriteU16BE(out, 0);
    WriteFloatBE(out, 1.0);
    SubChunk(out, "PIXB", 2);
    WriteU16BE(out, 1);
}

void WriteSurface(OutputChannel& out, std::uint32_t g, const std::string& name, RandomGenerator& random)
{
    const auto n = static_cast<std::uint32_t>(PaddedSize(name.size()));
    out.Put(kSurf);
    WriteU32BE(out, kSurfaceContentFixed + n);
    WriteTextField(out, name);
    WriteTextField(out, ""); // no parent surface

    SubChunk(out, "COLR", 14);
    const double red = random.Random();
    const double green = random.Random();
    const double blue = random.Random();
    WriteFloatBE(out, red);
    WriteFloatBE(out, green);
    WriteFloatBE(out, blue);
    WriteU16BE(out, 0);

    SubChunk(out, "SMAN", 4);
    WriteFloatBE(out, kSmoothingAngle);

    WriteTextureBlock(out, g);
}

} // namespace

void WriteSurfaceChunks(const MeshTables& tables, OutputChannel& out, RandomGenerator& random)
{
    for (std::uint32_t g = 1; g <= tables.GroupCount; ++g) {
        if (!tables.GroupTexture[g].empty())
            WriteClip(out, g, tables.GroupTexture[g]);
    }
    for (std::uint32_t g = 1; g <= tables.GroupCount; ++g)
        WriteSurface(out, g, tables.GroupName[g], random);
}

std::size_t SurfaceChunksSize(const MeshTables& tables)
{
    std::size_t size = 0;
    for (std::size_t g = 1; g <= tables.GroupCount; ++g) {
        if (!tables.GroupTexture[g].empty())
            size += kClipFixedSize + PaddedSize(tables.GroupTexture[g].size());
        size += kSurfaceFixedSize + PaddedSize(tables.GroupName[g].size());
    }
    return size;
}

} // namespace morvane
