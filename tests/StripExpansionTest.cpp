// The expansion of one group's strip list into triangles, including lists
// of fewer than three indices (no faces) and an index at or above the
// group's vertex count in a kept triangle (range failure).

#include "TestSupport.h"

#include "core/Failures.h"
#include "gmt/StripExpansion.h"
#include "model/MeshTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace morvane {
namespace {

using test::FailureMessage;

struct Tri {
    Word a, b, c;
    bool operator==(const Tri&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Tri& t)
{
    return os << "(" << t.a << ", " << t.b << ", " << t.c << ")";
}

class StripExpansion : public ::testing::Test {
protected:
    // Prepares group g as the reader leaves it before the call.
    void Prepare(std::size_t g, Word base, Word vertices, const std::vector<Word>& strip, Word faceCount = 0)
    {
        t->VertexTotal = base;
        t->FaceCount = faceCount;
        t->GroupVertexCount[g] = vertices;
        t->GroupIndexCount[g] = static_cast<Word>(strip.size());
        for (std::size_t k = 0; k < strip.size(); ++k)
            t->StripIndices[k + 1] = strip[k];
    }

    std::vector<Tri> FacesFrom(std::size_t first) const
    {
        std::vector<Tri> faces;
        for (std::size_t f = first; f <= t->FaceCount; ++f)
            faces.push_back({t->Faces[f].a, t->Faces[f].b, t->Faces[f].c});
        return faces;
    }

    std::unique_ptr<MeshTables> t = std::make_unique<MeshTables>();
};

TEST_F(StripExpansion, WorkedExample)
{
    Prepare(2, 10, 6, {0, 1, 2, 3, 3, 4, 5}, 12);
    ExpandStrips(*t, 2);
    EXPECT_EQ(t->FaceCount, 15);
    EXPECT_EQ(FacesFrom(13), (std::vector<Tri>{{10, 12, 11}, {11, 12, 13}, {13, 15, 14}}));
    for (std::size_t f = 13; f <= 15; ++f)
        EXPECT_EQ(t->FaceGroup[f], 1) << "face " << f;
    EXPECT_EQ(t->VertexTotal, 16);
}

TEST_F(StripExpansion, WindingFollowsThePositionParity)
{
    Prepare(1, 100, 7, {0, 1, 2, 3, 4, 5, 6});
    ExpandStrips(*t, 1);
    EXPECT_EQ(FacesFrom(1),
              (std::vector<Tri>{
                  {100, 102, 101}, {101, 102, 103}, {102, 104, 103}, {103, 104, 105}, {104, 106, 105}}));
}

TEST_F(StripExpansion, SkippedPositionsStillAlternateTheWinding)
{
    // 7 7 8 9: position 1 is skipped, position 2 keeps the even winding
    // although it is the group's first face.
    Prepare(1, 0, 10, {7, 7, 8, 9});
    ExpandStrips(*t, 1);
    EXPECT_EQ(FacesFrom(1), (std::vector<Tri>{{7, 8, 9}}));

    // 0 1 2 2 3 4 5: positions 2 and 3 are skipped; position 4 keeps the
    // even winding and position 5 the odd one.
    Prepare(1, 0, 10, {0, 1, 2, 2, 3, 4, 5});
    ExpandStrips(*t, 1);
    EXPECT_EQ(FacesFrom(1), (std::vector<Tri>{{0, 2, 1}, {2, 3, 4}, {3, 5, 4}}));
}

TEST_F(StripExpansion, Skips)
{
    struct Case {
        std::vector<Word> strip;
        std::vector<Tri> faces;
    };
    const Case cases[] = {
        {{1, 2, 3}, {{11, 13, 12}}},                  // exactly three: position 1 only
        {{5, 6, 5}, {{15, 15, 16}}},                  // first equals third: kept
        {{5, 5, 6}, {}},                              // middle equals first
        {{5, 6, 6}, {}},                              // middle equals third
        {{4, 4, 4}, {}},                              // all equal
        {{4, 4, 4, 4, 4, 4}, {}},                     // many equal
        {{1, 2, 1, 2}, {{11, 11, 12}, {12, 11, 12}}}, // back and forth: all kept
    };
    for (const Case& c : cases) {
        Prepare(1, 10, 20, c.strip);
        ExpandStrips(*t, 1);
        EXPECT_EQ(FacesFrom(1), c.faces) << "strip of " << c.strip.size();
        EXPECT_EQ(t->VertexTotal, 30);
    }
}

// Strips of every length from 3 to 40 with one repeated index (a join) at
// every place, against the rule applied position by position: the
// expansion walks pairs of positions at once where it can, so what matters
// is where it leaves and rejoins them.
TEST_F(StripExpansion, JoinsAtEveryPlaceOfStripsOfEveryLength)
{
    for (std::size_t n = 3; n <= 40; ++n) {
        for (std::size_t join = 0; join <= n; ++join) {
            std::vector<Word> strip;
            for (std::size_t k = 0; k < n; ++k) {
                strip.push_back(static_cast<Word>(k * 7 % 41));
                if (k == join)
                    strip.push_back(strip.back());
            }
            constexpr Word kBase = 65000;
            std::vector<Tri> expected;
            for (std::size_t p = 0; p + 2 < strip.size(); ++p) {
                const Word s0 = strip[p], s1 = strip[p + 1], s2 = strip[p + 2];
                if (s1 == s0 || s1 == s2)
                    continue;
                const auto at = [](Word local) { return static_cast<Word>(kBase + local); };
                if (p % 2 == 0)
                    expected.push_back({at(s0), at(s2), at(s1)});
                else
                    expected.push_back({at(s0), at(s1), at(s2)});
            }
            Prepare(3, kBase, 41, strip, 100);
            ExpandStrips(*t, 3);
            ASSERT_EQ(FacesFrom(101), expected) << n << " indices, join after " << join;
            for (std::size_t f = 101; f <= t->FaceCount; ++f)
                ASSERT_EQ(t->FaceGroup[f], 2) << "face " << f;
        }
    }
}

TEST_F(StripExpansion, NoFacesButTheBaseAdvances)
{
    Prepare(1, 0, 3, {0, 0, 0});
    ExpandStrips(*t, 1);
    EXPECT_EQ(t->FaceCount, 0);
    EXPECT_EQ(t->VertexTotal, 3);

    // The next group's indices are based past these vertices.
    t->GroupVertexCount[2] = 3;
    t->GroupIndexCount[2] = 3;
    t->StripIndices[1] = 0;
    t->StripIndices[2] = 1;
    t->StripIndices[3] = 2;
    ExpandStrips(*t, 2);
    EXPECT_EQ(FacesFrom(1), (std::vector<Tri>{{3, 5, 4}}));
    EXPECT_EQ(t->FaceGroup[1], 1);
    EXPECT_EQ(t->VertexTotal, 6);
}

// Fewer than three indices yield no faces, whatever an earlier
// group left in StripIndices.
TEST_F(StripExpansion, FewerThanThreeIndicesYieldNoFaces)
{
    for (Word n = 0; n < 3; ++n) {
        Prepare(1, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7}); // stale, valid triangles
        t->GroupIndexCount[1] = n;
        ExpandStrips(*t, 1);
        EXPECT_EQ(t->FaceCount, 0) << "n = " << n;
        EXPECT_EQ(t->VertexTotal, 10) << "n = " << n;
    }
}

// An index at or above the group's vertex count ends the
// conversion with a range failure when its triangle is kept.
TEST_F(StripExpansion, IndexPastTheGroupsVerticesInAKeptTriangle)
{
    Prepare(1, 0, 3, {0, 1, 3});
    EXPECT_THROW(ExpandStrips(*t, 1), RangeFailure);

    Prepare(1, 0, 3, {0, 1, 2, 3});
    EXPECT_EQ(FailureMessage<RangeFailure>([&] { ExpandStrips(*t, 1); }), "Range check error");
    // The face before it stays; the increment came before the corner.
    EXPECT_EQ(t->Faces[1].a, 0);
    EXPECT_EQ(t->Faces[1].b, 2);
    EXPECT_EQ(t->Faces[1].c, 1);
    EXPECT_EQ(t->FaceCount, 2);
    EXPECT_EQ(t->VertexTotal, 0) << "the base does not advance after a failure";

    // The last vertex of the group is fine.
    Prepare(1, 0, 3, {0, 1, 2});
    EXPECT_NO_THROW(ExpandStrips(*t, 1));

    // A large index, far beyond every table.
    Prepare(1, 0, 3, {0, 1, 65535});
    EXPECT_THROW(ExpandStrips(*t, 1), RangeFailure);
}

TEST_F(StripExpansion, IndexPastTheGroupsVerticesInADroppedTriangleIsNotChecked)
{
    Prepare(1, 0, 3, {0, 9, 9});
    EXPECT_NO_THROW(ExpandStrips(*t, 1));
    EXPECT_EQ(t->FaceCount, 0);

    Prepare(1, 0, 3, {0, 1, 2, 2, 9, 9, 9});
    EXPECT_NO_THROW(ExpandStrips(*t, 1));
    EXPECT_EQ(FacesFrom(1), (std::vector<Tri>{{0, 2, 1}}));
}

TEST_F(StripExpansion, PointIndexLimit)
{
    // B + 535 = 65535 is stored; the base then cannot advance by 600.
    Prepare(1, 65000, 600, {0, 1, 535});
    EXPECT_THROW(ExpandStrips(*t, 1), OverflowFailure);
    EXPECT_EQ(FacesFrom(1), (std::vector<Tri>{{65000, 65535, 65001}}));

    // B + 536 = 65536 is a range failure before the corner is stored.
    Prepare(1, 65000, 600, {0, 1, 536});
    t->Faces[1] = {7, 7, 7};
    EXPECT_THROW(ExpandStrips(*t, 1), RangeFailure);
    EXPECT_EQ(t->Faces[1].a, 7) << "no corner of the face was stored";
}

TEST_F(StripExpansion, FaceCountOverflowOnAKeptTriangleOnly)
{
    Prepare(1, 0, 5, {0, 0, 1}, 65535);
    EXPECT_NO_THROW(ExpandStrips(*t, 1)) << "a skipped triangle does not count";
    EXPECT_EQ(t->FaceCount, 65535);

    Prepare(1, 0, 5, {0, 1, 2}, 65534);
    EXPECT_NO_THROW(ExpandStrips(*t, 1));
    EXPECT_EQ(t->FaceCount, 65535);
    EXPECT_EQ(t->Faces[65535].a, 0);

    Prepare(1, 0, 5, {0, 1, 2}, 65535);
    EXPECT_EQ(FailureMessage<OverflowFailure>([&] { ExpandStrips(*t, 1); }), "Integer overflow");
    EXPECT_EQ(t->FaceCount, 65535);
}

TEST_F(StripExpansion, VertexTotalAdvancesAndIsOverflowChecked)
{
    Prepare(1, 65000, 535, {});
    ExpandStrips(*t, 1);
    EXPECT_EQ(t->VertexTotal, 65535);

    Prepare(1, 65000, 536, {});
    EXPECT_THROW(ExpandStrips(*t, 1), OverflowFailure);
}

TEST_F(StripExpansion, Group256IsTaggedFF)
{
    Prepare(256, 0, 3, {0, 1, 2});
    ExpandStrips(*t, 256);
    EXPECT_EQ(t->FaceGroup[1], 255);
}

} // namespace
} // namespace morvane
