// Counts, names and numbers as a file dug out of a game archive may hold
// them: the largest values their fields allow, every limit of the tables
// reached in one model, and coordinates beyond what a single holds. Each
// ends in a failure of its own or in a well-formed object in every format,
// reading no further than the file goes.

#include "TestSupport.h"
#include "core/Failures.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoFormat.h"
#include "model/MeshTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

using morvane::Format;

constexpr std::uint16_t kMaxCount = 0xFFFF;
constexpr std::size_t kMaxFaces = 0xFFFF;
constexpr std::uint64_t kSeed = 3;
constexpr std::size_t kCountRecordEnd = 332; // the header and the count record

// A group of `vertices` points whose strip cycles 0 1 2, so that every
// position keeps a triangle: `length` - 2 faces.
GmtGroup CyclingStrip(std::size_t vertices, std::size_t length)
{
    GmtGroup g;
    g.vertices.resize(vertices);
    for (std::size_t k = 0; k < length; ++k)
        g.strip.push_back(static_cast<std::uint16_t>(k % 3));
    return g;
}

// The failure's message, or "" when the bytes read as a model.
std::string ReadOutcome(const ByteVector& bytes)
{
    return FailureMessage([&] { ReadModel(bytes); });
}

TEST(HostileCounts, LargestCountsEndWithTheFileOrTheTables)
{
    struct Row {
        const char* what;
        GmtModel model;
        std::optional<std::size_t> cutAt; // keep only this many bytes
        const char* outcome;
    };
    GmtModel oneGroup;
    oneGroup.groups = {StripGroup(3)};
    const auto with = [&](auto change) {
        GmtModel m = oneGroup;
        change(m);
        return m;
    };
    const Row rows[] = {
        {"65535 groups, one held",
         with([](GmtModel& m) { m.declaredGroups = kMaxCount; }),
         {},
         "Read beyond end of file"},
        {"65535 groups, 257 headers held",
         with([](GmtModel& m) {
             m.declaredGroups = kMaxCount;
             m.groups.resize(kMaxGroups + 1);
         }),
         {},
         "Range check error"},
        // Each record is read past, so the file must hold them all.
        {"65535 skipped records of each kind, all held",
         with([](GmtModel& m) {
             m.skipCountA = kMaxCount;
             m.skipCountB = kMaxCount;
         }),
         {},
         ""},
        {"65535 skipped records, none held", with([](GmtModel& m) { m.skipCountA = kMaxCount; }),
         kCountRecordEnd + kGroupHeaderSize, "Read beyond end of file"},
        {"65535 vertices, 3 held",
         with([](GmtModel& m) { m.groups[0].declaredVertices = kMaxCount; }),
         {},
         "Read beyond end of file"},
        {"65535 strip indices, 3 held",
         with([](GmtModel& m) { m.groups[0].declaredIndices = kMaxCount; }),
         {},
         "Read beyond end of file"},
        {"65535 texture records, 1 held",
         with([](GmtModel& m) {
             m.groups[0].textures = {"paint.dds"};
             m.groups[0].declaredTextures = kMaxCount;
         }),
         {},
         "Read beyond end of file"},
        // The skipped records are zero bytes that read as group headers of
        // empty groups, up to header 257.
        {"65535 in every count",
         with([](GmtModel& m) {
             m.declaredGroups = kMaxCount;
             m.skipCountA = kMaxCount;
             m.skipCountB = kMaxCount;
             m.groups[0].declaredVertices = kMaxCount;
             m.groups[0].declaredIndices = kMaxCount;
             m.groups[0].declaredTextures = kMaxCount;
         }),
         {},
         "Range check error"},
    };
    for (const Row& row : rows) {
        ByteVector bytes = BuildGmt(row.model);
        if (row.cutAt)
            bytes.resize(*row.cutAt);
        EXPECT_EQ(ReadOutcome(bytes), row.outcome) << row.what;
    }
}

// 256 groups, 65280 points and 65535 faces at once, with strips of every
// short length, a long strip that keeps nothing, and names that fill their
// field or begin with a zero byte.
GmtModel EveryLimitAtOnce()
{
    const std::string full(kNameFieldSize, 'N');
    const std::string zeroByte(1, '\0');
    const std::size_t pointsPerGroup = kMaxPoints / kMaxGroups;

    GmtModel m;
    for (std::size_t g = 1; g <= kMaxGroups; ++g) {
        GmtGroup group = CyclingStrip(pointsPerGroup, g % 3); // 0, 1 or 2 indices
        group.material = g % 2 == 0 ? full : zeroByte;
        if (g % 4 == 0)
            group.textures = {full};
        else if (g % 4 == 1)
            group.textures = {zeroByte, "EMAPsky"};
        m.groups.push_back(group);
    }
    // 65533 faces from the longest strip, 2 more from the last group.
    m.groups[0].strip = CyclingStrip(0, kMaxCount).strip;
    m.groups[1].strip.assign(kMaxCount, 7);
    m.groups.back().strip = {0, 1, 2, 0};
    return m;
}

TEST(HostileCounts, EveryLimitAtOnceGivesAWellFormedObject)
{
    const auto tables = ReadModel(EveryLimitAtOnce());
    ASSERT_EQ(tables->GroupCount, kMaxGroups);
    ASSERT_EQ(tables->VertexTotal, kMaxPoints);
    ASSERT_EQ(tables->FaceCount, kMaxFaces);
    EXPECT_EQ(tables->GroupName[1], "");
    EXPECT_EQ(tables->GroupName[2], std::string(kNameFieldSize, 'N'));
    EXPECT_EQ(tables->GroupTexture[1], "") << "an empty texture name gives no image";
    EXPECT_EQ(tables->GroupTexture[4], std::string(kNameFieldSize - 4, 'N') + ".TGA");

    const ByteVector object = WriteObject(*tables, kSeed);
    const std::vector<Chunk> chunks = ListChunks(object);
    ASSERT_EQ(chunks.size(), 6 + kMaxGroups / 4 + kMaxGroups);

    // Polygon indices from 0xFF00 up take four bytes, and the length counts them.
    const Chunk& tags = chunks[5];
    ASSERT_EQ(tags.id, "PTAG");
    EXPECT_EQ(tags.length, 4 + 4 * kMaxFaces + 2 * (kMaxFaces - lwo::kShortIndexLimit));
    const std::size_t lastTag = tags.offset + 8 + tags.length - 6;
    EXPECT_TRUE(SameBytes(ByteVector(object.begin() + static_cast<long>(lastTag),
                                     object.begin() + static_cast<long>(lastTag) + 6),
                          Bytes().Hex("FF 00 FF FE 00 FF")))
        << "polygon 65534 of group 256";
}

// The same model as OBJ: every point and texture coordinate, every triangle
// under its group, corners that name points of the file; as glTF, a primitive
// per group with triangles and a buffer of exactly their points and indices.
TEST(HostileCounts, EveryLimitAtOnceGivesWellFormedObjAndGltf)
{
    const auto tables = ReadModel(EveryLimitAtOnce());
    std::size_t groupsWithFaces = 0;
    std::size_t pointsOfThose = 0;
    std::vector<std::size_t> facesOf(kMaxGroups);
    for (std::size_t f = 1; f <= tables->FaceCount; ++f)
        ++facesOf[tables->FaceGroup[f]];
    for (std::size_t g = 1; g <= kMaxGroups; ++g) {
        if (facesOf[g - 1] > 0) {
            ++groupsWithFaces;
            pointsOfThose += tables->GroupVertexCount[g];
        }
    }

    const Written obj = WriteAs(Format::Obj, *tables, kSeed);
    std::map<std::string, std::size_t> lines;
    std::size_t highestCorner = 0;
    std::istringstream object(Text(obj.object));
    for (std::string line; std::getline(object, line);) {
        ++lines[line.substr(0, line.find(' '))];
        if (line.starts_with("f ")) {
            std::istringstream corners(line.substr(2));
            for (std::string corner; corners >> corner;)
                highestCorner = std::max<std::size_t>(highestCorner, std::stoul(corner));
        }
    }
    EXPECT_EQ(lines["v"], kMaxPoints);
    EXPECT_EQ(lines["vt"], kMaxPoints);
    EXPECT_EQ(lines["f"], kMaxFaces);
    EXPECT_EQ(lines["g"], groupsWithFaces);
    EXPECT_EQ(lines["usemtl"], groupsWithFaces);
    EXPECT_LE(highestCorner, kMaxPoints);
    std::size_t images = 0;
    for (std::size_t g = 1; g <= kMaxGroups; ++g)
        images += tables->GroupTexture[g].empty() ? 0u : 1u;
    const std::string library = Text(obj.library);
    EXPECT_EQ(static_cast<std::size_t>(std::count(library.begin(), library.end(), '\n')),
              1 + kMaxGroups * 2 + images)
        << "a header, then a name and a colour per group, and the images";

    const test::Glb glb = SplitGlb(WriteAs(Format::Gltf, *tables, kSeed).object);
    std::size_t materials = 0;
    for (std::size_t at = glb.json.find("\"pbrMetallicRoughness\":"); at != std::string::npos;
         at = glb.json.find("\"pbrMetallicRoughness\":", at + 1))
        ++materials;
    EXPECT_EQ(materials, kMaxGroups);
    const std::size_t bufferSize = 20 * pointsOfThose + 6 * kMaxFaces;
    EXPECT_NE(glb.json.find("\"buffers\":[{\"byteLength\":" + std::to_string(bufferSize) + "}]"),
              std::string::npos);
    EXPECT_EQ(glb.bin.size(), (bufferSize + 3) / 4 * 4);
}

// A coordinate whose single has the exponent field 255 (an infinity or NaN
// to an IEEE reader) decodes as a number of 2^128 or more, and so can the sum
// of a point and the origin. LWO2 writes such a value as it always has; OBJ
// and glTF, which hold only finite numbers, refuse the model.
TEST(HostileCounts, ValuesBeyondASingleAreARangeFailureInObjAndGltf)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kLargest = std::numeric_limits<float>::max();
    const float nan = std::bit_cast<float>(0x7FC00001u);
    struct Row {
        const char* what;
        float origin;
        GmtVertex vertex;
        const char* outcome; // in OBJ and glTF
    };
    const Row rows[] = {
        {"x infinite", 0, {kInfinity, 0, 0, 0, 0}, "Range check error"},
        {"z negative infinite", 0, {0, 0, -kInfinity, 0, 0}, "Range check error"},
        {"u NaN", 0, {0, 0, 0, nan, 0}, "Range check error"},
        {"v infinite", 0, {0, 0, 0, 0, kInfinity}, "Range check error"},
        {"y and the origin the largest single", kLargest, {0, kLargest, 0, 0, 0}, "Range check error"},
        {"the largest single", 0, {kLargest, -kLargest, kLargest, kLargest, -kLargest}, ""},
        {"the smallest subnormal", 0, {0x1p-149f, 0, 0, 0, 0}, ""},
    };
    for (const Row& row : rows) {
        GmtGroup g = StripGroup(3, "odd");
        g.vertices[1] = row.vertex;
        GmtModel m;
        m.origin[1] = row.origin;
        m.groups = {g};
        const auto tables = ReadModel(m);
        EXPECT_EQ(ListChunks(WriteAs(Format::Lwo, *tables, kSeed).object).size(), 7u) << row.what;
        for (const Format format : {Format::Obj, Format::Gltf}) {
            EXPECT_EQ(FailureMessage([&] { WriteAs(format, *tables, kSeed); }), row.outcome)
                << row.what << ", format " << static_cast<int>(format);
        }
    }
}

} // namespace
} // namespace morvane::test
