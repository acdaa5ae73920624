// The OBJ object and its MTL library, line for line: right-handed points,
// texture coordinates as the LWO2 map holds them, faces turned to keep
// facing out, and names made safe for readers that cut them at white space.

#include "TestSupport.h"

#include "obj/ObjWriter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace morvane {
namespace {

using test::GmtModel;
using test::ReadModel;
using test::Text;
using test::WriteAs;

constexpr std::uint64_t kSeed = 5;

// The shortest text of the single nearest to x, as the writer puts numbers.
std::string Single(double x)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, static_cast<float>(x)).ptr;
    return std::string(text, end);
}

// The "Kd" lines the library holds with `seed`: three draws per group.
std::vector<std::string> ColourLines(std::uint64_t seed, std::size_t groups)
{
    RandomGenerator random(seed);
    std::vector<std::string> lines;
    for (std::size_t g = 0; g < groups; ++g) {
        std::string line = "Kd";
        for (int component = 0; component < 3; ++component)
            line.append(" ").append(Single(random.Random()));
        lines.push_back(line + "\n");
    }
    return lines;
}

TEST(ObjWriter, TexturedTriangle)
{
    // The face (0, 2, 1) of the strip turns back to (0, 1, 2) in the mirror.
    const test::Written files = WriteAs(Format::Obj, *ReadModel(test::PinnedTriangle()), kSeed);
    EXPECT_EQ(Text(files.object), "# Morvane " MORVANE_VERSION "\n"
                                  "mtllib m.mtl\n"
                                  "v 0.5 0 -2\n"
                                  "v 1.5 0 -2\n"
                                  "v 0.5 1 -2\n"
                                  "vt 0.25 -0.125\n"
                                  "vt 0.75 -0.125\n"
                                  "vt 0.25 -0.625\n"
                                  "g tri\n"
                                  "usemtl tri\n"
                                  "f 1/1 2/2 3/3\n");
    EXPECT_EQ(Text(files.library), "# Morvane " MORVANE_VERSION "\n"
                                   "newmtl tri\n" +
                                       ColourLines(kSeed, 1)[0] + "map_Kd tri.TGA\n");
}

// A group without triangles keeps its material, and with it its place in
// the colour draws, but gets no group in the object; point numbers run on
// across groups.
TEST(ObjWriter, GroupsWithoutTrianglesKeepTheirMaterials)
{
    GmtModel m;
    m.groups = {test::StripGroup(3, "a"), test::StripGroup(2, "empty"), test::StripGroup(4, "b")};
    m.groups[1].strip = {0, 0, 1};
    m.groups[2].textures = {"bb.dds"};
    const test::Written files = WriteAs(Format::Obj, *ReadModel(m), kSeed);

    const std::string object = Text(files.object);
    const std::string faces = object.substr(object.find("g a\n"));
    EXPECT_EQ(faces, "g a\n"
                     "usemtl a\n"
                     "f 1/1 2/2 3/3\n"
                     "g b\n"
                     "usemtl b\n"
                     "f 6/6 7/7 8/8\n"
                     "f 7/7 9/9 8/8\n");
    const std::vector<std::string> colours = ColourLines(kSeed, 3);
    EXPECT_EQ(Text(files.library), "# Morvane " MORVANE_VERSION "\n"
                                   "newmtl a\n" +
                                       colours[0] + "newmtl empty\n" + colours[1] + "newmtl b\n" +
                                       colours[2] + "map_Kd bb.TGA\n");
}

TEST(ObjWriter, NamesEndingAtWhiteSpaceAreMadeSafe)
{
    struct Row {
        std::string name; // bytes of the game's code page
        std::string safe; // UTF-8
    };
    const Row rows[] = {
        {"paint", "paint"},
        {"", "_"},
        {std::string(1, '\0'), "_"},
        {"two words", "two_words"},
        {" lead", "_lead"},
        {"tab\there", "tab_here"},
        {"line\nend\r", "line_end_"},
        {"del\x7F", "del_"},
        {"R\xE4"
         "der",
         "R\xC3\xA4"
         "der"}, // a-umlaut
        {"\x80uro", "\xE2\x82\xAC"
                    "uro"}, // the euro sign
        {"no\xA0"
         "break",
         "no_break"},                      // no-break space
        {"\x81\x8D\x8F\x90\x9D", "_____"}, // undefined in the code page: C1 controls
        {"\x85", "\xE2\x80\xA6"},          // an ellipsis, not the C1 "next line"
        {"#1 usemtl", "#1_usemtl"},
        {"joins\\", "joins_"}, // a backslash at the end of a line continues it
        {"c:\\x", "c:_x"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ObjName(row.name), row.safe) << test::HexDump({row.name.begin(), row.name.end()}, 0, 32);

    // The object and the library name a group the same way.
    GmtModel m;
    m.groups = {test::StripGroup(3, "my paint")};
    m.groups[0].textures = {"my tex.dds"};
    const test::Written files = WriteAs(Format::Obj, *ReadModel(m), kSeed);
    EXPECT_NE(Text(files.object).find("\ng my_paint\nusemtl my_paint\n"), std::string::npos);
    EXPECT_NE(Text(files.library).find("\nnewmtl my_paint\n"), std::string::npos);
    EXPECT_NE(Text(files.library).find("\nmap_Kd my_tex.TGA\n"), std::string::npos);
}

TEST(ObjWriter, EmptyModelNamesOnlyItsLibrary)
{
    const test::Written files = WriteAs(Format::Obj, *ReadModel(GmtModel{}), kSeed);
    EXPECT_EQ(Text(files.object), "# Morvane " MORVANE_VERSION "\nmtllib m.mtl\n");
    EXPECT_EQ(Text(files.library), "# Morvane " MORVANE_VERSION "\n");
}

} // namespace
} // namespace morvane
