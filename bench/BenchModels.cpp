#include "BenchModels.h"

#include "model/MeshTables.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace morvane::bench {

namespace {

// The largest model the tables hold; faces are counted in 16 bits.
constexpr std::size_t kGroups = kMaxGroups;
constexpr std::size_t kPoints = kMaxPoints;
constexpr std::size_t kFaces = kWordMax;
constexpr std::size_t kLargestGroupPoints = kPoints / kGroups;

// A part's groups, and the fewest points a group of it gets.
constexpr std::size_t kFewestGroups = 10;
constexpr std::size_t kMostGroups = 40;
constexpr std::size_t kFewestGroupPoints = 12;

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
    // True in `percent` cases of a hundred.
    bool Chance(std::size_t percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

void AddVertices(test::GmtGroup& g, std::size_t n, Numbers& numbers, Zeros zeros)
{
    for (std::size_t i = 0; i < n; ++i) {
        test::GmtVertex v{numbers.Real(-2.5f, 2.5f), numbers.Real(-0.2f, 1.6f), numbers.Real(-5.0f, 5.0f),
                          numbers.Real(0.0f, 1.0f), numbers.Real(0.0f, 1.0f)};
        if (zeros == Zeros::With)
            v.z = v.u = v.v = 0.0f;
        g.vertices.push_back(v);
    }
}

void Name(test::GmtGroup& g, std::size_t index)
{
    g.material = "mat_" + std::to_string(index);
    g.textures = {"car_skin_" + std::to_string(index) + ".dds"};
}

// A material as a car's: most have a texture, some an environment map
// besides (before or after it), some only the map or nothing.
void Material(test::GmtGroup& g, std::size_t index, Numbers& numbers)
{
    const std::string n = std::to_string(index);
    g.material = "part_" + n + "_paint";
    const std::string texture = "skin_" + n + ".dds";
    const std::string map = "EMAPchrome.dds";
    const std::size_t kind = numbers.Below(20);
    if (kind < 11)
        g.textures = {texture};
    else if (kind < 14)
        g.textures = {texture, map};
    else if (kind < 16)
        g.textures = {map, texture};
    else if (kind < 18)
        g.textures = {map};
}

// A grid of rows x columns points, one panel of a part: curved through both
// signs, or flat on a plane through the model's axes, whose coordinate is
// then exactly zero. Texture coordinates run across the image, from its
// edge where the panel starts on it.
void AddPanel(test::GmtGroup& g, std::size_t rows, std::size_t columns, Numbers& numbers)
{
    const float centre[3] = {numbers.Real(-1.2f, 1.2f), numbers.Real(-0.1f, 1.2f), numbers.Real(-2.5f, 2.5f)};
    const float extent[3] = {numbers.Real(0.05f, 1.8f), numbers.Real(0.05f, 0.9f), numbers.Real(0.05f, 2.5f)};
    const float bulge = numbers.Real(-0.3f, 0.3f);
    // 0, 1, 2: flat on the plane x = 0, y = 0 or z = 0; 3: curved.
    const std::size_t plane = numbers.Chance(30) ? numbers.Below(3) : 3;
    const float u0 = numbers.Chance(50) ? 0.0f : numbers.Real(0.0f, 0.5f);
    const float u1 = numbers.Chance(30) ? 1.0f : numbers.Real(0.5f, 1.0f);
    const float v0 = numbers.Chance(50) ? 0.0f : numbers.Real(0.0f, 0.5f);
    const float v1 = numbers.Chance(30) ? 1.0f : numbers.Real(0.5f, 1.0f);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            const double s = static_cast<double>(c) / static_cast<double>(columns - 1);
            const double t = static_cast<double>(r) / static_cast<double>(rows - 1);
            const double lift = bulge * std::sin(std::numbers::pi * s) * std::sin(std::numbers::pi * t);
            float p[3] = {
                static_cast<float>(centre[0] + extent[0] * (s - 0.5)),
                static_cast<float>(centre[1] + extent[1] * (t - 0.5) + lift),
                static_cast<float>(centre[2] + extent[2] * (s - 0.5) * (t - 0.5) * 2.0 + lift),
            };
            if (plane < 3)
                p[plane] = 0.0f;
            g.vertices.push_back({p[0], p[1], p[2], static_cast<float>(u0 + (u1 - u0) * s),
                                  static_cast<float>(v0 + (v1 - v0) * t)});
        }
    }
    // One strip along each pair of rows, joined to the next by repeating the
    // last index and the first, as a stripifier leaves them.
    for (std::size_t r = 0; r + 1 < rows; ++r) {
        if (r > 0) {
            g.strip.push_back(g.strip.back());
            g.strip.push_back(static_cast<std::uint16_t>(r * columns));
        }
        for (std::size_t c = 0; c < columns; ++c) {
            g.strip.push_back(static_cast<std::uint16_t>(r * columns + c));
            g.strip.push_back(static_cast<std::uint16_t>((r + 1) * columns + c));
        }
    }
}

} // namespace

test::GmtModel LargestModel(Zeros zeros)
{
    test::GmtModel model;
    model.origin[0] = 0.125f;
    model.origin[1] = -0.5f;
    model.origin[2] = zeros == Zeros::With ? 0.0f : 2.0f;
    Numbers numbers(kGroups);
    // 255 groups of 256 triangles and one of 255 make exactly 65535: a strip
    // over the group's 255 points that wraps around keeps every triangle.
    for (std::size_t index = 0; index < kGroups; ++index) {
        test::GmtGroup g;
        Name(g, index);
        AddVertices(g, kLargestGroupPoints, numbers, zeros);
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
    for (float& axis : model.origin)
        axis = numbers.Chance(50) ? 0.0f : numbers.Real(-1.5f, 1.5f);
    model.skipCountA = static_cast<std::uint16_t>(numbers.Below(8));
    model.skipCountB = static_cast<std::uint16_t>(numbers.Below(8));

    const std::size_t total = std::min(points, kPoints);
    const std::size_t groups =
        std::max<std::size_t>(1, std::min(kFewestGroups + numbers.Below(kMostGroups - kFewestGroups + 1),
                                          total / kFewestGroupPoints));
    // Uneven shares, as a body panel outweighs a badge.
    std::vector<std::size_t> weights(groups);
    std::size_t weightSum = 0;
    for (std::size_t& w : weights) {
        w = 1 + numbers.Below(12);
        weightSum += w;
    }
    for (std::size_t index = 0; index < groups; ++index) {
        const std::size_t n = std::max<std::size_t>(4, total * weights[index] / weightSum);
        // Long strips: a row holds up to 64 points, and a grid at least two.
        const std::size_t columns = std::clamp<std::size_t>(8 + numbers.Below(57), 2, n / 2);
        const std::size_t rows = n / columns;
        test::GmtGroup g;
        Material(g, index, numbers);
        AddPanel(g, rows, columns, numbers);
        model.groups.push_back(std::move(g));
    }
    return model;
}

} // namespace morvane::bench
