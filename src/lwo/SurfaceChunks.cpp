/*
 * Writes the clips that name the images and the surfaces that show them, as nested LWO2 chunks in
 * one forward pass. Each header carries a length settled before its content is written, so the
 * writers, the size constants and SurfaceChunksSize must agree byte for byte: a field added to one
 * has to be counted in the others. A clip is numbered by its group, and the group's texture block
 * refers to it by that number.
 */
#include "lwo/SurfaceChunks.h"

#include "lwo/LwoFields.h"
#include "lwo/LwoFormat.h"

#include <numbers>
#include <string_view>
#include <vector>

namespace morvane {

namespace {

using namespace lwo;

// The largest angle at which neighbouring faces are still shaded smoothly:
// 179 degrees rather than 180, so that faces folded flat onto each other keep
// a crease.
constexpr double kSmoothingAngle = 179.0 * std::numbers::pi / 180.0;

constexpr std::uint16_t kProjectionUv = 5;
constexpr std::uint16_t kAxisZ = 2;

// Writes only the header; the 16-bit length leaves the header itself out, and the caller must
// follow with exactly `size` bytes.
void SubChunk(OutputChannel& out, std::string_view id, std::size_t size)
{
    out.Put(id);
    WriteU16BE(out, static_cast<std::uint32_t>(size));
}

// An integer 0 and a single 0.0 are both all zero bytes, so a payload of zeros needs only its
// length.
void Zeros(OutputChannel& out, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out.Put(0);
}

void WriteClip(OutputChannel& out, std::uint32_t g, const std::string& image)
{
    const auto t = static_cast<std::uint32_t>(PaddedSize(image.size()));
    out.Put(kClip);
    // The fixed part counts what follows this length besides the name: 4 bytes of g and 6 of the
    // STIL header.
    WriteU32BE(out, static_cast<std::uint32_t>(kClipContentFixed) + t);
    WriteU32BE(out, g);
    SubChunk(out, kStil, t);
    WriteTextField(out, image);
}

// An image-map layer on the colour channel, mapping clip g through the UV map.
void WriteTextureBlock(OutputChannel& out, std::uint32_t g)
{
    // Covers everything up to the end of this function, nested headers included.
    SubChunk(out, "BLOK", kBlockSize);

    SubChunk(out, "IMAP", kImapHeaderSize);
    WriteTextField(out, "A");
    SubChunk(out, "CHAN", kChanSize);
    out.Put("COLR");
    SubChunk(out, "OPAC", kOpacSize);
    WriteU16BE(out, 0);
    WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "ENAB", kEnabSize);
    WriteU16BE(out, 1);
    SubChunk(out, "NEGA", kNegaSize);
    WriteU16BE(out, 0);

    // Encloses CNTR to CSYS; PROJ is back at the level of the block.
    SubChunk(out, "TMAP", kTmapSize);
    SubChunk(out, "CNTR", kCntrSize);
    Zeros(out, kCntrSize);
    SubChunk(out, "SIZE", kSizeSize);
    for (int axis = 0; axis < 3; ++axis)
        WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "ROTA", kRotaSize);
    Zeros(out, kRotaSize);
    SubChunk(out, "FALL", kFallSize);
    Zeros(out, kFallSize);
    SubChunk(out, "OREF", kOrefSize);
    WriteTextField(out, "");
    SubChunk(out, "CSYS", kCsysSize);
    WriteU16BE(out, 0);

    SubChunk(out, "PROJ", kProjSize);
    WriteU16BE(out, kProjectionUv);
    SubChunk(out, "AXIS", kAxisSize);
    WriteU16BE(out, kAxisZ);
    SubChunk(out, "IMAG", kImagSize);
    // Two bytes suffice for a clip index below 0xFF00, and g stays within 256 because GroupName[g]
    // fails beyond that.
    WriteU16BE(out, g);
    SubChunk(out, "WRAP", kWrapSize);
    WriteU16BE(out, 0);
    WriteU16BE(out, 0);
    SubChunk(out, "WRPW", kWrpwSize);
    WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    SubChunk(out, "WRPH", kWrphSize);
    WriteFloatBE(out, 1.0);
    WriteU16BE(out, 0);
    // Must be the name the object's UV map is written under, or the layer finds no coordinates.
    SubChunk(out, "VMAP", kBlockVmapSize);
    WriteTextField(out, kUvMapName);
    SubChunk(out, "AAST", kAastSize);
    WriteU16BE(out, 0);
    WriteFloatBE(out, 1.0);
    SubChunk(out, "PIXB", kPixbSize);
    WriteU16BE(out, 1);
}

void WriteSurface(OutputChannel& out, std::uint32_t g, const std::string& name, RandomGenerator& random)
{
    const auto n = static_cast<std::uint32_t>(PaddedSize(name.size()));
    out.Put(kSurf);
    WriteU32BE(out, static_cast<std::uint32_t>(kSurfaceContentFixed) + n);
    WriteTextField(out, name);
    WriteTextField(out, ""); // no parent surface

    SubChunk(out, "COLR", kColrSize);
    // Each group takes three draws, with or without an image, so group 2 gets the fourth to sixth.
    const double red = random.Random();
    const double green = random.Random();
    const double blue = random.Random();
    WriteFloatBE(out, red);
    WriteFloatBE(out, green);
    WriteFloatBE(out, blue);
    WriteU16BE(out, 0);

    SubChunk(out, "SMAN", kSmanSize);
    WriteFloatBE(out, kSmoothingAngle);

    WriteTextureBlock(out, g);
}

} // namespace

// "..\x.TGA" becomes "___x.TGA", while ".x.TGA", which holds no separator, keeps its dot.
std::string ClipName(const std::string& name)
{
    return HoldsFolderPart(name) ? ImageFileName(name) : name;
}

void WriteSurfaceChunks(const MeshTables& tables, OutputChannel& out, RandomGenerator& random,
                        const ImageNames& clips)
{
    for (std::uint32_t g = 1; g <= tables.GroupCount; ++g) {
        if (!clips.Name(g).empty())
            WriteClip(out, g, clips.Name(g));
    }
    for (std::uint32_t g = 1; g <= tables.GroupCount; ++g)
        WriteSurface(out, g, tables.GroupName[g], random);
}

// Must skip the same groups as WriteSurfaceChunks, as the FORM length is written before these
// chunks.
std::size_t SurfaceChunksSize(const MeshTables& tables, const ImageNames& clips)
{
    std::size_t size = 0;
    for (std::size_t g = 1; g <= tables.GroupCount; ++g) {
        if (!clips.Name(g).empty())
            size += kClipFixedSize + PaddedSize(clips.Name(g).size());
        size += kSurfaceFixedSize + PaddedSize(tables.GroupName[g].size());
    }
    return size;
}

} // namespace morvane
