// Interoperability: the objects we write load in the assimp library with the
// points, faces, surfaces, UV maps and image names we put into them.

#include "TestSupport.h"

#include "conversion/Conversion.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::BuildGmt;
using test::GmtGroup;
using test::GmtModel;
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

    const Surface& body = surfaces.at("body");
    EXPECT_EQ(body.points, 6u);
    EXPECT_EQ(body.faces, 4u);
    EXPECT_TRUE(body.uv);
    EXPECT_EQ(body.image, "body_paint.TGA") << "the last usable texture record";

    const Surface& glass = surfaces.at("glass");
    EXPECT_EQ(glass.points, 4u);
    EXPECT_EQ(glass.faces, 2u);
    EXPECT_TRUE(glass.uv);
    // The group has no clip; its surface still names image 2, which assimp
    // reports as out of bounds and replaces with a stand-in of its own.
    EXPECT_EQ(glass.image.find(".TGA"), std::string::npos) << glass.image;

    const Surface& wheel = surfaces.at("wheel");
    EXPECT_EQ(wheel.points, 8u);
    EXPECT_EQ(wheel.faces, 4u) << "the joining triangles are dropped";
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

} // namespace
} // namespace morvane
