// Rebuilds examples/sample.gmt: a small car of three groups, every face
// pointing outward, that shows what the converter does with each kind of
// group.
//   body    textured; its last usable texture record wins
//   glass   every texture record is an environment map: no image
//   wheel   a plate per wheel, the strips joined by degenerate triangles
// Every group is a list of quads, each four corners in strip order, joined
// into one strip by repeating the last index of a quad and the first of the
// next: the joining triangles are dropped, and each quad starts at an even
// position, so all of them turn the same way.

#include "GmtBuilder.h"

#include <array>
#include <iostream>
#include <vector>

using namespace morvane::test;

namespace {

struct Point {
    float x, y, z;
};
// Corners in strip order: a and b along one edge, c and d along the
// opposite one; seen from outside, a, b, c turn as every face of the model.
using Quad = std::array<Point, 4>;

GmtGroup Quads(const char* material, const std::vector<Quad>& quads)
{
    // Each image reads the right way round from outside: a and b, on the
    // right as seen from there, take its right edge, and v counts from its
    // top.
    static constexpr float kU[] = {1, 1, 0, 0};
    static constexpr float kV[] = {1, 0, 1, 0};
    GmtGroup group;
    group.material = material;
    for (const Quad& quad : quads) {
        const auto first = static_cast<std::uint16_t>(group.vertices.size());
        if (first != 0)
            group.strip.insert(group.strip.end(), {group.strip.back(), first});
        for (std::size_t i = 0; i < 4; ++i) {
            group.vertices.push_back({quad[i].x, quad[i].y, quad[i].z, kU[i], kV[i]});
            group.strip.push_back(static_cast<std::uint16_t>(first + i));
        }
    }
    return group;
}

// The outside of a block without its floor: left, right, top, front and
// back, from its four bottom corners and its four top corners, each set
// given back left, back right, front left, front right.
std::vector<Quad> Block(const std::array<Point, 4>& bottom, const std::array<Point, 4>& top)
{
    const auto [bl, br, fl, fr] = bottom;
    const auto [tbl, tbr, tfl, tfr] = top;
    return {
        {{bl, tbl, fl, tfl}},   // left
        {{fr, tfr, br, tbr}},   // right
        {{tbl, tbr, tfl, tfr}}, // top
        {{fl, tfl, fr, tfr}},   // front
        {{br, tbr, bl, tbl}},   // back
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_sample OUTPUT.gmt\n";
        return 2;
    }
    GmtModel model;
    model.origin[0] = 0.0f;
    model.origin[1] = 0.1f;
    model.origin[2] = 0.0f;

    // The hull: 1.8 wide, 4 long, from 0.15 to 0.6 high.
    GmtGroup body = Quads(
        "body",
        Block({{{-0.9f, 0.15f, -2.0f}, {0.9f, 0.15f, -2.0f}, {-0.9f, 0.15f, 2.0f}, {0.9f, 0.15f, 2.0f}}},
              {{{-0.9f, 0.6f, -2.0f}, {0.9f, 0.6f, -2.0f}, {-0.9f, 0.6f, 2.0f}, {0.9f, 0.6f, 2.0f}}}));
    body.textures = {"body_old.dds", "EMAPchrome", "body_paint.dds"};

    // The cabin on the hull, narrower at the roof, the windscreen leaning
    // back.
    GmtGroup glass =
        Quads("glass",
              Block({{{-0.8f, 0.6f, -0.9f}, {0.8f, 0.6f, -0.9f}, {-0.8f, 0.6f, 0.7f}, {0.8f, 0.6f, 0.7f}}},
                    {{{-0.7f, 1.0f, -0.9f}, {0.7f, 1.0f, -0.9f}, {-0.7f, 1.0f, 0.3f}, {0.7f, 1.0f, 0.3f}}}));
    glass.textures = {"EMAPsky", "EMAPreflect"};

    // A plate just outside the hull at each corner, 0.5 across.
    std::vector<Quad> plates;
    for (const float z : {-1.3f, 1.3f}) {
        plates.push_back({{{-0.95f, 0.0f, z - 0.25f},
                           {-0.95f, 0.5f, z - 0.25f},
                           {-0.95f, 0.0f, z + 0.25f},
                           {-0.95f, 0.5f, z + 0.25f}}});
        plates.push_back({{{0.95f, 0.0f, z + 0.25f},
                           {0.95f, 0.5f, z + 0.25f},
                           {0.95f, 0.0f, z - 0.25f},
                           {0.95f, 0.5f, z - 0.25f}}});
    }
    GmtGroup wheel = Quads("wheel", plates);
    wheel.textures = {"tyre.tga"};

    model.groups = {body, glass, wheel};
    WriteFile(argv[1], BuildGmt(model));
    return 0;
}
