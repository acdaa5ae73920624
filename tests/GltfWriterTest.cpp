// The binary glTF file: its container lengths, its JSON document and its
// buffer for a small model, the models with nothing to draw, and names as
// UTF-8 text and image URIs.

#include "TestSupport.h"

#include "gltf/GltfDocument.h"
#include "gltf/GltfWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::ByteVector;
using test::GmtModel;
using test::ReadModel;
using test::SameBytes;
using test::SplitGlb;
using test::WriteAs;

constexpr std::uint64_t kSeed = 5;
const std::string kAsset = R"({"asset":{"generator":"Morvane )" MORVANE_VERSION R"(","version":"2.0"})";

// A colour component as the document writes it: the single nearest to the
// draw, as the shortest text that reads back as that single's value.
std::string Component(double draw)
{
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<double>(static_cast<float>(draw))).ptr;
    return std::string(text, end);
}

// Little-endian singles and 16-bit numbers, as the buffer holds them.
class LittleEndian {
public:
    LittleEndian& Singles(std::initializer_list<float> values)
    {
        for (const float v : values)
            Put(std::bit_cast<std::uint32_t>(v), 4);
        return *this;
    }
    LittleEndian& Shorts(std::initializer_list<std::uint16_t> values)
    {
        for (const std::uint16_t v : values)
            Put(v, 2);
        return *this;
    }
    LittleEndian& Zeros(std::size_t n)
    {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    const ByteVector& Get() const { return bytes_; }

private:
    void Put(std::uint32_t v, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    ByteVector bytes_;
};

ByteVector Slice(const ByteVector& bytes, std::size_t offset, std::size_t size)
{
    return ByteVector(bytes.begin() + static_cast<long>(offset),
                      bytes.begin() + static_cast<long>(offset + size));
}

TEST(GltfWriter, TexturedTriangle)
{
    const test::Glb glb = SplitGlb(WriteAs(Format::Gltf, *ReadModel(test::PinnedTriangle()), kSeed).object);
    RandomGenerator random(kSeed);
    const std::string red = Component(random.Random());
    const std::string green = Component(random.Random());
    const std::string blue = Component(random.Random());
    EXPECT_EQ(
        glb.json,
        kAsset +
            R"(,"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"m","mesh":0}],)"
            R"("meshes":[{"name":"m","primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2,"material":0}]}],)"
            R"("materials":[{"name":"tri","pbrMetallicRoughness":{"baseColorFactor":[)" +
            red + "," + green + "," + blue +
            R"(,1],"baseColorTexture":{"index":0},"metallicFactor":0}}],)"
            R"("textures":[{"source":0}],"images":[{"name":"tri.TGA","uri":"tri.TGA"}],)"
            R"("accessors":[)"
            R"({"bufferView":0,"byteOffset":0,"componentType":5126,"count":3,"type":"VEC3","min":[0.5,0,-2],"max":[1.5,1,-2]},)"
            R"({"bufferView":1,"byteOffset":0,"componentType":5126,"count":3,"type":"VEC2"},)"
            R"({"bufferView":2,"byteOffset":0,"componentType":5123,"count":3,"type":"SCALAR"}],)"
            R"("bufferViews":[)"
            R"({"buffer":0,"byteOffset":0,"byteLength":36,"byteStride":12,"target":34962},)"
            R"({"buffer":0,"byteOffset":36,"byteLength":24,"byteStride":8,"target":34962},)"
            R"({"buffer":0,"byteOffset":60,"byteLength":6,"target":34963}],)"
            R"("buffers":[{"byteLength":66}]})");

    // Points mirrored in z; v as the file holds it, from the top of the
    // image; the face's corners counted from the primitive's first point.
    const ByteVector bin = LittleEndian()
                               .Singles({0.5f, 0, -2, 1.5f, 0, -2, 0.5f, 1, -2})
                               .Singles({0.25f, 0.125f, 0.75f, 0.125f, 0.25f, 0.625f})
                               .Shorts({0, 1, 2})
                               .Zeros(2)
                               .Get();
    EXPECT_TRUE(SameBytes(glb.bin, bin));
}

// The bounds are the extremes of the singles the buffer holds, and of equal
// singles the first: reals too small for a single round to a zero of their
// own sign, which decides between +0 and -0.
TEST(GltfWriter, BoundsKeepTheFirstOfEqualSingles)
{
    GmtModel m;
    m.groups = {test::StripGroup(3)};
    const auto tables = ReadModel(m);
    const double tiny = 1e-300;
    tables->Positions[2].x = -tiny; // x: +0, then -0 as a single, then 2
    tables->Positions[1].z = tiny;  // mirrored z: -0 as a single, then +0, then 2
    tables->Positions[2].z = -0.0;
    tables->Positions[3].z = -2.0;
    const test::Glb glb = SplitGlb(WriteAs(Format::Gltf, *tables, kSeed).object);
    EXPECT_NE(glb.json.find(R"("min":[0,0,-0],"max":[2,1,2])"), std::string::npos) << glb.json;
}

// The buffer's points, texture coordinates and triangles are laid out
// several records at once where they fit, so each value must come out the
// same in every place of such a group and in the records left over: z and v
// negated, corners counted from the primitive's first point (here the sixth:
// the first group has points and no triangles, so no primitive) and taken
// the other way round. A real no single stands for (a NaN, which the bounds
// pass over unless it comes first; a v beyond the singles), or a corner
// outside its primitive, must fail in every place.
TEST(GltfWriter, BufferRecordsInEveryPlace)
{
    struct Value {
        double real;
        std::uint32_t fields;
    };
    const std::vector<Value> values = {
        {0.0, 0x00000000},
        {-0.0, 0x80000000},
        {1.5, 0x3FC00000},
        {-2.0, 0xC0000000},
        {0x1p-149, 0x00000001},
        {0x1.8p-149, 0x00000002},
        {0x1.000001p0, 0x3F800000},
        {0x1.000003p0, 0x3F800002},
        {65280.0, 0x477F0000},
        {-1e-300, 0x80000000},
        {0x1.fffffefffffffp127, 0x7F7FFFFF},
    };
    constexpr std::uint32_t kSign = 0x80000000;
    constexpr Word kBase = 5;
    const auto value = [&](std::size_t k) { return values[k % values.size()]; };

    for (Word count = 1; count <= 20; ++count) {
        const auto model = [&] {
            auto t = std::make_unique<MeshTables>();
            t->GroupCount = 2;
            t->GroupName[1] = "points";
            t->GroupName[2] = "strips";
            t->GroupVertexCount[1] = kBase;
            t->GroupVertexCount[2] = count;
            t->VertexTotal = static_cast<Word>(kBase + count);
            t->FaceCount = count;
            for (std::size_t i = 1; i <= kBase; ++i) {
                t->Positions[i] = {};
                t->TexCoords[i] = {};
            }
            for (std::size_t i = 0; i < count; ++i) {
                t->Positions[kBase + i + 1] = {value(5 * i).real, value(5 * i + 1).real,
                                               value(5 * i + 2).real};
                t->TexCoords[kBase + i + 1] = {value(5 * i + 3).real, value(5 * i + 4).real};
                t->Faces[i + 1] = {static_cast<Word>(kBase + i),
                                   static_cast<Word>(kBase + (3 * i + 1) % count),
                                   static_cast<Word>(kBase + (5 * i + 2) % count)};
                t->FaceGroup[i + 1] = 1;
            }
            return t;
        };
        const auto t = model();
        const test::Glb glb = SplitGlb(WriteAs(Format::Gltf, *t, kSeed).object);
        LittleEndian points, texCoords, triangles;
        for (std::size_t i = 0; i < count; ++i) {
            const auto single = [&](std::size_t k, std::uint32_t sign) {
                return std::bit_cast<float>(value(k).fields ^ sign);
            };
            points.Singles({single(5 * i, 0), single(5 * i + 1, 0), single(5 * i + 2, kSign)});
            texCoords.Singles({single(5 * i + 3, 0), single(5 * i + 4, kSign)});
            triangles.Shorts({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>((5 * i + 2) % count),
                              static_cast<std::uint16_t>((3 * i + 1) % count)});
        }
        EXPECT_TRUE(SameBytes(Slice(glb.bin, 0, count * 12), points.Get())) << count << " records";
        EXPECT_TRUE(SameBytes(Slice(glb.bin, count * 12, count * 8), texCoords.Get())) << count << " records";
        EXPECT_TRUE(SameBytes(Slice(glb.bin, count * 20, count * 6), triangles.Get())) << count << " records";

        for (std::size_t place = 0; place < count; ++place) {
            auto undefined = model();
            undefined->Positions[kBase + place + 1].z = std::numeric_limits<double>::quiet_NaN();
            EXPECT_THROW(WriteAs(Format::Gltf, *undefined, kSeed), RangeFailure)
                << count << " records, place " << place;
            auto far = model();
            far->TexCoords[kBase + place + 1].v = 0x1.ffffffp127;
            EXPECT_THROW(WriteAs(Format::Gltf, *far, kSeed), RangeFailure)
                << count << " records, place " << place;
            auto below = model();
            below->Faces[place + 1].b = kBase - 1;
            EXPECT_THROW(WriteAs(Format::Gltf, *below, kSeed), RangeFailure)
                << count << " records, place " << place;
            auto beyond = model();
            beyond->Faces[place + 1].c = static_cast<Word>(kBase + count);
            EXPECT_THROW(WriteAs(Format::Gltf, *beyond, kSeed), RangeFailure)
                << count << " records, place " << place;
        }
    }
}

// glTF allows no empty array and no empty buffer: a model without triangles
// has a node and a scene, its materials, and no mesh, accessor or buffer.
TEST(GltfWriter, ModelsWithoutTrianglesHaveNoMeshAndNoBuffer)
{
    const test::Glb empty = SplitGlb(WriteAs(Format::Gltf, *ReadModel(GmtModel{}), kSeed).object);
    EXPECT_EQ(empty.json, kAsset + R"(,"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"m"}]})");
    EXPECT_TRUE(empty.bin.empty());

    GmtModel flat;
    flat.groups = {test::StripGroup(2, "a"), test::StripGroup(3, "b")};
    flat.groups[1].strip = {1, 1, 2};
    const test::Glb glb = SplitGlb(WriteAs(Format::Gltf, *ReadModel(flat), kSeed).object);
    EXPECT_EQ(glb.json.find("\"meshes\""), std::string::npos);
    EXPECT_EQ(glb.json.find("\"accessors\""), std::string::npos);
    EXPECT_EQ(glb.json.find("\"buffers\""), std::string::npos);
    EXPECT_NE(glb.json.find(R"("materials":[{"name":"a",)"), std::string::npos);
    EXPECT_NE(glb.json.find(R"(,{"name":"b",)"), std::string::npos);
    EXPECT_TRUE(glb.bin.empty());
}

// Names are UTF-8 with JSON's escapes; an image name becomes a URI of one
// segment, whatever bytes it holds.
TEST(GltfWriter, NamesAndImageUris)
{
    GmtModel m;
    m.groups = {test::StripGroup(3, "R\xE4"
                                    "der \"\\\x01"),
                test::StripGroup(3, std::string(1, '\0'))};
    const test::Glb glb = SplitGlb(WriteAs(Format::Gltf, *ReadModel(m), kSeed).object);
    EXPECT_NE(glb.json.find(R"({"name":"R)"
                            "\xC3\xA4"
                            R"(der \"\\\u0001",)"),
              std::string::npos)
        << glb.json;
    EXPECT_NE(glb.json.find(R"({"name":"",)"), std::string::npos)
        << "a name field that begins with a zero byte";

    // The model's name, UTF-8 already, on the node and the mesh; a model
    // from standard input has none, and no empty one either.
    const auto tables = ReadModel(m);
    for (const std::string name : {"caf\xC3\xA9 \"2\"", ""}) {
        MemoryOutput out;
        RandomGenerator random(kSeed);
        WriteGltfFile(*tables, out, random, ImageNames(*tables, kGltfImageNaming), nullptr, name);
        const std::string field = name.empty() ? "" : "\"name\":\"caf\xC3\xA9 \\\"2\\\"\",";
        const std::string json = SplitGlb(out.Bytes()).json;
        EXPECT_NE(json.find(R"("nodes":[{)" + field + R"("mesh":0}])"), std::string::npos) << json;
        EXPECT_NE(json.find(R"("meshes":[{)" + field + R"("primitives":)"), std::string::npos) << json;
    }

    struct Row {
        std::string name;
        std::string uri;
    };
    const Row rows[] = {
        {"paint.TGA", "paint.TGA"},
        {"Tyre-2_a~.TGA", "Tyre-2_a~.TGA"},
        {"my tex.TGA", "my%20tex.TGA"},
        {"../up.TGA", "..%2Fup.TGA"},
        {"c:\\x.TGA", "c%3A%5Cx.TGA"},
        {"100%#?.TGA", "100%25%23%3F.TGA"},
        {std::string(1, '\0') + ".TGA", "%00.TGA"},
        {"\xE9t\xE9.TGA", "%C3%A9t%C3%A9.TGA"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(gltf::ImageUri(row.name), row.uri) << row.name;
}

} // namespace
} // namespace morvane
