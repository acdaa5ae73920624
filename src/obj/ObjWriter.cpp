/*
 * Turns the mesh tables into OBJ and MTL text, sent to an OutputChannel line by line. Both writers
 * take their material names from ObjMaterialNames, so each "usemtl" in the object finds its
 * "newmtl" in the library. The tables are indexed from 1 and the vectors made from them from 0,
 * hence the g - 1 throughout. Lines of numbers are laid out in place, in room whose size is fixed
 * at compile time.
 */
#include "obj/ObjWriter.h"

#include "core/CodePage.h"
#include "core/FiniteSingle.h"
#include "core/Version.h"
#include "model/GroupSpans.h"
#include "model/Handedness.h"
#include "model/ImageNames.h"
#include "obj/ObjNumbers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace morvane {

namespace {

constexpr char32_t kLastControl = 0x20; // space included
constexpr char32_t kFirstHighControl = 0x7F;
constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kBackslash = '\\';
constexpr char kStandIn = '_';
constexpr double kWhite = 1.0;
// A corner's number, at most 65536, copied as a whole.
constexpr std::size_t kMaxCornerDigits = 5;

void PutLine(OutputChannel& out, std::string_view keyword, std::string_view value)
{
    out.Put(keyword);
    out.Put(' ');
    out.Put(value);
    out.Put('\n');
}

// A line of numbers, each the shortest text that reads back as the same
// single, laid out in place.
template <std::size_t K, std::size_t N>
void PutNumbers(OutputChannel& out, const char (&keyword)[K], const double (&values)[N])
{
    // K counts the keyword's closing null, which pays for the line end, and each number takes a
    // space and at most 16 characters. For "v" with three numbers that is 2 + 3 * 17 = 53.
    out.PutText<K + N*(1 + kMaxNumberText)>([&](char* line) {
        char* end = std::copy(keyword, keyword + K - 1, line);
        for (const double x : values) {
            *end++ = ' ';
            end = PutShortest(end, FiniteSingle(x));
        }
        *end++ = '\n';
        return end;
    });
}

// A face "f a/a b/b c/c": a point and its texture coordinate share their
// number.
void PutFace(OutputChannel& out, const Face& face)
{
    // More than the text needs, as the copy below writes kMaxCornerDigits characters however short
    // the number is.
    out.PutText<2 + 3 * (2 + 2 * kMaxNumberText)>([&](char* line) {
        char* end = line;
        *end++ = 'f';
        for (const Word point : {face.a, face.b, face.c}) {
            *end++ = ' ';
            char* number = end;
            // Faces count points from 0 and OBJ from 1, so point 65535 is written as 65536, which
            // still has five digits.
            end = PutWhole(end, std::uint32_t{point} + 1);
            const auto size = static_cast<std::size_t>(end - number);
            *end++ = '/';
            // A short number overlaps its own copy: memmove, not memcpy.
            std::memmove(end, number, kMaxCornerDigits);
            // Only the number's own digits count: what else was copied is overwritten by the next
            // character or lies past the returned end. For 7, the copy brings "7/" and three more
            // characters, and moving on by one leaves "7/7".
            end += size;
        }
        *end++ = '\n';
        return end;
    });
}

void PutHeader(OutputChannel& out)
{
    PutLine(out, "#", kGenerator);
}

// The groups' names, in group order.
std::vector<std::string> Keys(const MeshTables& t, const CheckedTable<std::string, 1, kMaxGroups>& names)
{
    std::vector<std::string> keys;
    for (std::size_t g = 1; g <= t.GroupCount; ++g)
        keys.push_back(names[g]);
    return keys;
}

} // namespace

std::string ObjName(std::string_view name)
{
    if (name.empty())
        return std::string(1, kStandIn);
    std::string safe;
    for (const char c : name) {
        // By way of an unsigned byte, as a plain char may be negative from 80 up.
        const char32_t point = CodePageCharacter(static_cast<std::uint8_t>(c));
        // The test is on the character, not the byte: a byte from 80 to 9F that stands for a
        // character above A0 is kept.
        if (point <= kLastControl || (point >= kFirstHighControl && point <= kNoBreakSpace) ||
            point == kBackslash)
            safe.push_back(kStandIn);
        else
            AppendUtf8(safe, point);
    }
    return safe;
}

std::vector<std::string> ObjMaterialNames(const MeshTables& t)
{
    const std::vector<std::string> keys = Keys(t, t.GroupName);
    std::vector<std::string> names;
    for (const std::string& key : keys)
        names.push_back(ObjName(key));
    // The group names go along with the cleaned ones: "a b" and "a_b" both become "a_b", and only
    // the keys tell them from one name used twice.
    return DistinctNames(keys, names, false);
}

std::string ObjImageName(const std::string& name)
{
    // ImageFileName comes first, while the name still has its backslashes; ObjName replaces them.
    return ObjName(ImageFileName(name));
}

std::string ObjImageReference(const std::string& fileName)
{
    return fileName.starts_with('-') ? "./" + fileName : fileName;
}

void WriteObjFile(const MeshTables& t, OutputChannel& out, std::string_view materialLibrary)
{
    PutHeader(out);
    PutLine(out, "mtllib", materialLibrary);
    // Points and texture coordinates are written in the same order, one line each, so entry s has
    // number s in both lists. PutFace depends on this.
    for (std::size_t s = 1; s <= t.VertexTotal; ++s) {
        const Vec3 p = RightHanded(t.Positions[s]);
        PutNumbers(out, "v", {p.x, p.y, p.z});
    }
    // OBJ counts v from the bottom of the image, as the LWO2 map does.
    for (std::size_t s = 1; s <= t.VertexTotal; ++s)
        PutNumbers(out, "vt", {t.TexCoords[s].u, t.TexCoords[s].v});
    const std::vector<GroupSpan> spans = GroupSpans(t);
    const std::vector<std::string> materials = ObjMaterialNames(t);
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        const GroupSpan& span = spans[g - 1];
        if (span.faces == 0)
            continue;
        const std::string& name = materials[g - 1];
        PutLine(out, "g", name);
        PutLine(out, "usemtl", name);
        for (std::size_t f = span.firstFace; f < span.firstFace + span.faces; ++f) {
            // Faces are converted as the points were: changing the handedness of the points alone
            // would reverse every triangle's winding.
            PutFace(out, RightHanded(t.Faces[f]));
        }
    }
}

void WriteMtlFile(const MeshTables& t, OutputChannel& out, RandomGenerator& random, const ImageNames& images,
                  const GroupPictures* pictures)
{
    PutHeader(out);
    const std::vector<std::string> materials = ObjMaterialNames(t);
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        PutLine(out, "newmtl", materials[g - 1]);
        // Drawn before the picture is looked up, so that a group with a picture uses up its three
        // numbers too and the colours of later groups do not shift.
        const double red = random.Random();
        const double green = random.Random();
        const double blue = random.Random();
        const GroupPicture* picture = pictures != nullptr ? pictures->Of(g) : nullptr;
        if (picture == nullptr) {
            PutNumbers(out, "Kd", {red, green, blue});
            if (!images.Name(g).empty())
                PutLine(out, "map_Kd", ObjImageReference(images.Name(g)));
            continue;
        }
        // Readers multiply the picture by Kd: white shows it as it is.
        PutNumbers(out, "Kd", {kWhite, kWhite, kWhite});
        PutLine(out, "map_Kd", ObjImageReference(picture->file));
        if (picture->transparency != Transparency::Opaque)
            PutLine(out, "map_d", ObjImageReference(picture->file));
    }
}

} // namespace morvane
