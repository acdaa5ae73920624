// Counts and names as a file dug out of a game archive may hold them: the
// largest values their fields allow, and every limit of the tables reached
// in one model. Each ends in a failure of its own or in a well-formed object,
// reading no further than the file goes.

#include "TestSupport.h"
#include "core/Channels.h"
#include "core/Failures.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoFormat.h"
#include "model/MeshTables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvane::test {
namespace {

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
    auto tables = std::make_unique<MeshTables>();
    MemoryInput in(bytes.data(), bytes.size());
    try {
        ReadGmtFile(in, *tables);
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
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

} // namespace
} // namespace morvane::test
