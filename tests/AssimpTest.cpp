// Interoperability: the objects we write load in the assimp library with the
// points, faces, surfaces, UV maps and image names we put into them; and the
// OBJ and glTF files of a model load as the same model as its LWO2 object.

#include "TestSupport.h"

#include "conversion/Conversion.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::BuildGmt;
using test::GmtGroup;
using test::GmtModel;
using test::GmtVertex;
using test::TempDir;

struct Surface {
    std::size_t points = 0;
    std::size_t faces = 0;
    bool uv = false;
    std::string image; // the diffuse texture's file name, if any
};

// Converts `gmt` (a file) and loads the object with assimp: one entry per
// material name, with the meshes of that material added up.
std::map<std::string, Surface> Load(const std::string& gmt, unsigned flags, std::size_t* materials = nullptr)
{
    auto tables = std::make_unique<MeshTables>();
    RandomGenerator random(1);
    const ConversionResult result = ConvertFile(gmt, *tables, random);

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(result.output, flags);
    std::map<std::string, Surface> surfaces;
    if (scene == nullptr) {
        ADD_FAILURE() << "assimp refused " << result.output << ": " << importer.GetErrorString();
        return surfaces;
    }
    if (materials != nullptr)
        *materials = scene->mNumMaterials;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* material = scene->mMaterials[i];
        aiString name;
        material->Get(AI_MATKEY_NAME, name);
        Surface& s = surfaces[name.C_Str()];
        aiString path;
        if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS)
            s.image = path.C_Str();
    }
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[i];
        aiString name;
        scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
        Surface& s = surfaces[name.C_Str()];
        s.points += mesh->mNumVertices;
        s.faces += mesh->mNumFaces;
        s.uv = mesh->HasTextureCoords(0) && mesh->mNumUVComponents[0] == 2;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            EXPECT_EQ(mesh->mFaces[f].mNumIndices, 3u);
    }
    return surfaces;
}

TEST(Assimp, LoadsTheSample)
{
    TempDir dir;
    const std::string gmt = dir / "sample.gmt";
    test::WriteFile(gmt, test::ReadFile(MORVANE_SAMPLE_GMT));
    std::size_t materials = 0;
    const auto surfaces = Load(gmt, aiProcess_JoinIdenticalVertices, &materials);
    EXPECT_EQ(materials, 3u);
    ASSERT_EQ(surfaces.size(), 3u);
    ASSERT_TRUE(surfaces.count("body") && surfaces.count("glass") && surfaces.count("wheel"));

    // Five quads a group, four for the wheels; corners that two quads share
    // differ in their texture coordinates.
    const Surface& body = surfaces.at("body");
    EXPECT_EQ(body.points, 18u);
    EXPECT_EQ(body.faces, 10u);
    EXPECT_TRUE(body.uv);
    EXPECT_EQ(body.image, "body_paint.TGA") << "the last usable texture record";

    const Surface& glass = surfaces.at("glass");
    EXPECT_EQ(glass.points, 18u);
    EXPECT_EQ(glass.faces, 10u);
    EXPECT_TRUE(glass.uv);
    // The group has no clip; its surface still names image 2, which assimp
    // reports as out of bounds and replaces with a stand-in of its own.
    EXPECT_EQ(glass.image.find(".TGA"), std::string::npos) << glass.image;

    const Surface& wheel = surfaces.at("wheel");
    EXPECT_EQ(wheel.points, 16u);
    EXPECT_EQ(wheel.faces, 8u) << "the joining triangles are dropped";
    EXPECT_TRUE(wheel.uv);
    EXPECT_EQ(wheel.image, "tyre.TGA");
}

TEST(Assimp, PointsAndUvsArriveUnchanged)
{
    TempDir dir;
    GmtModel m;
    m.origin[1] = 10.0f;
    GmtGroup g;
    g.material = "tri";
    g.vertices = {{1, 2, 3, 0.25f, 0.5f}, {4, 5, 6, 0.75f, 0.125f}, {7, 8, 9, 1.0f, 0.0f}};
    g.strip = {0, 1, 2};
    g.textures = {"tri.dds"};
    m.groups = {g};
    test::WriteFile(dir / "tri.gmt", BuildGmt(m));
    auto tables = std::make_unique<MeshTables>();
    RandomGenerator random(1);
    ConvertFile(dir / "tri.gmt", *tables, random);

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(dir / "tri.lwo", aiProcess_JoinIdenticalVertices);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh* mesh = scene->mMeshes[0];
    ASSERT_EQ(mesh->mNumVertices, 3u);
    ASSERT_EQ(mesh->mNumFaces, 1u);
    // Each written point (with the origin added) is among assimp's vertices;
    // assimp may mirror z into its right-handed system.
    for (const auto& v : g.vertices) {
        bool found = false;
        for (unsigned i = 0; i < 3; ++i) {
            const aiVector3D& p = mesh->mVertices[i];
            if (p.x == v.x && p.y == v.y + 10.0f && std::abs(p.z) == v.z) {
                found = true;
                const aiVector3D& uv = mesh->mTextureCoords[0][i];
                // The UV map holds (u, -v), and assimp hands it out as written.
                EXPECT_EQ(uv.x, v.u);
                EXPECT_EQ(uv.y, -v.v);
            }
        }
        EXPECT_TRUE(found) << v.x << " " << v.y << " " << v.z;
    }
}

// A model with more than 65280 faces, whose "PTAG" holds the
// four-byte index form from polygon 65280 on, loads with every face under
// its surface.
TEST(Assimp, LoadsTheFourByteTagIndices)
{
    TempDir dir;
    GmtGroup many = test::StripGroup(3, "many");
    many.strip.clear();
    for (std::size_t k = 0; k < 65281; ++k) // 65279 faces: polygons 0 to 65278
        many.strip.push_back(static_cast<std::uint16_t>(k % 3));
    GmtGroup late = test::StripGroup(4, "late");
    late.strip.clear();
    for (std::size_t k = 0; k < 258; ++k) // 256 faces: polygons 65279 to 65534
        late.strip.push_back(static_cast<std::uint16_t>(k % 4));
    late.textures = {"late.dds"};
    GmtModel m;
    m.groups = {many, late};
    test::WriteFile(dir / "many.gmt", BuildGmt(m));

    const auto surfaces = Load(dir / "many.gmt", 0);
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces.at("many").faces, 65279u);
    EXPECT_EQ(surfaces.at("late").faces, 256u);
    EXPECT_EQ(surfaces.at("late").image, "late.TGA");
    EXPECT_TRUE(surfaces.at("late").uv);
}

// Name fields that begin with a zero byte but go on, and a texture name of
// zero bytes only. LWO2 strings end at their first zero byte: a name that
// kept the bytes after it made readers misparse everything after it, and
// assimp load nothing. (assimp leaves empty names out of its tag list, so
// it files the faces under surfaces of its own choosing; what counts here is
// that it reads every face.)
TEST(Assimp, LoadsNamesThatBeginWithAZeroByte)
{
    TempDir dir;
    GmtGroup zeroFirst = test::StripGroup(5, std::string("\0abc", 4));
    zeroFirst.textures = {std::string("\0tex.dds", 8)};
    GmtGroup blank = test::StripGroup(4, "blank");
    blank.textures = {std::string(1, '\0')};
    GmtModel m;
    m.groups = {zeroFirst, blank};
    test::WriteFile(dir / "zero.gmt", BuildGmt(m));
    std::size_t faces = 0;
    std::size_t points = 0;
    for (const auto& [name, surface] : Load(dir / "zero.gmt", aiProcess_JoinIdenticalVertices)) {
        faces += surface.faces;
        points += surface.points;
        EXPECT_EQ(surface.image.find(".TGA"), std::string::npos) << "no clip, " << surface.image;
    }
    EXPECT_EQ(faces, 3u + 2u);
    EXPECT_EQ(points, 5u + 4u);
}

TEST(Assimp, LoadsAModelWithoutAnyImage)
{
    TempDir dir;
    GmtModel m;
    m.groups = {test::StripGroup(5, "plain"), test::StripGroup(4, "other")};
    test::WriteFile(dir / "plain.gmt", BuildGmt(m));
    const auto surfaces = Load(dir / "plain.gmt", aiProcess_JoinIdenticalVertices);
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces.at("plain").faces, 3u);
    EXPECT_EQ(surfaces.at("plain").points, 5u);
    EXPECT_EQ(surfaces.at("other").faces, 2u);
    EXPECT_EQ(surfaces.at("other").points, 4u);
}

// A corner as assimp hands it out, whatever the format: right-handed, and v
// counted from the bottom of the image (assimp turns glTF's v round). Texels
// compare modulo 1, as an image repeats.
struct Corner {
    aiVector3D position;
    aiVector3D uv;
};
using Triangle = std::array<Corner, 3>;

struct Material {
    std::vector<Triangle> triangles; // in the order of the file
    std::string image;
    aiColor3D colour;
};

// Text numbers may be read back a unit in the last place off.
bool Near(float a, float b)
{
    return std::abs(a - b) <= 1e-6f * std::max(1.0f, std::abs(a));
}

bool SameTexel(float a, float b)
{
    const float d = std::abs(a - b);
    return std::abs(d - std::round(d)) <= 1e-6f;
}

bool SameCorner(const Corner& a, const Corner& b)
{
    return Near(a.position.x, b.position.x) && Near(a.position.y, b.position.y) &&
           Near(a.position.z, b.position.z) && SameTexel(a.uv.x, b.uv.x) && SameTexel(a.uv.y, b.uv.y);
}

// The same corners in the same turning order, from whichever corner a
// reader starts.
bool SameTriangle(const Triangle& a, const Triangle& b)
{
    for (std::size_t turn = 0; turn < 3; ++turn) {
        if (SameCorner(a[0], b[turn]) && SameCorner(a[1], b[(turn + 1) % 3]) &&
            SameCorner(a[2], b[(turn + 2) % 3]))
            return true;
    }
    return false;
}

std::string Describe(const Triangle& t)
{
    std::ostringstream out;
    for (const Corner& c : t)
        out << "(" << c.position.x << " " << c.position.y << " " << c.position.z << " | " << c.uv.x << " "
            << c.uv.y << ") ";
    return out.str();
}

// Converts the GMT file `gmt` to `format` with seed 1 and loads the result
// with assimp: every material by name, with the triangles of its meshes.
// Materials that assimp makes up for a format are named "DefaultMaterial"
// (OBJ) or "" (glTF) and hold no triangles; the images it makes up for a
// surface without a clip begin with "$", and are left out.
std::map<std::string, Material> Import(const std::string& gmt, Format format)
{
    auto tables = std::make_unique<MeshTables>();
    RandomGenerator random(1);
    const ConversionResult result = ConvertFile(gmt, *tables, random, {.format = format});
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(result.output, 0);
    std::map<std::string, Material> materials;
    if (scene == nullptr) {
        ADD_FAILURE() << "assimp refused " << result.output << ": " << importer.GetErrorString();
        return materials;
    }
    std::vector<Material*> byIndex;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* m = scene->mMaterials[i];
        aiString name;
        m->Get(AI_MATKEY_NAME, name);
        Material& material = materials[name.C_Str()];
        m->Get(AI_MATKEY_COLOR_DIFFUSE, material.colour);
        aiString path;
        if (m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS && path.C_Str()[0] != '$')
            material.image = path.C_Str();
        byIndex.push_back(&material);
    }
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
        const aiMesh* mesh = scene->mMeshes[i];
        Material& material = *byIndex.at(mesh->mMaterialIndex);
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            EXPECT_EQ(face.mNumIndices, 3u);
            Triangle t;
            for (unsigned k = 0; k < 3 && k < face.mNumIndices; ++k) {
                const unsigned v = face.mIndices[k];
                t[k] = {mesh->mVertices[v],
                        mesh->HasTextureCoords(0) ? mesh->mTextureCoords[0][v] : aiVector3D()};
            }
            material.triangles.push_back(t);
        }
    }
    std::erase_if(materials, [](const auto& entry) {
        return (entry.first == "DefaultMaterial" || entry.first.empty()) && entry.second.triangles.empty();
    });
    return materials;
}

// OBJ and glTF give the model that the LWO2 object gives: the same materials
// with the same colours and images, and in each the same triangles, corner
// for corner, going round the same way. Assimp reads a glTF material only
// when a primitive uses it, so there a material without triangles may be
// missing.
::testing::AssertionResult SameModel(const std::map<std::string, Material>& lwo,
                                     const std::map<std::string, Material>& other, Format format)
{
    std::size_t unused = 0;
    for (const auto& [name, expected] : lwo) {
        const auto found = other.find(name);
        if (found == other.end()) {
            if (format == Format::Gltf && expected.triangles.empty()) {
                ++unused;
                continue;
            }
            return ::testing::AssertionFailure() << "no material '" << name << "'";
        }
        const Material& actual = found->second;
        if (actual.image != expected.image)
            return ::testing::AssertionFailure() << name << ": image '" << actual.image << "'";
        if (!Near(actual.colour.r, expected.colour.r) || !Near(actual.colour.g, expected.colour.g) ||
            !Near(actual.colour.b, expected.colour.b))
            return ::testing::AssertionFailure() << name << ": another colour";
        if (actual.triangles.size() != expected.triangles.size())
            return ::testing::AssertionFailure() << name << ": " << actual.triangles.size()
                                                 << " triangles, not " << expected.triangles.size();
        for (std::size_t i = 0; i < expected.triangles.size(); ++i) {
            if (!SameTriangle(expected.triangles[i], actual.triangles[i]))
                return ::testing::AssertionFailure()
                       << name << ", triangle " << i << ": " << Describe(actual.triangles[i]) << "instead of "
                       << Describe(expected.triangles[i]);
        }
    }
    if (other.size() + unused != lwo.size())
        return ::testing::AssertionFailure() << other.size() << " materials, not " << lwo.size() - unused;
    return ::testing::AssertionSuccess();
}

TEST(Formats, ModelsLoadAlikeInEveryFormat)
{
    TempDir dir;
    test::WriteFile(dir / "sample.gmt", test::ReadFile(MORVANE_SAMPLE_GMT));

    test::WriteFile(dir / "mixed.gmt", BuildGmt(test::MixedGroups()));

    for (const char* model : {"sample.gmt", "mixed.gmt"}) {
        const auto lwo = Import(dir / model, Format::Lwo);
        ASSERT_FALSE(lwo.empty()) << model;
        EXPECT_TRUE(SameModel(lwo, Import(dir / model, Format::Obj), Format::Obj)) << model << " as OBJ";
        EXPECT_TRUE(SameModel(lwo, Import(dir / model, Format::Gltf), Format::Gltf)) << model << " as glTF";
    }
}

// One textured triangle through all three formats: each corner in its place
// with its texel, and the face facing the same way.
TEST(Formats, ATexturedTriangleKeepsItsTexelsAndFacesOut)
{
    TempDir dir;
    test::WriteFile(dir / "tri.gmt", BuildGmt(test::PinnedTriangle()));

    // The texels as assimp counts v, from the bottom: 1 - v of the game's.
    const Triangle expected = {Corner{{0.5f, 0, -2}, {0.25f, 0.875f, 0}},
                               Corner{{1.5f, 0, -2}, {0.75f, 0.875f, 0}},
                               Corner{{0.5f, 1, -2}, {0.25f, 0.375f, 0}}};
    for (const Format format : {Format::Lwo, Format::Obj, Format::Gltf}) {
        const auto materials = Import(dir / "tri.gmt", format);
        ASSERT_EQ(materials.count("tri"), 1u);
        const Material& tri = materials.at("tri");
        EXPECT_EQ(tri.image, "tri.TGA");
        ASSERT_EQ(tri.triangles.size(), 1u);
        const Triangle& t = tri.triangles[0];
        EXPECT_TRUE(SameTriangle(t, expected)) << Describe(t);
        const aiVector3D normal = (t[1].position - t[0].position) ^ (t[2].position - t[0].position);
        EXPECT_GT(normal.z, 0.0f) << "format " << static_cast<int>(format);
    }
}

// Names that readers cut at white space, a zero byte and characters beyond
// ASCII: the OBJ names follow the safe rule, the glTF names are UTF-8.
TEST(Formats, OddNamesLoad)
{
    TempDir dir;
    GmtModel m;
    m.groups = {test::StripGroup(3, "two words"), test::StripGroup(3, std::string(1, '\0')),
                test::StripGroup(3, "R\xE4"
                                    "der")};
    m.groups[0].textures = {"my tex.dds"};
    test::WriteFile(dir / "odd.gmt", BuildGmt(m));

    const auto obj = Import(dir / "odd.gmt", Format::Obj);
    EXPECT_EQ(obj.size(), 3u);
    EXPECT_EQ(obj.count("two_words"), 1u);
    EXPECT_EQ(obj.count("_"), 1u);
    EXPECT_EQ(obj.count("R\xC3\xA4"
                        "der"),
              1u);
    if (obj.count("two_words")) {
        EXPECT_EQ(obj.at("two_words").image, "my_tex.TGA");
    }

    const auto gltf = Import(dir / "odd.gmt", Format::Gltf);
    EXPECT_EQ(gltf.count("two words"), 1u);
    EXPECT_EQ(gltf.count("R\xC3\xA4"
                         "der"),
              1u);
    if (gltf.count("two words")) {
        EXPECT_EQ(gltf.at("two words").image, "my%20tex.TGA");
    }
    for (const auto& [name, material] : gltf)
        EXPECT_EQ(material.triangles.size(), 1u) << name;
}

// Names that the name rule would merge, image names that look like options,
// and image names that would leave the object's folder: every format keeps
// the groups apart and names each image as one file beside the object.
TEST(Formats, HostileNamesStayDistinctAndBesideTheObject)
{
    struct Row {
        std::string name;    // the group's, in the model
        std::string texture; // in the model
        std::string objName;
        std::string objImage;  // as the library gives it
        std::string fileImage; // glTF and LWO2
    };
    const Row rows[] = {
        {"my paint", "-bm.dds", "my_paint_2", "./-bm.TGA", "-bm.TGA"},
        {"my_paint", "-x.dds", "my_paint", "./-x.TGA", "-x.TGA"},
        {"my\tpaint", "../../esc/evil.dds", "my_paint_3", "___.._esc_evil.TGA", "___.._esc_evil.TGA"},
        {"abs", "/etc/passwd.dds", "abs", "_etc_passwd.TGA", "_etc_passwd.TGA"},
        {"web", "http://h/x.dds", "web", "http___h_x.TGA", "http___h_x.TGA"},
        {"flat", "a_b.dds", "flat", "a_b.TGA", "a_b.TGA"},
        {"deep", "a\\b.dds", "deep", "a_b_2.TGA", "a_b_2.TGA"},
    };
    TempDir dir;
    GmtModel m;
    for (const Row& row : rows) {
        m.groups.push_back(test::StripGroup(3, row.name));
        m.groups.back().textures = {row.texture};
    }
    test::WriteFile(dir / "hostile.gmt", BuildGmt(m));

    const auto obj = Import(dir / "hostile.gmt", Format::Obj);
    const auto gltf = Import(dir / "hostile.gmt", Format::Gltf);
    const auto lwo = Import(dir / "hostile.gmt", Format::Lwo);
    EXPECT_EQ(obj.size(), std::size(rows));
    for (const Row& row : rows) {
        const auto inObj = obj.find(row.objName);
        ASSERT_NE(inObj, obj.end()) << row.objName;
        EXPECT_EQ(inObj->second.image, row.objImage) << row.objName;
        EXPECT_EQ(inObj->second.triangles.size(), 1u) << row.objName;
        for (const auto* other : {&gltf, &lwo}) {
            const auto found = other->find(row.name);
            ASSERT_NE(found, other->end()) << row.name;
            EXPECT_EQ(found->second.image, row.fileImage) << row.name;
        }
    }
}

} // namespace
} // namespace morvane
