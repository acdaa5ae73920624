// Writes the models the Blender add-on's check imports, and expected.json,
// which says what each holds as the reader sees it.
//   usage: make_addon_models SAMPLE.gmt FOLDER
//
// FOLDER/sample.gmt   the sample
// FOLDER/box.gmt      a closed box whose every face points out: four sides
//                     "paint" (image paint.dds), a top "glass" (glass.tga),
//                     a bottom "base" without image
// FOLDER/tree/...     two small models in a tree, for a folder import
// FOLDER/shared/...   three copies of the box, whose pictures they share
// expected.json: {"models": [{"name", "path", "faces", "materials"}]}, with
// paths relative to FOLDER and names as UTF-8, materials in group order.

#include "GmtBuilder.h"
#include "core/CodePage.h"
#include "core/Failures.h"
#include "core/JsonWriter.h"
#include "gmt/GmtReader.h"
#include "model/GroupSpans.h"
#include "system/FileChannels.h"

#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace morvane;
using namespace morvane::test;

using Axis = std::array<float, 3>;

Axis Unit(std::size_t axis, float sign)
{
    Axis a{};
    a[axis % 3] = sign;
    return a;
}

// The face of the box [-1, 1]^3 whose outward normal is `sign` times axis
// `axis`, as one quad of a strip. A strip's first triangle (p0, p1, p2)
// faces along -(p1 - p0) x (p2 - p0) in the game's frame, so the edges go
// along u and v with v x u pointing out.
void Side(GmtGroup& group, std::size_t axis, float sign)
{
    Axis u = Unit(axis + 2, 1);
    Axis v = Unit(axis + 1, 1);
    if (sign < 0)
        std::swap(u, v);
    const Axis n = Unit(axis, sign);
    const auto first = static_cast<std::uint16_t>(group.vertices.size());
    for (const auto& [a, b] : {std::array{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}}) {
        GmtVertex p;
        float* xyz[] = {&p.x, &p.y, &p.z};
        for (std::size_t k = 0; k < 3; ++k)
            *xyz[k] = n[k] + (2 * a - 1) * u[k] + (2 * b - 1) * v[k];
        p.u = a;
        p.v = b;
        group.vertices.push_back(p);
    }
    // Quads after the first are joined by repeating the last index before
    // and the first after, which keeps every quad on an even triangle.
    if (!group.strip.empty()) {
        group.strip.push_back(group.strip.back());
        group.strip.push_back(first);
    }
    for (std::uint16_t i = 0; i < 4; ++i)
        group.strip.push_back(static_cast<std::uint16_t>(first + i));
}

GmtModel Box()
{
    GmtGroup paint;
    paint.material = "paint";
    paint.textures = {"paint.dds"};
    for (const float sign : {1.0f, -1.0f}) {
        Side(paint, 0, sign);
        Side(paint, 2, sign);
    }
    GmtGroup glass;
    glass.material = "glass";
    glass.textures = {"EMAPsky", "glass.tga"};
    Side(glass, 1, 1);
    GmtGroup base;
    base.material = "base";
    Side(base, 1, -1);

    GmtModel m;
    m.origin[1] = 1.0f; // standing on the ground
    m.groups = {paint, glass, base};
    return m;
}

void Expect(JsonWriter& json, const std::string& folder, const std::string& path)
{
    auto tables = std::make_unique<MeshTables>();
    InputFile in(folder + "/" + path);
    ReadGmtFile(in, *tables);
    std::size_t faces = 0;
    for (const GroupSpan& span : GroupSpans(*tables))
        faces += span.faces;

    const std::string name = std::filesystem::path(path).stem().string();
    json.BeginObject();
    json.Key("name");
    json.String(name);
    json.Key("path");
    json.String(path);
    json.Key("faces");
    json.Number(faces);
    json.Key("materials");
    json.BeginArray();
    for (std::size_t g = 1; g <= tables->GroupCount; ++g)
        json.String(CodePageToUtf8(tables->GroupName[g]));
    json.EndArray();
    json.EndObject();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_addon_models SAMPLE.gmt FOLDER\n";
        return 2;
    }
    const std::string folder = argv[2];
    try {
        std::filesystem::create_directories(folder + "/tree/deeper");
        std::filesystem::create_directories(folder + "/shared");
        WriteFile(folder + "/sample.gmt", ReadFile(argv[1]));
        const std::vector<std::uint8_t> box = BuildGmt(Box());
        WriteFile(folder + "/box.gmt", box);
        for (const char* copy : {"left", "middle", "right"})
            WriteFile(folder + "/shared/" + copy + ".gmt", box);
        GmtModel small;
        small.groups = {StripGroup(4, "near")};
        WriteFile(folder + "/tree/near.gmt", BuildGmt(small));
        small.groups = {StripGroup(5, "far")};
        WriteFile(folder + "/tree/deeper/far.gmt", BuildGmt(small));

        OutputFile expected(folder + "/expected.json");
        JsonWriter json(expected);
        json.BeginObject();
        json.Key("models");
        json.BeginArray();
        for (const char* path : {"sample.gmt", "box.gmt", "tree/deeper/far.gmt", "tree/near.gmt",
                                 "shared/left.gmt", "shared/middle.gmt", "shared/right.gmt"})
            Expect(json, folder, path);
        json.EndArray();
        json.EndObject();
        expected.Commit();
    } catch (const Failure& failure) {
        std::cerr << "make_addon_models: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
