// Writes the fuzzer's seed corpus: small models that between them reach
// every record kind and the corners of the reader a mutation starts from.

#include "GmtBuilder.h"

#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace morvane::test;

namespace {

GmtModel Empty()
{
    return {};
}

// One textured quad: the common case, with an environment map passed over.
GmtModel TexturedQuad()
{
    GmtModel model;
    model.origin[1] = 0.5f;
    GmtGroup quad = StripGroup(4, "body");
    quad.textures = {"EMAPchrome", "paint.dds"};
    model.groups = {quad};
    return model;
}

// Skipped records, degenerate joins, a group without vertices, strips too
// short to hold a triangle, and bytes after the last record.
GmtModel RaggedGroups()
{
    GmtModel model;
    model.skipCountA = 1;
    model.skipCountB = 2;
    GmtGroup joined = StripGroup(6, "wheel");
    joined.strip = {0, 1, 2, 2, 3, 3, 4, 5};
    joined.textures = {"tyre.tga"};
    GmtGroup empty;
    empty.material = "none";
    empty.strip = {0, 0};
    GmtGroup pair = StripGroup(2, "pair");
    model.groups = {joined, empty, pair};
    model.trailing = {0xDE, 0xAD};
    return model;
}

// Names that fill their field with no zero byte, or start with one, and
// texture names around the length at which their extension is cut.
GmtModel OddNames()
{
    GmtModel model;
    GmtGroup full = StripGroup(3, std::string(40, 'N'));
    full.textures = {std::string(32, 'T'), "abcd", "EMAP"};
    GmtGroup zeroFirst = StripGroup(3, std::string("\0mat", 4));
    zeroFirst.textures = {std::string("\0tex", 4), "abcde", "abcdef"};
    model.groups = {full, zeroFirst};
    return model;
}

// Coordinates at the edges of single precision: infinities, a not-a-number,
// a subnormal, and an origin that pushes sums outside the single range.
GmtModel EdgeFloats()
{
    using limits = std::numeric_limits<float>;
    GmtModel model;
    model.origin[0] = limits::max();
    model.origin[2] = -limits::denorm_min();
    GmtGroup g = StripGroup(4, "edge");
    g.vertices[0] = {limits::infinity(), -limits::infinity(), limits::quiet_NaN(), limits::denorm_min(),
                     1e-40f};
    g.vertices[1] = {limits::max(), limits::min(), -limits::max(), limits::max(), -limits::max()};
    model.groups = {g};
    return model;
}

// Counts that promise more than the file holds.
GmtModel ShortOfRecords()
{
    GmtModel model;
    GmtGroup g = StripGroup(3, "short");
    g.declaredVertices = 400;
    g.declaredIndices = 65535;
    model.groups = {g};
    return model;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::vector<std::pair<std::string, GmtModel>> seeds = {
        {"empty.gmt", Empty()},
        {"textured-quad.gmt", TexturedQuad()},
        {"mixed-groups.gmt", RaggedGroups()},
        {"odd-names.gmt", OddNames()},
        {"edge-floats.gmt", EdgeFloats()},
        {"short-of-records.gmt", ShortOfRecords()},
    };
    for (const auto& [name, model] : seeds)
        WriteFile(folder + "/" + name, BuildGmt(model));
    return 0;
}
