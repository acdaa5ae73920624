// Reading GMT files into the mesh tables, over fixtures built in
// memory with GmtBuilder: layout, limits, failures, name rules, and the
// reset of the tables between files.

#include "TestSupport.h"

#include "core/Channels.h"
#include "core/Failures.h"
#include "gmt/GmtReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::BuildGmt;
using test::ByteVector;
using test::FailureMessage;
using test::GmtGroup;
using test::GmtModel;
using test::ReadModel;
using test::StripGroup;

constexpr std::size_t kGeometryStart = 332; // with no group and no skipped record

// Reads `bytes` and expects the I/O failure "Read beyond end of file".
void ExpectReadBeyondEnd(const ByteVector& bytes, const std::string& what)
{
    // One set of tables for all calls: they are reused file after file anyway,
    // and allocating 3.8 MB per call makes the every-cut test slow.
    static const auto t = std::make_unique<MeshTables>();
    MemoryInput in(bytes.data(), bytes.size());
    try {
        ReadGmtFile(in, *t);
        ADD_FAILURE() << what << ": no failure";
    } catch (const InOutFailure& failure) {
        EXPECT_EQ(failure.Code(), 100) << what;
        EXPECT_STREQ(failure.what(), "Read beyond end of file") << what;
    }
}

// The two groups with an origin off zero, and two texture records each: the
// image first in one, second in the other.
GmtModel TwoGroupModel()
{
    GmtModel m = test::TwoGroups();
    m.origin[0] = 0.5f;
    m.origin[1] = -1.0f;
    m.origin[2] = 2.0f;
    m.groups[0].textures = {"EMAPsky", "paint.dds"};
    m.groups[1].textures = {"glass.tga", "EMAPenv"};
    return m;
}

TEST(GmtReader, EmptyModelIs336Bytes)
{
    GmtModel m;
    const ByteVector bytes = BuildGmt(m);
    ASSERT_EQ(bytes.size(), 336u);
    auto t = ReadModel(bytes);
    EXPECT_EQ(t->GroupCount, 0);
    EXPECT_EQ(t->VertexTotal, 0);
    EXPECT_EQ(t->FaceCount, 0);

    ExpectReadBeyondEnd(ByteVector(bytes.begin(), bytes.end() - 1), "335 bytes: the gap is cut");
}

TEST(GmtReader, OriginIsAddedAndVIsNegated)
{
    GmtModel m;
    m.origin[0] = 0.1f;
    m.origin[1] = -2.0f;
    m.origin[2] = 1e-3f;
    GmtGroup g;
    g.vertices = {{0.2f, 3.0f, -4.5f, 0.25f, 0.75f}, {-1.0f, 0.0f, 7.0f, -0.5f, -2.0f}};
    m.groups = {g};
    auto t = ReadModel(m);
    ASSERT_EQ(t->VertexTotal, 2);
    // Each sum is a real: the double sum of the two singles.
    EXPECT_EQ(t->Origin.x, double{0.1f});
    EXPECT_EQ(t->Origin.y, -2.0);
    EXPECT_EQ(t->Origin.z, double{1e-3f});
    EXPECT_EQ(t->Positions[1].x, double{0.2f} + double{0.1f});
    EXPECT_EQ(t->Positions[1].y, 1.0);
    EXPECT_EQ(t->Positions[1].z, -4.5 + double{1e-3f});
    EXPECT_EQ(t->TexCoords[1].u, 0.25);
    EXPECT_EQ(t->TexCoords[1].v, -0.75);
    EXPECT_EQ(t->Positions[2].x, -1.0 + double{0.1f});
    EXPECT_EQ(t->TexCoords[2].u, -0.5);
    EXPECT_EQ(t->TexCoords[2].v, 2.0);
}

// x, y, z, u and v each in turn hold zeros of either sign, subnormals (read
// as +0.0) and exponent field 255 (a finite value past the largest single),
// while the four bytes after z, which the reader ignores, hold exponent
// field 255 too: the reader takes a vertex's fields at once where it can,
// and no place may read differently.
TEST(GmtReader, SpecialSinglesInEveryPlaceOfAVertex)
{
    const std::uint32_t patterns[] = {0x00000001, 0x80000000, 0x807FFFFF, 0x7F800000,
                                      0xFFC00001, 0x3FC00000, 0xC0000000};
    const auto value = [](std::uint32_t p) {
        const int e = static_cast<int>(p >> 23 & 0xFF);
        if (e == 0)
            return 0.0;
        const double magnitude = std::ldexp(1.0 + static_cast<double>(p & 0x7FFFFF) / 0x1p23, e - 127);
        return (p >> 31) != 0 ? -magnitude : magnitude;
    };
    constexpr std::size_t kFields = 5;
    constexpr std::size_t kOffsets[kFields] = {0, 4, 8, 32, 36};
    constexpr std::uint32_t kOther = 0x3FC00000; // 1.5

    GmtModel m;
    m.origin[0] = 0.5f;
    m.origin[1] = -1.0f;
    m.origin[2] = 2.0f;
    GmtGroup g;
    const std::size_t count = std::size(patterns) * kFields;
    g.vertices.resize(count);
    m.groups = {g};
    ByteVector bytes = BuildGmt(m);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (std::size_t b = 0; b < 4; ++b)
            bytes.at(at + b) = static_cast<std::uint8_t>(v >> (8 * b));
    };
    const auto field = [&](std::size_t i, std::size_t f) {
        return f == i % kFields ? patterns[i / kFields] : kOther;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = kGeometryStart + 64 + 48 * i;
        for (std::size_t f = 0; f < kFields; ++f)
            put(record + kOffsets[f], field(i, f));
        put(record + 12, 0x7F800000);
    }
    auto t = ReadModel(bytes);
    ASSERT_EQ(t->VertexTotal, count);
    const auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& p = t->Positions[i + 1];
        const TexCoord& uv = t->TexCoords[i + 1];
        EXPECT_EQ(bits(p.x), bits(value(field(i, 0)) + 0.5)) << "vertex " << i;
        EXPECT_EQ(bits(p.y), bits(value(field(i, 1)) - 1.0)) << "vertex " << i;
        EXPECT_EQ(bits(p.z), bits(value(field(i, 2)) + 2.0)) << "vertex " << i;
        EXPECT_EQ(bits(uv.u), bits(value(field(i, 3)))) << "vertex " << i;
        EXPECT_EQ(bits(uv.v), bits(-value(field(i, 4)))) << "vertex " << i;
    }
}

TEST(GmtReader, IgnoredBytesChangeNothing)
{
    GmtModel m = TwoGroupModel();
    m.skipCountA = 2;
    m.skipCountB = 3;
    const ByteVector clean = BuildGmt(m);
    ByteVector noisy = clean;
    const auto fill = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            noisy.at(i) = static_cast<std::uint8_t>(0xA5 ^ i);
    };
    fill(0, 260);   // header blocks 1-4
    fill(272, 276); // the rest of block 5
    fill(276, 284); // count record
    fill(286, 292);
    fill(294, 300);
    fill(302, 332);
    for (std::size_t g = 0; g < 2; ++g) { // group headers
        const std::size_t at = 332 + 64 * g;
        fill(at, at + 8);
        fill(at + 10, at + 16);
        fill(at + 18, at + 64);
    }
    const std::size_t skipped = 332 + 64 * 2;
    fill(skipped, skipped + 36 * 2 + 16 * 3);
    std::size_t at = skipped + 36 * 2 + 16 * 3;
    for (const GmtGroup& g : m.groups) { // vertex records
        for (std::size_t v = 0; v < g.vertices.size(); ++v, at += 48) {
            fill(at + 12, at + 32);
            fill(at + 40, at + 48);
        }
        at += 2 * g.strip.size();
    }
    fill(at, at + 4); // gap
    at += 4;
    for (const GmtGroup& g : m.groups) { // materials and textures
        fill(at + 32, at + 108);
        fill(at + 110, at + 112);
        at += 112;
        for (std::size_t k = 0; k < g.textures.size(); ++k, at += 84)
            fill(at + 32, at + 84);
    }
    ASSERT_EQ(at, clean.size());
    EXPECT_TRUE(
        test::SameBytes(test::WriteObject(*ReadModel(noisy), 5), test::WriteObject(*ReadModel(clean), 5)));
}

TEST(GmtReader, SkippedRecordsAreReadPast)
{
    GmtModel m = TwoGroupModel();
    m.skipCountA = 3;
    m.skipCountB = 2;
    auto t = ReadModel(m);
    EXPECT_EQ(t->SkipCountA, 3);
    EXPECT_EQ(t->SkipCountB, 2);
    EXPECT_EQ(t->VertexTotal, 7);
    EXPECT_EQ(test::WriteObject(*t, 1), test::WriteObject(*ReadModel(TwoGroupModel()), 1));

    // The file must hold them.
    ByteVector bytes = BuildGmt(TwoGroupModel());
    bytes[292] = 200; // SkipCountA
    ExpectReadBeyondEnd(bytes, "200 skipped records promised");
}

TEST(GmtReader, GroupsAreStoredInFileOrder)
{
    GmtModel m = TwoGroupModel();
    auto t = ReadModel(m);
    EXPECT_EQ(t->GroupCount, 2);
    EXPECT_EQ(t->GroupVertexCount[1], 4);
    EXPECT_EQ(t->GroupIndexCount[1], 4);
    EXPECT_EQ(t->GroupVertexCount[2], 3);
    EXPECT_EQ(t->VertexTotal, 7);
    ASSERT_EQ(t->FaceCount, 3);
    // Group 1: (0 2 1), (1 2 3); group 2 based at 4: (4 6 5).
    EXPECT_EQ(t->Faces[1].a, 0);
    EXPECT_EQ(t->Faces[1].b, 2);
    EXPECT_EQ(t->Faces[1].c, 1);
    EXPECT_EQ(t->Faces[2].a, 1);
    EXPECT_EQ(t->Faces[2].c, 3);
    EXPECT_EQ(t->Faces[3].a, 4);
    EXPECT_EQ(t->Faces[3].b, 6);
    EXPECT_EQ(t->Faces[3].c, 5);
    EXPECT_EQ(t->FaceGroup[1], 0);
    EXPECT_EQ(t->FaceGroup[2], 0);
    EXPECT_EQ(t->FaceGroup[3], 1);
    // The first vertex of group 2 takes slot GroupVertexCount[1] + 1.
    EXPECT_EQ(t->Positions[5].x, 0.0 + 0.5);
    EXPECT_EQ(t->Positions[4].x, 3.0 + 0.5);
    EXPECT_EQ(t->GroupName[1], "paint");
    EXPECT_EQ(t->GroupName[2], "glass");
    EXPECT_EQ(t->GroupTextureCount[1], 2);
    EXPECT_EQ(t->GroupTexture[1], "paint.TGA");
    EXPECT_EQ(t->GroupTexture[2], "glass.TGA");
}

TEST(GmtReader, GroupWithoutVerticesLeavesNoGap)
{
    GmtModel m;
    GmtGroup empty;
    empty.strip = {0, 0, 0}; // read and expanded, nothing kept
    m.groups = {StripGroup(3), empty, StripGroup(3)};
    auto t = ReadModel(m);
    EXPECT_EQ(t->VertexTotal, 6);
    ASSERT_EQ(t->FaceCount, 2);
    EXPECT_EQ(t->Faces[2].a, 3);
    EXPECT_EQ(t->FaceGroup[2], 2);
    EXPECT_EQ(t->Positions[4].x, 0.0);
}

TEST(GmtReader, GroupWithoutStripIndicesHasNoFaces)
{
    GmtModel m;
    GmtGroup g = StripGroup(5);
    g.strip.clear();
    m.groups = {StripGroup(3), g};
    auto t = ReadModel(m);
    EXPECT_EQ(t->VertexTotal, 8);
    EXPECT_EQ(t->FaceCount, 1);
}

TEST(GmtReader, TwoHundredFiftySixGroupsAreAccepted)
{
    GmtModel m;
    m.groups.resize(256);
    m.groups.back() = StripGroup(3, "last");
    auto t = ReadModel(m);
    EXPECT_EQ(t->GroupCount, 256);
    EXPECT_EQ(t->GroupName[256], "last");
    EXPECT_EQ(t->FaceGroup[1], 255);
}

TEST(GmtReader, TwoHundredFiftySevenGroupsFailAfterHeader257)
{
    GmtModel m;
    m.groups.resize(257);
    const ByteVector bytes = BuildGmt(m);
    auto t = std::make_unique<MeshTables>();
    MemoryInput in(bytes.data(), bytes.size());
    EXPECT_THROW(ReadGmtFile(in, *t), RangeFailure);
    EXPECT_EQ(in.Position(), 332u + 64u * 257u);

    // Also when the file ends right after header 257.
    const ByteVector cut(bytes.begin(), bytes.begin() + 332 + 64 * 257);
    MemoryInput shortIn(cut.data(), cut.size());
    EXPECT_THROW(ReadGmtFile(shortIn, *t), RangeFailure);
}

GmtGroup BareVertices(std::size_t n)
{
    GmtGroup g;
    g.vertices.resize(n);
    return g;
}

TEST(GmtReader, VertexLimit)
{
    GmtModel m;
    m.groups = {BareVertices(65000), BareVertices(280)};
    m.groups[1].vertices.back() = {1, 2, 3, 4, 5};
    auto t = ReadModel(m);
    EXPECT_EQ(t->VertexTotal, 65280);
    EXPECT_EQ(t->Positions[65280].z, 3.0);
    EXPECT_EQ(t->TexCoords[65280].v, -5.0);

    m.groups[1].vertices.push_back({});
    const ByteVector bytes = BuildGmt(m);
    auto t2 = std::make_unique<MeshTables>();
    MemoryInput in(bytes.data(), bytes.size());
    EXPECT_THROW(ReadGmtFile(in, *t2), RangeFailure);
    // Raised after vertex record 65281 has been read.
    EXPECT_EQ(in.Position(), 332u + 2 * 64 + 48u * 65281);

    GmtModel one;
    one.groups = {BareVertices(65281)};
    EXPECT_THROW(ReadModel(one), RangeFailure);
}

TEST(GmtReader, FaceLimit)
{
    // 65533 faces from a strip of 65535 indices, then 2 or 3 more.
    GmtGroup big = StripGroup(3);
    big.strip.clear();
    for (std::size_t k = 0; k < 65535; ++k)
        big.strip.push_back(static_cast<std::uint16_t>(k % 3));
    GmtGroup small = StripGroup(3);
    small.strip = {0, 1, 2, 0};
    GmtModel m;
    m.groups = {big, small};
    auto t = ReadModel(m);
    EXPECT_EQ(t->FaceCount, 65535);

    m.groups[1].strip.push_back(1);
    EXPECT_EQ(FailureMessage<OverflowFailure>([&] { ReadModel(m); }), "Integer overflow");
}

TEST(GmtReader, StripIndexPastItsGroupIsARangeFailure)
{
    GmtModel m;
    m.groups = {StripGroup(3), StripGroup(3)};
    m.groups[0].strip = {0, 1, 3}; // 3 would be group 2's first point
    EXPECT_EQ(FailureMessage<RangeFailure>([&] { ReadModel(m); }), "Range check error");
}

TEST(GmtReader, CountsThatPromiseMoreThanTheFileHolds)
{
    struct Case {
        const char* what;
        void (*change)(GmtModel&);
    };
    const Case cases[] = {
        {"vertices", [](GmtModel& m) { m.groups[1].declaredVertices = 400; }},
        {"indices", [](GmtModel& m) { m.groups[1].declaredIndices = 400; }},
        {"textures", [](GmtModel& m) { m.groups[1].declaredTextures = 3; }},
        {"skipped records B", [](GmtModel& m) { m.skipCountB = 300; }},
    };
    for (const Case& c : cases) {
        GmtModel m = TwoGroupModel();
        c.change(m);
        ByteVector bytes = BuildGmt(m);
        if (std::string(c.what) == "skipped records B") // the builder wrote them: cut them off
            bytes.resize(332 + 2 * 64 + 16 * 10);
        ExpectReadBeyondEnd(bytes, c.what);
    }
    GmtModel empty;
    empty.declaredGroups = 1;
    ExpectReadBeyondEnd(BuildGmt(empty), "a group header promised");
}

TEST(GmtReader, EveryCutBeforeTheLastTextureRecordEndFails)
{
    GmtModel m = TwoGroupModel();
    m.skipCountA = 1;
    m.skipCountB = 1;
    const ByteVector bytes = BuildGmt(m);
    ASSERT_EQ(bytes.size(), test::ReadSize(m));
    for (std::size_t size = 0; size < bytes.size(); ++size)
        ExpectReadBeyondEnd(ByteVector(bytes.begin(), bytes.begin() + static_cast<long>(size)),
                            "cut at " + std::to_string(size));
}

TEST(GmtReader, TrailingBytesAreNeverRead)
{
    GmtModel m = TwoGroupModel();
    const ByteVector plain = test::ConvertInMemory(m, 77);
    m.trailing = ByteVector(1000, 0xEE);
    const ByteVector bytes = BuildGmt(m);
    auto t = std::make_unique<MeshTables>();
    MemoryInput in(bytes.data(), bytes.size());
    ReadGmtFile(in, *t);
    EXPECT_EQ(in.Position(), test::ReadSize(m));
    EXPECT_TRUE(test::SameBytes(test::WriteObject(*t, 77), plain));
}

TEST(GmtReader, SecondFileStartsFromEmptyCounts)
{
    auto t = std::make_unique<MeshTables>();
    const auto read = [&](const GmtModel& m) {
        const ByteVector bytes = BuildGmt(m);
        MemoryInput in(bytes.data(), bytes.size());
        ReadGmtFile(in, *t);
    };
    read(TwoGroupModel());
    ASSERT_EQ(t->GroupTexture[1], "paint.TGA");

    // Same group count; no texture records in group 1, only EMAP in group 2.
    GmtModel second;
    second.groups = {StripGroup(3, "one"), StripGroup(4, "two")};
    second.groups[1].textures = {"EMAPa", "EMAPb"};
    read(second);
    EXPECT_EQ(t->GroupCount, 2);
    EXPECT_EQ(t->GroupTexture[1], "");
    EXPECT_EQ(t->GroupTexture[2], "");
    EXPECT_EQ(t->GroupTextureCount[1], 0);
    EXPECT_EQ(t->VertexTotal, 7);
    EXPECT_EQ(t->FaceCount, 3);
    EXPECT_EQ(t->Faces[1].a, 0) << "the second file's faces are based at 0";
    EXPECT_EQ(t->GroupName[1], "one");

    // Its output equals that of fresh tables.
    EXPECT_TRUE(test::SameBytes(test::WriteObject(*t, 3), test::ConvertInMemory(second, 3)));

    // A model with 0 groups leaves the counts at 0.
    read(GmtModel{});
    EXPECT_EQ(t->GroupCount, 0);
    EXPECT_EQ(t->VertexTotal, 0);
    EXPECT_EQ(t->FaceCount, 0);
}

TEST(GmtReader, MaterialNameRules)
{
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    struct Case {
        std::string field;
        std::string name;
    };
    const Case cases[] = {
        {"body", "body"},
        {"b", "b"},
        {forty, forty.substr(0, 32)}, // no zero byte: exactly 32 characters
        {forty.substr(0, 31), forty.substr(0, 31)},
        {"", ""},                      // first byte zero: empty, written as a name of that byte was
        {std::string("\0abc", 4), ""}, // nothing after the first zero byte, which would end it in LWO2
        {std::string("ab\0cd", 5), "ab"},
        {"\xC4t\xE9", "\xC4t\xE9"}, // bytes copied unchanged
    };
    for (const Case& c : cases) {
        GmtModel m;
        m.groups = {StripGroup(3, c.field)};
        auto t = ReadModel(m);
        EXPECT_EQ(t->GroupName[1], c.name) << "field of " << c.field.size();
    }
}

TEST(GmtReader, ReadRecordNameEndsAtTheFirstZeroByte)
{
    std::uint8_t record[84] = {};
    EXPECT_EQ(ReadRecordName(record), "");
    record[1] = 'x';
    EXPECT_EQ(ReadRecordName(record), "");
    record[0] = 'a';
    EXPECT_EQ(ReadRecordName(record), "ax");
    for (std::size_t i = 0; i < 84; ++i)
        record[i] = 'q';
    EXPECT_EQ(ReadRecordName(record), std::string(32, 'q'));
}

TEST(GmtReader, TextureRules)
{
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    struct Case {
        std::vector<std::string> textures;
        std::string image;
    };
    const Case cases[] = {
        {{}, ""},
        {{"EMAPsky"}, ""},
        {{"EMAP"}, ""},
        {{"EMAPsky", "EMAPenv"}, ""},
        {{"emapsky"}, "ema.TGA"}, // another case is no match
        {{"EMA"}, "EMA.TGA"},
        {{"xEMAP"}, "xEMAP.TGA"},
        {{"abcd"}, "abcd.TGA"},   // 4 characters: all kept
        {{"abcde"}, "abcde.TGA"}, // 5: all kept
        {{"abcdef"}, "ab.TGA"},   // 6: the last four go
        {{"tyre.tga"}, "tyre.TGA"},
        {{"a"}, "a.TGA"},
        {{forty}, forty.substr(0, 28) + ".TGA"},
        {{std::string(1, '\0')}, ""}, // no name: passed over, as it gives no image name
        {{std::string("\0junk", 5)}, ""},
        {{"first.dds", std::string("\0junk", 5)}, "first.TGA"},
        {{"first.dds", "second.dds"}, "second.TGA"}, // the later one wins
        {{"first.dds", "EMAPenv"}, "first.TGA"},     // EMAP leaves it unchanged
        {{"EMAPenv", "last.dds", "EMAPx"}, "last.TGA"},
    };
    for (const Case& c : cases) {
        GmtModel m;
        m.groups = {StripGroup(3)};
        m.groups[0].textures = c.textures;
        auto t = ReadModel(m);
        EXPECT_EQ(t->GroupTexture[1], c.image)
            << "first texture " << (c.textures.empty() ? "-" : c.textures[0]);
        EXPECT_EQ(t->GroupTextureCount[1], c.textures.size());
    }
}

} // namespace
} // namespace morvane
