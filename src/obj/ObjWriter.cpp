#include "obj/ObjWriter.h"

#include "core/CodePage.h"
#include "core/Singles.h"
#include "core/Version.h"
#include "model/GroupSpans.h"
#include "model/Handedness.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>

namespace morvane {

namespace {

constexpr char32_t kLastControl = 0x20; // space included
constexpr char32_t kFirstHighControl = 0x7F;
constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kBackslash = '\\';
constexpr char kStandIn = '_';
constexpr double kWhite = 1.0;

void PutLine(OutputChannel& out, std::string_view keyword, std::string_view value)
{
    out.Put(keyword);
    out.Put(' ');
    out.Put(value);
    out.Put('\n');
}

// A line of numbers, each the shortest text that reads back as the same
// single.
void PutNumbers(OutputChannel& out, std::string_view keyword, std::initializer_list<double> values)
{
    out.Put(keyword);
    for (const double x : values) {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, FiniteSingle(x)).ptr;
        out.Put(' ');
        out.Put(std::string_view(text, static_cast<std::size_t>(end - text)));
    }
    out.Put('\n');
}

// A corner "v/vt": the point and its texture coordinate share their number.
void PutCorner(OutputChannel& out, Word point)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, std::size_t{point} + 1).ptr;
    const std::string_view number(text, static_cast<std::size_t>(end - text));
    out.Put(' ');
    out.Put(number);
    out.Put('/');
    out.Put(number);
}

void PutHeader(OutputChannel& out)
{
    PutLine(out, "#", kGenerator);
}

} // namespace

std::string ObjName(std::string_view name)
{
    if (name.empty())
        return std::string(1, kStandIn);
    std::string safe;
    for (const char c : name) {
        const char32_t point = CodePageCharacter(static_cast<std::uint8_t>(c));
        if (point <= kLastControl || (point >= kFirstHighControl && point <= kNoBreakSpace) ||
            point == kBackslash)
            safe.push_back(kStandIn);
        else
            AppendUtf8(safe, point);
    }
    return safe;
}

void WriteObjFile(const MeshTables& t, OutputChannel& out, std::string_view materialLibrary)
{
    PutHeader(out);
    PutLine(out, "mtllib", materialLibrary);
    for (std::size_t s = 1; s <= t.VertexTotal; ++s) {
        const Vec3 p = RightHanded(t.Positions[s]);
        PutNumbers(out, "v", {p.x, p.y, p.z});
    }
    // OBJ counts v from the bottom of the image, as the LWO2 map does.
    for (std::size_t s = 1; s <= t.VertexTotal; ++s)
        PutNumbers(out, "vt", {t.TexCoords[s].u, t.TexCoords[s].v});
    const std::vector<GroupSpan> spans = GroupSpans(t);
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        const GroupSpan& span = spans[g - 1];
        if (span.faces == 0)
            continue;
        const std::string name = ObjName(t.GroupName[g]);
        PutLine(out, "g", name);
        PutLine(out, "usemtl", name);
        for (std::size_t f = span.firstFace; f < span.firstFace + span.faces; ++f) {
            const Face face = RightHanded(t.Faces[f]);
            out.Put('f');
            PutCorner(out, face.a);
            PutCorner(out, face.b);
            PutCorner(out, face.c);
            out.Put('\n');
        }
    }
}

void WriteMtlFile(const MeshTables& t, OutputChannel& out, RandomGenerator& random, const GroupImages* images)
{
    PutHeader(out);
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        PutLine(out, "newmtl", ObjName(t.GroupName[g]));
        const double red = random.Random();
        const double green = random.Random();
        const double blue = random.Random();
        const DeliveredImage* image = images != nullptr ? images->Of(g) : nullptr;
        if (image == nullptr) {
            PutNumbers(out, "Kd", {red, green, blue});
            if (!t.GroupTexture[g].empty())
                PutLine(out, "map_Kd", ObjName(t.GroupTexture[g]));
            continue;
        }
        // Readers multiply the picture by Kd: white shows it as it is.
        PutNumbers(out, "Kd", {kWhite, kWhite, kWhite});
        PutLine(out, "map_Kd", image->fileName);
        if (image->transparency != Transparency::Opaque)
            PutLine(out, "map_d", image->fileName);
    }
}

} // namespace morvane
