// Writes the files that the checks with other programs open: a few models
// as OBJ and glTF, stand-in images under every name the files give them, and
// expected.json, which says what each model holds.
//   usage: make_interop_files SAMPLE.gmt FOLDER
//
// expected.json: {"seed": N, "models": [{"name", "obj", "glb", "groups":
// [{"name", "objName", "triangles", "points", "image", "imageName",
// "objImage", "colour"}], "triangle": {"corners": [{"position", "texel"}],
// "normal"}}]} with names as UTF-8, no image where a group has none,
// positions right-handed (y up) and texels with v counted from the top of
// the image. A model's name is also that of its glTF node and mesh, and
// "imageName" that of the glTF image its group shows.
// Only the pinned triangle models have "triangle". The textured one is
// converted with its picture, four quadrants of distinct colours, in the
// files: its image is "embedded" in glTF, a PNG file for OBJ, and its
// triangle says the colour of the picture at each corner ("colours").

#include "GmtBuilder.h"
#include "conversion/Conversion.h"
#include "core/CodePage.h"
#include "core/Failures.h"
#include "core/JsonWriter.h"
#include "core/Random.h"
#include "gltf/GltfWriter.h"
#include "model/GroupSpans.h"
#include "model/ImageNames.h"
#include "obj/ObjWriter.h"
#include "system/FileChannels.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace morvane;
using namespace morvane::test;

constexpr std::uint64_t kSeed = 11;

// A 2 x 2 uncompressed true-colour TGA: enough for a reader to open.
const std::vector<std::uint8_t> kStandInImage = {
    0, 0, 2,   0, 0,   0, 0,   0, 0, 0,   0,   0,   2, 0, 2, 0, 24, 0, // header
    0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255,                    // pixels
};

struct Model {
    std::string name;
    GmtModel gmt;
    bool pinned = false;
    bool textured = false;
    // A texture found nowhere, whose warning is expected.
    std::string missing;
};

// The textured triangle's picture: red, green, blue and white quadrants
// (top left, top right, bottom left, bottom right), as an uncompressed
// 24-bit TGA written bottom row first, which the converter finds for the
// texture record "quadrants.dds" by its stem.
constexpr std::size_t kQuadrantSide = 32;
constexpr std::array<std::array<std::uint8_t, 3>, 4> kQuadrants = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};

std::vector<std::uint8_t> QuadrantPicture()
{
    constexpr std::size_t side = 2 * kQuadrantSide;
    std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, side, 0, side, 0, 24, 0};
    for (std::size_t row = side; row-- > 0;) {
        for (std::size_t x = 0; x < side; ++x) {
            const auto& rgb = kQuadrants[(row < kQuadrantSide ? 0u : 2u) + (x < kQuadrantSide ? 0u : 1u)];
            tga.insert(tga.end(), {rgb[2], rgb[1], rgb[0]});
        }
    }
    return tga;
}

// Names that end at white space in OBJ, characters beyond ASCII, JSON's
// special characters, and an image name with a space.
GmtModel OddNames()
{
    GmtModel m;
    m.groups = {StripGroup(3, "two words"),
                StripGroup(4, "R\xE4"
                              "der \x80"),
                StripGroup(3, "say \"hi\"\\")};
    m.groups[0].textures = {"my tex.dds"};
    m.groups[1].textures = {"r\xE4"
                            "d.dds"};
    return m;
}

// Group names that the OBJ rule would merge; image names that read as
// options, or would leave the folder.
GmtModel HostileNames()
{
    GmtModel m;
    const char* names[][2] = {
        {"my paint", "-bm.dds"},    {"my_paint", "-x.dds"},    {"my\tpaint", "../../esc/evil.dds"},
        {"abs", "/etc/passwd.dds"}, {"web", "http://h/x.dds"}, {"deep", "a\\b.dds"}};
    for (const auto& [name, texture] : names) {
        m.groups.push_back(StripGroup(3, name));
        m.groups.back().textures = {texture};
    }
    return m;
}

// Every group a primitive of its own, as many as a model may have.
GmtModel ManyGroups()
{
    GmtModel m;
    for (std::size_t g = 0; g < kMaxGroups; ++g) {
        const std::string number = std::to_string(g);
        m.groups.push_back(StripGroup(4, std::string("g").append(number)));
        for (GmtVertex& v : m.groups.back().vertices)
            v.x += static_cast<float>(g);
        if (g % 2 == 0)
            m.groups.back().textures = {std::string("t").append(number).append(".dds")};
    }
    return m;
}

// A group whose picture is delivered beside one whose picture is found
// nowhere: the .glb still stands alone, the missing one in its colour.
GmtModel PartlyTextured()
{
    GmtModel m;
    m.groups = {StripGroup(3, "painted"), StripGroup(4, "bare")};
    m.groups[0].textures = {"quadrants.dds"};
    m.groups[1].textures = {"nowhere.dds"};
    return m;
}

GmtModel TexturedTriangle()
{
    GmtModel m = PinnedTriangle();
    m.groups[0].textures = {"quadrants.dds"};
    return m;
}

void StandIn(const std::string& folder, const std::string& name)
{
    WriteFile(folder + "/" + name, kStandInImage);
}

void Convert(const std::string& gmt, Format format, MeshTables& tables, const Model& model)
{
    RandomGenerator random(kSeed);
    PictureSession pictures({}, TraitsOf(format).pictures);
    const ConversionResult result =
        ConvertFile(gmt, tables, random, {.format = format}, model.textured ? &pictures : nullptr);
    for (const std::string& warning : result.warnings) {
        if (model.missing.empty() || !warning.starts_with(model.missing + ": not found"))
            throw Failure(warning);
    }
}

// How each file names a group and its image.
struct Names {
    std::string objName;
    std::string image;     // glTF's, UTF-8, or "embedded"; empty for none
    std::string imageName; // the name of glTF's image
    std::string objImage;  // the file the library names
};

void Group(JsonWriter& json, const MeshTables& t, std::size_t g, const GroupSpan& span, const Names& names,
           const std::array<double, 3>& colour)
{
    json.BeginObject();
    json.Key("name");
    json.String(CodePageToUtf8(t.GroupName[g]));
    json.Key("objName");
    json.String(names.objName);
    json.Key("triangles");
    json.Number(span.faces);
    json.Key("points");
    json.Number(span.points);
    if (!names.image.empty()) {
        json.Key("image");
        json.String(names.image);
        json.Key("imageName");
        json.String(names.imageName);
    }
    if (!names.objImage.empty()) {
        json.Key("objImage");
        json.String(names.objImage);
    }
    // A delivered picture shows on white.
    json.Key("colour");
    json.BeginArray();
    for (const double c : colour)
        json.Number(names.image == "embedded" ? 1.0 : static_cast<double>(static_cast<float>(c)));
    json.EndArray();
    json.EndObject();
}

void Pinned(JsonWriter& json, bool textured)
{
    struct CornerOf {
        std::array<double, 3> position;
        std::array<double, 2> texel;
    };
    // PinnedTriangle() right-handed, corners in their turning order; v from
    // the top.
    const CornerOf corners[] = {
        {{0.5, 0, -2}, {0.25, 0.125}}, {{1.5, 0, -2}, {0.75, 0.125}}, {{0.5, 1, -2}, {0.25, 0.625}}};
    json.Key("triangle");
    json.BeginObject();
    json.Key("corners");
    json.BeginArray();
    for (const CornerOf& c : corners) {
        json.BeginObject();
        json.Key("position");
        json.BeginArray();
        for (const double v : c.position)
            json.Number(v);
        json.EndArray();
        json.Key("texel");
        json.BeginArray();
        for (const double v : c.texel)
            json.Number(v);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    if (textured) {
        // The texels lie in the top left, top right and bottom left quadrants.
        json.Key("colours");
        json.BeginArray();
        for (const std::size_t quadrant : {0u, 1u, 2u}) {
            json.BeginArray();
            for (const std::uint8_t c : kQuadrants[quadrant])
                json.Number(c / 255.0);
            json.EndArray();
        }
        json.EndArray();
    }
    json.Key("normal");
    json.BeginArray();
    for (const double v : {0.0, 0.0, 1.0})
        json.Number(v);
    json.EndArray();
    json.EndObject();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_interop_files SAMPLE.gmt FOLDER\n";
        return 2;
    }
    const std::string folder = argv[2];
    std::vector<Model> models = {{"triangle", PinnedTriangle(), true},
                                 {"textured", TexturedTriangle(), true, true},
                                 {"partly", PartlyTextured(), false, true, "nowhere.dds"},
                                 {"mixed", MixedGroups()},
                                 {"odd", OddNames()},
                                 {"hostile", HostileNames()},
                                 {"many", ManyGroups()}};
    try {
        std::filesystem::create_directories(folder);
        auto tables = std::make_unique<MeshTables>();
        OutputFile expected(folder + "/expected.json");
        JsonWriter json(expected);
        json.BeginObject();
        json.Key("seed");
        json.Number(static_cast<std::size_t>(kSeed));
        json.Key("models");
        json.BeginArray();
        WriteFile(folder + "/sample.gmt", ReadFile(argv[1]));
        models.insert(models.begin(), {"sample", {}});
        for (const Model& model : models) {
            const std::string gmt = folder + "/" + model.name + ".gmt";
            if (model.name != "sample")
                WriteFile(gmt, BuildGmt(model.gmt));
            if (model.textured)
                WriteFile(folder + "/quadrants.tga", QuadrantPicture());
            // The stand-in an earlier run left for the missing picture, and
            // what was made of it, would be found for it.
            for (const char* extension : {".TGA", ".png"}) {
                if (!model.missing.empty())
                    std::filesystem::remove(folder + "/" +
                                            std::filesystem::path(model.missing).stem().string() + extension);
            }
            Convert(gmt, Format::Obj, *tables, model);
            Convert(gmt, Format::Gltf, *tables, model);

            json.BeginObject();
            json.Key("name");
            json.String(model.name);
            json.Key("obj");
            json.String(model.name + ".obj");
            json.Key("glb");
            json.String(model.name + ".glb");
            json.Key("groups");
            json.BeginArray();
            const std::vector<GroupSpan> spans = GroupSpans(*tables);
            const std::vector<std::string> materials = ObjMaterialNames(*tables);
            const ImageNames objImages(*tables, kObjImageNaming, PictureExtension(PictureKind::Png));
            const ImageNames images(*tables, kGltfImageNaming, PictureExtension(PictureKind::Png));
            RandomGenerator random(kSeed);
            for (std::size_t g = 1; g <= tables->GroupCount; ++g) {
                std::array<double, 3> colour{};
                for (double& c : colour)
                    c = random.Random();
                Names names{materials[g - 1], {}, {}, {}};
                const std::string& texture = tables->GroupTexture[g];
                if (!texture.empty() && model.textured && tables->GroupTextureRecord[g] == model.missing) {
                    // OBJ names the file, which a user may add; glTF names none.
                    names.objImage = objImages.Name(g);
                    StandIn(folder, names.objImage);
                } else if (!texture.empty() && model.textured) {
                    names.image = "embedded";
                    names.imageName = images.File(g);
                    names.objImage = objImages.File(g);
                } else if (!texture.empty()) {
                    names.image = CodePageToUtf8(images.Name(g));
                    names.imageName = names.image;
                    names.objImage = objImages.Name(g);
                    StandIn(folder, names.image);
                    StandIn(folder, names.objImage);
                }
                Group(json, *tables, g, spans[g - 1], names, colour);
            }
            json.EndArray();
            if (model.pinned)
                Pinned(json, model.textured);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
        expected.Commit();
    } catch (const Failure& failure) {
        std::cerr << "make_interop_files: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}
