#include "BenchModels.h"

#include "model/MeshTables.h"

#include <algorithm>
#include <string>

namespace morvane::bench {

namespace {

// The largest model the tables hold; faces are counted in 16 bits.
constexpr std::size_t kGroups = kMaxGroups;
constexpr std::size_t kPoints = kMaxPoints;
constexpr std::size_t kFaces = kWordMax;
constexpr std::size_t kLargestGroupPoints = kPoints / kGroups;

// A small generator of its own, so the models do not change when the
// converter's colour generator does.
class Numbers {
public:
    explicit Numbers(std::uint64_t seed) : state_(seed * 2 + 1) {}

    std::uint32_t Next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // In [lo, hi), with the full 24-bit fraction a car's coordinates have.
    float Real(float lo, float hi)
    {
        const double unit = static_cast<double>(Next() & 0xFFFFFF) / 16777216.0;
        return static_cast<float>(lo + (hi - lo) * unit);
    }
    std::size_t Below(std::size_t n) { return Next() % n; }

private:
    std::uint64_t state_;
};

void AddVertices(test::GmtGroup& g, std::size_t n, Numbers& numbers)
{
    for (std::size_t i = 0; i < n; ++i)
        g.vertices.push_back({numbers.Real(-2.5f, 2.5f), numbers.Real(-0.2f, 1.6f), numbers.Real(-5.0f, 5.0f),
                              numbers.Real(0.0f, 1.0f), numbers.Real(0.0f, 1.0f)});
}

void Name(test::GmtGroup& g, std::size_t index)
{
    g.material = "mat_" + std::to_string(index);
    g.textures = {"car_skin_" + std::to_string(index) + ".dds"};
}

} // namespace

test::GmtModel LargestModel()
{
    test::GmtModel model;
    model.origin[0] = 0.125f;
    model.origin[1] = -0.5f;
    model.origin[2] = 2.0f;
    Numbers numbers(kGroups);
    // 255 groups of 256 triangles and one of 255 make exactly 65535: a strip
    // over the group's 255 points that wraps around keeps every triangle.
    for (std::size_t index = 0; index < kGroups; ++index) {
        test::GmtGroup g;
        Name(g, index);
        AddVertices(g, kLargestGroupPoints, numbers);
        const std::size_t faces = index + 1 < kGroups ? 256 : kFaces - 256 * (kGroups - 1);
        for (std::size_t i = 0; i < faces + 2; ++i)
            g.strip.push_back(static_cast<std::uint16_t>(i % kLargestGroupPoints));
        model.groups.push_back(std::move(g));
    }
    return model;
}

test::GmtModel CorpusModel(std::size_t points, std::uint64_t seed)
{
    test::GmtModel model;
    Numbers numbers(seed);
    model.origin[1] = numbers.Real(0.0f, 0.5f);
    model.skipCountA = static_cast<std::uint16_t>(numbers.Below(8));
    model.skipCountB = static_cast<std::uint16_t>(numbers.Below(8));
    std::size_t left = std::min(points, kPoints);
    while (left > 0 && model.groups.size() < kGroups) {
        const std::size_t groupsLeft = kGroups - model.groups.size();
        const std::size_t n =
            groupsLeft == 1
                ? left
                : std::min(left, std::max<std::size_t>(3, left / groupsLeft) + numbers.Below(400));
        test::GmtGroup g;
        Name(g, model.groups.size());
        AddVertices(g, n, numbers);
        // Runs of a few dozen points, each joined to the next by repeating
        // the last and the first index, which yields dropped triangles.
        std::size_t start = 0;
        while (start < n) {
            const std::size_t run = std::min(n - start, 8 + numbers.Below(56));
            if (!g.strip.empty()) {
                g.strip.push_back(g.strip.back());
                g.strip.push_back(static_cast<std::uint16_t>(start));
            }
            for (std::size_t i = 0; i < run; ++i)
                g.strip.push_back(static_cast<std::uint16_t>(start + i));
            start += run;
        }
        model.groups.push_back(std::move(g));
        left -= n;
    }
    return model;
}

} // namespace morvane::bench
