// The LWO2 object, byte for byte, including polygon indices from 65280 up
// in the four-byte form, counted by "PTAG" and the FORM length.

#include "TestSupport.h"

#include "core/Random.h"
#include "lwo/LwoWriter.h"
#include "lwo/SurfaceChunks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::Bytes;
using test::ByteVector;
using test::Chunk;
using test::GmtGroup;
using test::GmtModel;
using test::ListChunks;
using test::SameBytes;
using test::U16At;
using test::U32At;

// One surface's colour in the single precision that the COLR field holds. The tests predict these
// values from the seed and compare them with the written bytes, so an expected colour is never
// read back from the object under test.
struct Colour {
    float r, g, b;
};

// The colours the writer draws with `seed`, three per surface in group order,
// through the standard conversion to single precision.
std::vector<Colour> Colours(std::uint64_t seed, std::size_t surfaces)
{
    // A fresh generator from the same seed repeats the writer's sequence from its first draw. A
    // shorter list is therefore a prefix of a longer one: `Colours(9, 4)[1]` is also the second
    // colour of a model with two groups.
    RandomGenerator random(seed);
    std::vector<Colour> colours;
    for (std::size_t i = 0; i < surfaces; ++i) {
        // Separate statements pin the order red, green, blue. Swapping two of them would give the
        // same numbers in other fields, and every comparison of a whole surface would fail.
        const double r = random.Random();
        const double g = random.Random();
        const double b = random.Random();
        // The range is half open and checked on the doubles, before the conversion rounds them.
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        for (double c : {r, g, b}) {
            EXPECT_GE(c, 0.0);
            EXPECT_LT(c, 1.0);
        }
        colours.push_back({static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)});
    }
    return colours;
}

// Size of a text field with its closing zeros: at least one zero, and a second where the sum would
// otherwise be odd. "abc" takes 3 + 1 = 4 bytes and "body" 4 + 2 = 6, so the result is always
// even.
std::size_t Padded(std::size_t length)
{
    return length % 2 == 0 ? length + 2 : length + 1;
}

// Must add as many zeros as `Padded` counts, since the expected chunks take their lengths from
// `Padded` and their bytes from here. Returns the same `Bytes`, so calls can be chained.
Bytes& TextField(Bytes& b, const std::string& text)
{
    return b.Text(text).Zeros(text.size() % 2 == 0 ? 2 : 1);
}

// Expected clip of group `g`, counted from 1. The fixed 10 bytes are the number (4), "STIL" (4)
// and its length (2); "skin.TGA" pads to 10, so the chunk length is 20 and the whole chunk 28
// bytes.
ByteVector ClipChunk(std::uint32_t g, const std::string& image)
{
    Bytes b;
    b.Text("CLIP").U32(static_cast<std::uint32_t>(10 + Padded(image.size()))).U32(g);
    b.Text("STIL").U16(static_cast<std::uint32_t>(Padded(image.size())));
    TextField(b, image);
    return b;
}

// A surface chunk laid out field by field, independently of the writer.
ByteVector SurfaceChunk(std::uint32_t g, const std::string& name, Colour colour)
{
    Bytes b;
    // 284 is everything after the name: 2 zero bytes, COLR 20, SMAN 10, and BLOK with its 6-byte
    // head and 246 bytes of content. A field added below changes this number, and the lengths of
    // the blocks around it too.
    b.Text("SURF").U32(static_cast<std::uint32_t>(284 + Padded(name.size())));
    TextField(b, name);
    b.Hex("00 00");
    b.Text("COLR").Hex("00 0E").F32(colour.r).F32(colour.g).F32(colour.b).Hex("00 00");
    b.Text("SMAN").Hex("00 04 40 47 F1 E6");
    // F6 is 246 bytes: IMAP takes 48 with its head, TMAP 104, and the fields from PROJ to PIXB 94.
    b.Text("BLOK").Hex("00 F6");
    b.Text("IMAP").Hex("00 2A").Text("A").Hex("00");
    b.Text("CHAN").Hex("00 04").Text("COLR");
    b.Text("OPAC").Hex("00 08  00 00  3F 80 00 00  00 00");
    b.Text("ENAB").Hex("00 02 00 01");
    b.Text("NEGA").Hex("00 02 00 00");
    b.Text("TMAP").Hex("00 62");
    b.Text("CNTR").Hex("00 0E").Zeros(14);
    b.Text("SIZE").Hex("00 0E  3F 80 00 00  3F 80 00 00  3F 80 00 00  00 00");
    b.Text("ROTA").Hex("00 0E").Zeros(14);
    b.Text("FALL").Hex("00 10").Zeros(16);
    b.Text("OREF").Hex("00 02 00 00");
    b.Text("CSYS").Hex("00 02 00 00");
    b.Text("PROJ").Hex("00 02 00 05");
    b.Text("AXIS").Hex("00 02 00 02");
    // The group number again, in two bytes here where the clip has four. It is written whether or
    // not the group has an image, so it may name a clip that the object does not contain.
    b.Text("IMAG").Hex("00 02").U16(g);
    b.Text("WRAP").Hex("00 04 00 00 00 00");
    b.Text("WRPW").Hex("00 06 3F 80 00 00 00 00");
    b.Text("WRPH").Hex("00 06 3F 80 00 00 00 00");
    b.Text("VMAP").Hex("00 0A").Text("Texture01").Hex("00");
    b.Text("AAST").Hex("00 06 00 00 3F 80 00 00");
    b.Text("PIXB").Hex("00 02 00 01");
    // Guards the layout above against slips of its own: 292 is the 284 fixed bytes plus the 8 of
    // the chunk's id and length.
    EXPECT_EQ(b.Get().size(), 292 + Padded(name.size()));
    return b;
}

// Finds the chunk with this id that has `nth` others of the same id before it, counting from 0, or
// null when there are too few. The pointer leads into `chunks`, which must outlive it and stay
// unchanged.
const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& id, std::size_t nth = 0)
{
    // The order of the condition matters: `nth` goes down only when the id matches, so chunks of
    // other kinds are not counted.
    for (const Chunk& c : chunks)
        if (c.id == id && nth-- == 0)
            return &c;
    return nullptr;
}

// The whole chunk with its head. `length` counts the content alone, so the 8 bytes of id and
// length are added; a test that wants only the content skips them itself.
ByteVector Slice(const ByteVector& bytes, const Chunk& c)
{
    return ByteVector(bytes.begin() + static_cast<long>(c.offset),
                      bytes.begin() + static_cast<long>(c.offset + 8 + c.length));
}

// Tables with `names.size()` groups and nothing else.
std::unique_ptr<MeshTables> Groups(const std::vector<std::string>& names,
                                   const std::vector<std::string>& textures)
{
    auto t = std::make_unique<MeshTables>();
    t->GroupCount = static_cast<Word>(names.size());
    // The tables count groups from 1, the vectors from 0. `textures` may be shorter than `names`;
    // the groups past its end get no image.
    for (std::size_t g = 1; g <= names.size(); ++g) {
        t->GroupName[g] = names[g - 1];
        t->GroupTexture[g] = g <= textures.size() ? textures[g - 1] : "";
    }
    return t;
}

TEST(LwoWriter, EmptyModelIs102Bytes)
{
    const ByteVector lwo = test::ConvertInMemory(GmtModel{}, 1);
    // The fixed frame of every object: 12 bytes of FORM head and type, then 8 + 26 + 8 + 24 + 12 +
    // 12 for the six chunks. The FORM length leaves out its own 8-byte head: 102 - 8 = 94, or 5E.
    Bytes expected;
    expected.Text("FORM").Hex("00 00 00 5E").Text("LWO2");
    expected.Text("TAGS").Hex("00 00 00 00");
    expected.Text("LAYR").Hex("00 00 00 12").Zeros(18);
    expected.Text("PNTS").Hex("00 00 00 00");
    expected.Text("VMAP").Hex("00 00 00 10").Text("TXUV").Hex("00 02").Text("Texture01").Hex("00");
    expected.Text("POLS").Hex("00 00 00 04").Text("FACE");
    expected.Text("PTAG").Hex("00 00 00 04").Text("SURF");
    ASSERT_EQ(expected.Get().size(), 102u);
    EXPECT_TRUE(SameBytes(lwo, expected));
}

TEST(LwoWriter, OneGroupModelIs512Bytes)
{
    GmtModel m;
    // An origin with three different values, so that a missing or swapped offset shows in PNTS.
    // The first point becomes (1 + 0.5, 2 - 1, 3 + 2) = (1.5, 1, 5).
    m.origin[0] = 0.5f;
    m.origin[1] = -1.0f;
    m.origin[2] = 2.0f;
    GmtGroup g;
    g.material = "body";
    g.vertices = {{1, 2, 3, 0.25f, 0.5f}, {-1.5f, 0.25f, 4, 1, 0}, {0, 0, -2, 0.125f, 1}};
    g.strip = {0, 1, 2};
    g.textures = {"skin.dds"}; // "skin.TGA": 8 characters
    m.groups = {g};
    constexpr std::uint64_t kSeed = 0x5EED;
    const ByteVector lwo = test::ConvertInMemory(m, kSeed);

    Bytes e;
    e.Text("FORM").U32(504).Text("LWO2");
    e.Text("TAGS").U32(6).Text("body").Hex("00 00");
    e.Text("LAYR").U32(18).Zeros(18);
    e.Text("PNTS").U32(36);
    e.F32(1.5f).F32(1.0f).F32(5.0f);
    e.F32(-1.0f).F32(-0.75f).F32(6.0f);
    e.F32(0.5f).F32(-1.0f).F32(0.0f);
    e.Text("VMAP").U32(46).Text("TXUV").Hex("00 02").Text("Texture01").Hex("00");
    // Each entry is a two-byte point index, then u as given and v with its sign turned: 0.5
    // becomes -0.5. Three entries of 10 bytes after 16 fixed ones make the 46.
    e.U16(0).F32(0.25f).F32(-0.5f);
    e.U16(1).F32(1.0f).F32(0.0f); // v = 0 is stored as -0.0, written as four zero bytes
    e.U16(2).F32(0.125f).F32(-1.0f);
    // The strip 0, 1, 2 comes out as the corners 0, 2, 1: the first stays and the other two change
    // places. The leading 3 is the number of corners.
    e.Text("POLS").U32(12).Text("FACE").Hex("00 03  00 00  00 02  00 01");
    e.Text("PTAG").U32(8).Text("SURF").Hex("00 00  00 00");
    e.Append(ClipChunk(1, "skin.TGA"));
    e.Append(SurfaceChunk(1, "body", Colours(kSeed, 1)[0]));
    ASSERT_EQ(e.Get().size(), 512u);
    EXPECT_TRUE(SameBytes(lwo, e));

    // The same object once more by its list of chunks, so that a failure names the chunk whose
    // length or place is wrong, not just a byte offset.
    const std::vector<Chunk> chunks = ListChunks(lwo);
    std::vector<std::pair<std::string, std::uint32_t>> lengths;
    for (const Chunk& c : chunks)
        lengths.emplace_back(c.id, c.length);
    EXPECT_EQ(lengths, (std::vector<std::pair<std::string, std::uint32_t>>{{"TAGS", 6},
                                                                           {"LAYR", 18},
                                                                           {"PNTS", 36},
                                                                           {"VMAP", 46},
                                                                           {"POLS", 12},
                                                                           {"PTAG", 8},
                                                                           {"CLIP", 20},
                                                                           {"SURF", 290}}));
}

TEST(LwoWriter, ClipAndSurfaceOfGroupThreeAbc)
{
    // Only the third group has an image, so its clip is the first in the object yet carries the
    // number 3. A writer that numbered clips as they come would write 1.
    auto t = Groups({"one", "two", "abc"}, {"", "", "x.TGA"});
    const ByteVector lwo = test::WriteObject(*t, 42);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    const Chunk* clip = Find(chunks, "CLIP");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(Find(chunks, "CLIP", 1), nullptr);
    Bytes clipBytes;
    clipBytes.Text("CLIP").Hex("00 00 00 10  00 00 00 03").Text("STIL").Hex("00 06").Text("x.TGA").Hex("00");
    ASSERT_EQ(clipBytes.Get().size(), 24u);
    EXPECT_TRUE(SameBytes(Slice(lwo, *clip), clipBytes));

    const Chunk* surf = Find(chunks, "SURF", 2);
    ASSERT_NE(surf, nullptr);
    const ByteVector surface = Slice(lwo, *surf);
    EXPECT_EQ(surface.size(), 296u);
    Bytes head;
    // 01 20 is 288, the 284 fixed bytes plus 4 for "abc" with its zero. The last two zero bytes of
    // the line are the field after the name, not padding.
    head.Text("SURF").Hex("00 00 01 20  61 62 63 00  00 00").Text("COLR").Hex("00 0E");
    EXPECT_TRUE(SameBytes(ByteVector(surface.begin(), surface.begin() + 20), head));
    const ByteVector imag = Bytes().Text("IMAG").Hex("00 02 00 03");
    // The image field stands at 214 + N, with N = 4 for "abc".
    EXPECT_TRUE(SameBytes(ByteVector(surface.begin() + 214 + 4, surface.begin() + 222 + 4), imag));
    // The third surface takes draws seven to nine, so the two surfaces before it must have used up
    // exactly six.
    EXPECT_TRUE(SameBytes(surface, SurfaceChunk(3, "abc", Colours(42, 3)[2])));
}

TEST(LwoWriter, OnlyGroupsWithAnImageHaveClips)
{
    auto t = Groups({"a", "b", "c", "d"}, {"", "two.TGA", "", "four.TGA"});
    const ByteVector lwo = test::WriteObject(*t, 9);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    std::vector<std::string> ids;
    for (const Chunk& c : chunks)
        ids.push_back(c.id);
    // Order matters as well as number: both clips stand before the first surface, and the groups
    // without an image leave no empty clip behind.
    EXPECT_EQ(ids, (std::vector<std::string>{"TAGS", "LAYR", "PNTS", "VMAP", "POLS", "PTAG", "CLIP", "CLIP",
                                             "SURF", "SURF", "SURF", "SURF"}));
    EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "CLIP", 0)), ClipChunk(2, "two.TGA")));
    EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "CLIP", 1)), ClipChunk(4, "four.TGA")));
    const std::vector<Colour> colours = Colours(9, 4);
    const char* names[] = {"a", "b", "c", "d"};
    // Surfaces 1 and 3 have no clip, but their image fields still hold 1 and 3; `SurfaceChunk`
    // expects the group's number in every case.
    for (std::uint32_t g = 1; g <= 4; ++g)
        EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "SURF", g - 1)),
                              SurfaceChunk(g, names[g - 1], colours[g - 1])))
            << "surface " << g << ", whose image field names clip " << g;

    // No image at all: no clip, every surface with its whole block.
    auto bare = Groups({"a", "b"}, {});
    const ByteVector bareLwo = test::WriteObject(*bare, 9);
    const std::vector<Chunk> bareChunks = ListChunks(bareLwo);
    EXPECT_EQ(Find(bareChunks, "CLIP"), nullptr);
    EXPECT_TRUE(SameBytes(Slice(bareLwo, *Find(bareChunks, "SURF", 1)), SurfaceChunk(2, "b", colours[1])));
}

TEST(LwoWriter, NameSizes)
{
    // 31 and 32 characters lie on either side of a step in the padding: 31 + 1 = 32 bytes, but 32
    // + 2 = 34.
    const std::string n31(31, 'm');
    const std::string n32(32, 'n');
    // Built by count, because a string made from the literal "\0" would end at the zero and have
    // no characters. The writer must treat this name as one byte long.
    const std::string zero(1, '\0');
    auto t = Groups({"a", "ab", n31, n32, zero, ""}, {});
    const ByteVector lwo = test::WriteObject(*t, 1);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    const Chunk* tags = Find(chunks, "TAGS");
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->length, 2u + 4 + 32 + 34 + 2 + 2);
    Bytes content;
    content.Text("a").Hex("00").Text("ab").Hex("00 00").Text(n31).Hex("00").Text(n32).Hex("00 00");
    content.Hex("00 00  00 00");
    const ByteVector tagBytes = Slice(lwo, *tags);
    EXPECT_TRUE(SameBytes(ByteVector(tagBytes.begin() + 8, tagBytes.end()), content));

    // 284 plus the padded name each time: 286 for "a", 288 for "ab", 316 for 31 characters and 318
    // for 32.
    const std::uint32_t surfaceLengths[] = {286, 288, 316, 318, 286, 286};
    for (std::size_t i = 0; i < 6; ++i) {
        const Chunk* surf = Find(chunks, "SURF", i);
        ASSERT_NE(surf, nullptr);
        EXPECT_EQ(surf->length, surfaceLengths[i]) << "surface " << i + 1;
    }
    // The single zero byte is written as two zero bytes.
    const ByteVector fifth = Slice(lwo, *Find(chunks, "SURF", 4));
    // Two of these four bytes are the padded name, the other two the field that follows it.
    EXPECT_TRUE(SameBytes(ByteVector(fifth.begin() + 8, fifth.begin() + 12), ByteVector{0, 0, 0, 0}));
}

TEST(LwoWriter, SameNameTwiceIsNotMerged)
{
    auto t = Groups({"twin", "twin"}, {"t.TGA", "t.TGA"});
    const ByteVector lwo = test::WriteObject(*t, 3);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    // Two entries of 6 bytes: "twin" is written once for each group. Surfaces and clips are
    // likewise kept apart by group number, though names and images are equal.
    EXPECT_EQ(Find(chunks, "TAGS")->length, 12u);
    const std::vector<Colour> colours = Colours(3, 2);
    EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "SURF", 0)), SurfaceChunk(1, "twin", colours[0])));
    EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "SURF", 1)), SurfaceChunk(2, "twin", colours[1])));
    EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "CLIP", 1)), ClipChunk(2, "t.TGA")));
}

TEST(LwoWriter, GroupsWithoutFacesKeepTagsClipsAndSurfaces)
{
    GmtModel m;
    GmtGroup g = test::StripGroup(3, "flat");
    // A strip that repeats one point yields no face. POLS and PTAG shrink to their 4-byte type,
    // while the three points stay in PNTS with 3 * 12 = 36 bytes.
    g.strip = {1, 1, 1};
    g.textures = {"flat.dds"};
    m.groups = {g};
    const ByteVector lwo = test::ConvertInMemory(m, 8);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    EXPECT_EQ(Find(chunks, "POLS")->length, 4u);
    EXPECT_EQ(Find(chunks, "PTAG")->length, 4u);
    EXPECT_EQ(Find(chunks, "PNTS")->length, 36u);
    EXPECT_EQ(Find(chunks, "TAGS")->length, 6u);
    ASSERT_NE(Find(chunks, "CLIP"), nullptr);
    ASSERT_NE(Find(chunks, "SURF"), nullptr);
}

TEST(LwoWriter, Group256)
{
    std::vector<std::string> names;
    for (int g = 1; g <= 256; ++g) {
        char name[8];
        // Eight characters are enough for the longest name, "g256", and its closing zero.
        std::snprintf(name, sizeof name, "g%d", g);
        names.emplace_back(name);
    }
    std::vector<std::string> textures(256);
    textures[255] = "last.TGA";
    auto t = Groups(names, textures);
    t->VertexTotal = 3;
    // More than 256 faces, so that the polygon index also needs its high byte; with fewer, a
    // writer that dropped that byte would pass.
    t->FaceCount = 300;
    for (std::size_t f = 1; f <= 300; ++f) {
        t->Faces[f] = {0, 1, 2};
        // Faces name their group from 0, so 255 is group 256. The tag in PTAG keeps this count
        // (FF), while clip and image field count from 1 and need 01 00.
        t->FaceGroup[f] = 255;
    }
    const ByteVector lwo = test::WriteObject(*t, 4);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    const Chunk* ptag = Find(chunks, "PTAG");
    ASSERT_NE(ptag, nullptr);
    // Entry of face 257: polygon index 256, then 00 and the tag FF.
    const std::size_t entry = ptag->offset + 12 + 4 * 256;
    EXPECT_TRUE(SameBytes(
        ByteVector(lwo.begin() + static_cast<long>(entry), lwo.begin() + static_cast<long>(entry) + 4),
        ByteVector{0x01, 0x00, 0x00, 0xFF}));
    EXPECT_TRUE(SameBytes(Slice(lwo, *Find(chunks, "CLIP")), ClipChunk(256, "last.TGA")));
    const Chunk* last = Find(chunks, "SURF", 255);
    ASSERT_NE(last, nullptr);
    // "g256" takes N = 6; the image field stands at 214 + N, its value 6 bytes on.
    EXPECT_EQ(U16At(lwo, last->offset + 214 + 6 + 6), 0x0100) << "IMAG 01 00";
    EXPECT_EQ(Find(chunks, "SURF", 256), nullptr);
}

TEST(LwoWriter, LargestPointList)
{
    auto t = Groups({"all"}, {});
    // With 65280 points the last index is 65279, FE FF, the highest that keeps the two-byte form.
    t->VertexTotal = 65280;
    for (std::size_t s = 1; s <= 65280; ++s) {
        // The point's own number serves as its coordinate, so a record that is lost or out of
        // place shows at the end of the list. Whole numbers of this size are exact in single
        // precision.
        t->Positions[s] = {static_cast<double>(s), 0, 0};
        t->TexCoords[s] = {0, -static_cast<double>(s)};
    }
    const ByteVector lwo = test::WriteObject(*t, 1);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    const Chunk* pnts = Find(chunks, "PNTS");
    const Chunk* vmap = Find(chunks, "VMAP");
    ASSERT_TRUE(pnts && vmap);
    EXPECT_EQ(pnts->length, 12u * 65280);
    EXPECT_EQ(vmap->length, 16u + 10 * 65280);
    // Counted back from the end of the chunk by one 10-byte entry: index at 0, u at 2, v at 6.
    const std::size_t lastEntry = vmap->offset + 8 + vmap->length - 10;
    EXPECT_EQ(U16At(lwo, lastEntry), 0xFEFF);
    EXPECT_EQ(U32At(lwo, lastEntry + 6), std::bit_cast<std::uint32_t>(-65280.0f));
    EXPECT_EQ(U32At(lwo, pnts->offset + 8 + 12 * 65279), std::bit_cast<std::uint32_t>(65280.0f));
    // `FormLength` works from the tables, not from the bytes, so it has to agree with what was
    // written, less the 8 bytes of FORM and its length.
    EXPECT_EQ(FormLength(*t, ImageNames(*t, kClipNaming)), lwo.size() - 8);
}

// Polygon indices from 65280 up take the four-byte form
// FF 00 00 00 + index in "PTAG"; the lengths count them.
TEST(LwoWriter, PolygonIndicesFrom65280UseTheFourByteForm)
{
    // 65280 faces still end on index 65279, so the first long entry comes with 65281. The last
    // value, 65535, brings 255 long entries.
    for (Word faces : {Word{65279}, Word{65280}, Word{65281}, Word{65535}}) {
        auto t = Groups({"many"}, {});
        t->VertexTotal = 3;
        t->FaceCount = faces;
        for (std::size_t f = 1; f <= faces; ++f) {
            t->Faces[f] = {0, 2, 1};
            t->FaceGroup[f] = 0;
        }
        const ByteVector lwo = test::WriteObject(*t, 1);
        const std::vector<Chunk> chunks = ListChunks(lwo); // checks FORM and chunk lengths
        const Chunk* ptag = Find(chunks, "PTAG");
        ASSERT_NE(ptag, nullptr);
        // Each long entry adds 2 bytes to the usual 4. For 65281 faces that is 4 + 4 * 65281 + 2 =
        // 261130. POLS does not grow this way, since it holds corners and no polygon indices.
        const std::size_t longOnes = faces > 65280 ? faces - 65280u : 0u;
        EXPECT_EQ(ptag->length, 4u + 4u * faces + 2u * longOnes) << faces << " faces";
        EXPECT_EQ(Find(chunks, "POLS")->length, 4u + 8u * faces);
        EXPECT_EQ(FormLength(*t, ImageNames(*t, kClipNaming)), lwo.size() - 8);

        // Walks the entries one after another, because their size changes on the way. The
        // assertions inside are fatal: after one entry of the wrong size, every later offset would
        // be off too.
        std::size_t at = ptag->offset + 12;
        for (std::uint32_t index = 0; index < faces; ++index) {
            if (index < 65280) {
                if (index == 65279 || index == 0) {
                    EXPECT_EQ(U16At(lwo, at), index);
                }
                at += 2;
            } else {
                // Index 65280 reads as FF 00 FF 00. The leading FF marks the long form, which is
                // why no two-byte index may reach FF00.
                ASSERT_EQ(U32At(lwo, at), 0xFF000000u + index) << "index " << index;
                at += 4;
            }
            ASSERT_EQ(U16At(lwo, at), 0) << "index " << index;
            at += 2;
        }
        // Ending exactly at the chunk's end shows that no entry is missing and none is left over.
        EXPECT_EQ(at, ptag->offset + 8 + ptag->length);
    }
}

// Every field of PNTS, VMAP, POLS and PTAG for models of 1 to 20 points and
// faces, against singles given by their bits: the writer lays out several
// records at once where they fit, so each value must come out the same in
// every place of such a group and in the records left over. The values
// include those the machine's conversion cannot give (exponent field 255 with
// a fraction, -0.0 written as +0.0), once among the others and once left
// out, so that groups take both ways.
TEST(LwoWriter, RecordFieldsInEveryPlace)
{
    // `real` goes into the tables; `fields` is the single expected in the object, compared by its
    // bits so that the sign of a zero counts.
    struct Value {
        double real;
        std::uint32_t fields;
    };
    const std::vector<Value> common = {
        {0.0, 0x00000000},          {-0.0, 0x00000000},         {1.5, 0x3FC00000},
        {-2.0, 0xC0000000},         {0x1p-149, 0x00000001},     {0x1.8p-149, 0x00000002},
        {0x1.000001p0, 0x3F800000}, {0x1.000003p0, 0x3F800002}, {65280.0, 0x477F0000},
    };
    auto all = common;
    // Too large for a single, where the usual conversion gives infinity (7F800000). The expected
    // bits instead keep the exponent, 128 + 127 = 255, and the top bit of the fraction.
    all.push_back({0x1.8p128, 0x7FC00000});
    all.push_back({-0x1.8p128, 0xFFC00000});

    // The cast gives both pointers one type, without which the list's type could not be deduced.
    // `common` and `all` must not grow after this, as the pointers lead to them.
    for (const std::vector<Value>* values : {&common, static_cast<const std::vector<Value>*>(&all)}) {
        for (Word count = 1; count <= 20; ++count) {
            auto t = Groups({"g"}, {});
            t->VertexTotal = count;
            t->FaceCount = count;
            // Record i takes five values from position 5 * i on, around the list. As 5 has no
            // common factor with 9 or 11, the two list sizes, each value comes to stand in each of
            // the five fields within 20 records.
            const auto value = [&](std::size_t k) { return (*values)[k % values->size()]; };
            for (std::size_t i = 0; i < count; ++i) {
                t->Positions[i + 1] = {value(5 * i).real, value(5 * i + 1).real, value(5 * i + 2).real};
                t->TexCoords[i + 1] = {value(5 * i + 3).real, value(5 * i + 4).real};
                // Corners with unlike high and low bytes, one rising, one falling and one with the
                // top bit set, so that swapped bytes, swapped corners or a signed reading show.
                // They are far above the point count; the writer is expected to copy them as they
                // are.
                t->Faces[i + 1] = {static_cast<Word>(0x0102 + i), static_cast<Word>(0xFEFF - i),
                                   static_cast<Word>(0x8000 | i)};
                // 37 * i passes 255 from the eighth record on and wraps: 37 * 7 = 259 is stored as
                // 3. The expected tag takes the same remainder.
                t->FaceGroup[i + 1] = static_cast<std::uint8_t>(37 * i);
            }
            const ByteVector lwo = test::WriteObject(*t, 1);
            const std::vector<Chunk> chunks = ListChunks(lwo);
            Bytes points, uvs, faces, tags;
            for (std::size_t i = 0; i < count; ++i) {
                points.U32(value(5 * i).fields).U32(value(5 * i + 1).fields).U32(value(5 * i + 2).fields);
                uvs.U16(static_cast<std::uint32_t>(i))
                    .U32(value(5 * i + 3).fields)
                    .U32(value(5 * i + 4).fields);
                faces.U16(3)
                    .U16(0x0102 + static_cast<std::uint32_t>(i))
                    .U16(0xFEFF - static_cast<std::uint32_t>(i))
                    .U16(0x8000 | static_cast<std::uint32_t>(i));
                tags.U16(static_cast<std::uint32_t>(i)).U16(static_cast<std::uint32_t>(37 * i % 256));
            }
            // Content of a chunk after its head and `skip` bytes that stand before the records: 16
            // in VMAP (type, dimension and padded map name), 4 in POLS and PTAG, none in PNTS.
            const auto content = [&](const char* id, std::size_t skip) {
                const Chunk* c = Find(chunks, id);
                return ByteVector(lwo.begin() + static_cast<long>(c->offset + 8 + skip),
                                  lwo.begin() + static_cast<long>(c->offset + 8 + c->length));
            };
            const std::string what =
                std::to_string(count) + (values == &all ? " records, all values" : " records");
            EXPECT_TRUE(SameBytes(content("PNTS", 0), points)) << what;
            EXPECT_TRUE(SameBytes(content("VMAP", 16), uvs)) << what;
            EXPECT_TRUE(SameBytes(content("POLS", 4), faces)) << what;
            EXPECT_TRUE(SameBytes(content("PTAG", 4), tags)) << what;
        }
    }
}

TEST(LwoWriter, ColoursAreThreeDrawsPerSurfaceInGroupOrder)
{
    auto t = Groups({"r", "g", "b"}, {});
    const ByteVector lwo = test::WriteObject(*t, 1234);
    const std::vector<Chunk> chunks = ListChunks(lwo);
    const std::vector<Colour> colours = Colours(1234, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        // From the start of the chunk: 8 for its head, 2 for a one-letter name with its zero, 2
        // for the field after it and 6 for "COLR" and its length. A longer name would move the
        // colour.
        const std::size_t colr = Find(chunks, "SURF", i)->offset + 8 + 2 + 2 + 6;
        EXPECT_EQ(U32At(lwo, colr), std::bit_cast<std::uint32_t>(colours[i].r));
        EXPECT_EQ(U32At(lwo, colr + 4), std::bit_cast<std::uint32_t>(colours[i].g));
        EXPECT_EQ(U32At(lwo, colr + 8), std::bit_cast<std::uint32_t>(colours[i].b));
    }
}

TEST(LwoWriter, SeedsChangeOnlyTheColourBytes)
{
    GmtModel m;
    m.groups = {test::StripGroup(5, "one"), test::StripGroup(4, "three")};
    m.groups[0].textures = {"one.dds"};
    const ByteVector a = test::ConvertInMemory(m, 1);
    const ByteVector b = test::ConvertInMemory(m, 2);
    EXPECT_TRUE(SameBytes(test::ConvertInMemory(m, 1), a)) << "same seed, same bytes";
    // Fatal, because the loop below reads both objects at the same offsets.
    ASSERT_EQ(a.size(), b.size());
    const std::vector<Chunk> chunks = ListChunks(a);
    std::vector<bool> colour(a.size(), false);
    for (std::size_t i = 0; i < 2; ++i) {
        // "one" pads to 4 and "three" to 6, so the colours lie at different distances from the
        // start of their surfaces.
        const std::size_t at = Find(chunks, "SURF", i)->offset + 8 + Padded(i == 0 ? 3 : 5) + 2 + 6;
        for (std::size_t k = 0; k < 12; ++k)
            colour[at + k] = true;
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            EXPECT_TRUE(colour[i]) << "offset " << i << " is no colour byte";
            ++differing;
        }
    }
    // Without this, a writer that ignored the seed would pass, as no byte would differ at all.
    EXPECT_GT(differing, 0u);
}

TEST(LwoWriter, FormLengthMatchesTheBytesForAnyModel)
{
    GmtModel m;
    for (int g = 0; g < 7; ++g) {
        // Seven groups that differ in points, name length (1 to 7, so both paddings occur) and,
        // for every second one, an image. An error in counting any of these makes the two lengths
        // disagree.
        GmtGroup group = test::StripGroup(static_cast<std::size_t>(3 + g),
                                          std::string(static_cast<std::size_t>(g + 1), 'n'));
        if (g % 2 == 0)
            group.textures = {std::string(static_cast<std::size_t>(6 + g), 't')};
        m.groups.push_back(group);
    }
    auto t = test::ReadModel(m);
    const ByteVector lwo = test::WriteObject(*t, 1);
    // Called for its own checks of the FORM and chunk lengths; the list it returns is not needed
    // here.
    ListChunks(lwo);
    EXPECT_EQ(FormLength(*t, ImageNames(*t, kClipNaming)), lwo.size() - 8);
}

} // namespace
} // namespace morvane
