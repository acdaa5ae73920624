/*
 * Writes the JSON part of a glTF file in one forward pass, from the mesh tables and a finished
 * Layout. WriteDocument decides which top-level arrays appear and calls a helper for each. Objects
 * refer to each other by array index only, and the helpers compute these indices separately, so
 * the order in which one emits entries must match the arithmetic of another: accessors with mesh
 * primitives, buffer views with accessors and images, textures with materials. The layout and the
 * pictures must belong together, since picture views pair the offsets of one with the entries of
 * the other.
 */
#include "gltf/GltfDocument.h"

#include "core/CodePage.h"
#include "core/JsonWriter.h"
#include "core/Version.h"
#include "gltf/GltfFormat.h"

#include <array>
#include <cstdint>

namespace morvane::gltf {

namespace {

// The game's colours are plain diffuse colours: no metal, fully opaque.
constexpr double kOpaque = 1.0;
constexpr std::size_t kNoMetal = 0;

// Every primitive has three accessors, in this order.
enum AccessorRole : std::size_t { kPositions, kTexCoords, kIndices, kAccessorsPerPrimitive };

// The buffer views, in buffer order; those of the embedded pictures follow
// them, or stand alone in a model without triangles.
enum View : std::size_t { kPositionsView, kTexCoordsView, kIndicesView, kGeometryViews };

constexpr double kWhite = 1.0;

// The view of picture `entry`, counted from 0 in GroupPictures::pictures. Picture 1 is view 4
// behind the three geometry views, but view 1 when there are no triangles. Buffer emits its views
// by the same rule.
std::size_t ImageView(const Layout& layout, std::size_t entry)
{
    return (layout.primitives.empty() ? 0 : std::size_t{kGeometryViews}) + entry;
}

bool IsUnreserved(std::uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Widening a float to double is exact, so the value handed to the JSON writer is the very single
// the layout holds.
void Vector(JsonWriter& json, const Vector3& v)
{
    json.BeginArray();
    for (const float component : v)
        json.Number(static_cast<double>(component));
    json.EndArray();
}

void Asset(JsonWriter& json)
{
    json.Key("asset");
    json.BeginObject();
    json.Key("generator");
    json.String(kGenerator);
    json.Key("version");
    json.String(kAssetVersion);
    json.EndObject();
}

// An object's name, where it has one.
void Name(JsonWriter& json, std::string_view name)
{
    if (name.empty())
        return;
    json.Key("name");
    json.String(name);
}

// Scene 0 lists node 0, and node 0 shows mesh 0. Without triangles no "meshes" array is written,
// so the node must leave out its "mesh" key or it would point at nothing.
void SceneAndNode(JsonWriter& json, bool hasMesh, std::string_view name)
{
    json.Key("scene");
    json.Number(std::size_t{0});
    json.Key("scenes");
    json.BeginArray();
    json.BeginObject();
    json.Key("nodes");
    json.BeginArray();
    json.Number(std::size_t{0});
    json.EndArray();
    json.EndObject();
    json.EndArray();

    json.Key("nodes");
    json.BeginArray();
    json.BeginObject();
    Name(json, name);
    if (hasMesh) {
        json.Key("mesh");
        json.Number(std::size_t{0});
    }
    json.EndObject();
    json.EndArray();
}

void Mesh(JsonWriter& json, const Layout& layout, std::string_view name)
{
    json.Key("meshes");
    json.BeginArray();
    json.BeginObject();
    Name(json, name);
    json.Key("primitives");
    json.BeginArray();
    for (std::size_t i = 0; i < layout.primitives.size(); ++i) {
        // Accessors writes three entries per primitive in the order of AccessorRole, so primitive
        // 2 has accessors 6, 7 and 8.
        const std::size_t first = i * kAccessorsPerPrimitive;
        json.BeginObject();
        json.Key("attributes");
        json.BeginObject();
        json.Key("POSITION");
        json.Number(first + kPositions);
        json.Key("TEXCOORD_0");
        json.Number(first + kTexCoords);
        json.EndObject();
        json.Key("indices");
        json.Number(first + kIndices);
        json.Key("material");
        // Materials are written for every group, also those without triangles, so the index comes
        // from the 1-based group and not from `i`. If only groups 1 and 3 have triangles, the
        // second primitive uses material 2.
        json.Number(layout.primitives[i].group - 1);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.EndArray();
}

// A material per group; a texture per group with an image file name,
// numbered in group order. Its image is the embedded picture of the group,
// listed once, or else its own image named by URI. Where pictures travel
// with the object, a group whose picture did not come has no texture: the
// file stands alone, and the group keeps its colour.
void Materials(JsonWriter& json, const MeshTables& t, const Layout& layout, const ImageNames& images,
               const GroupPictures* pictures)
{
    const auto pictureOf = [&](std::size_t g) { return pictures != nullptr ? pictures->Of(g) : nullptr; };
    const auto textured = [&](std::size_t g) {
        return !t.GroupTexture[g].empty() && (pictures == nullptr || pictureOf(g) != nullptr);
    };
    json.Key("materials");
    json.BeginArray();
    std::size_t texture = 0;
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        const GroupPicture* embedded = pictureOf(g);
        json.BeginObject();
        json.Key("name");
        json.String(CodePageToUtf8(t.GroupName[g]));
        json.Key("pbrMetallicRoughness");
        json.BeginObject();
        json.Key("baseColorFactor");
        json.BeginArray();
        // The factor multiplies the picture: white shows it as it is.
        for (const float component : layout.colours[g - 1])
            json.Number(embedded != nullptr ? kWhite : static_cast<double>(component));
        json.Number(kOpaque);
        json.EndArray();
        if (textured(g)) {
            json.Key("baseColorTexture");
            json.BeginObject();
            json.Key("index");
            // Counts textured groups only: if groups 1 and 3 of three are textured, they get
            // textures 0 and 1. The second pass below applies the same test in the same order,
            // which keeps these numbers true.
            json.Number(texture++);
            json.EndObject();
        }
        json.Key("metallicFactor");
        json.Number(kNoMetal);
        json.EndObject();
        // An opaque picture needs no key, as OPAQUE is glTF's default alpha mode.
        if (embedded != nullptr && embedded->transparency != Transparency::Opaque) {
            json.Key("alphaMode");
            json.String(embedded->transparency == Transparency::Mask ? "MASK" : "BLEND");
        }
        json.EndObject();
    }
    json.EndArray();
    if (texture == 0)
        return;

    // The images in order of first use, and each texture's source among them.
    constexpr std::size_t kNotListed = kNoPicture;
    std::vector<std::size_t> listedAt(pictures != nullptr ? pictures->pictures.size() : 0, kNotListed);
    // One entry per texture, holding the index of its image.
    std::vector<std::size_t> sources;
    std::vector<std::size_t> imageGroups; // the group whose image each entry is
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        if (!textured(g))
            continue;
        const std::size_t entry = pictureOf(g) != nullptr ? pictures->ofGroup[g - 1] : kNoPicture;
        // The first test must come first, as kNoPicture is no index into `listedAt`. If groups 1,
        // 2 and 3 show pictures 0, 1 and 0, `sources` becomes 0, 1, 0 and `imageGroups` 1, 2.
        // Without embedding, each textured group adds an image of its own, even where names are
        // equal.
        if (entry == kNoPicture || listedAt[entry] == kNotListed) {
            if (entry != kNoPicture)
                listedAt[entry] = imageGroups.size();
            sources.push_back(imageGroups.size());
            imageGroups.push_back(g);
        } else {
            sources.push_back(listedAt[entry]);
        }
    }
    json.Key("textures");
    json.BeginArray();
    for (const std::size_t source : sources) {
        json.BeginObject();
        json.Key("source");
        json.Number(source);
        json.EndObject();
    }
    json.EndArray();
    json.Key("images");
    json.BeginArray();
    for (const std::size_t g : imageGroups) {
        json.BeginObject();
        // Named as the plan names its picture: the file it would be
        // delivered as where it is embedded, else the file its URI names.
        const bool embedded = pictureOf(g) != nullptr;
        Name(json, embedded && !images.File(g).empty() ? images.File(g) : CodePageToUtf8(images.Name(g)));
        if (embedded) {
            json.Key("bufferView");
            // Images stand in order of first use but views in picture order, so the view comes
            // from the picture's entry. If group 1 shows picture 1, image 0 refers to view 4 in a
            // model with triangles.
            json.Number(ImageView(layout, pictures->ofGroup[g - 1]));
            json.Key("mimeType");
            json.String("image/png");
        } else {
            json.Key("uri");
            json.String(ImageUri(images.Name(g)));
        }
        json.EndObject();
    }
    json.EndArray();
}

// The fields every accessor has, inside its object.
void AccessorFields(JsonWriter& json, View view, std::size_t offset, std::size_t componentType,
                    std::size_t count, std::string_view type)
{
    json.Key("bufferView");
    json.Number(std::size_t{view});
    json.Key("byteOffset");
    // Counted from the start of the view, not of the buffer. After a first primitive of 4 points,
    // the second has its positions at 48 and its texture coordinates at 32.
    json.Number(offset);
    json.Key("componentType");
    json.Number(componentType);
    json.Key("count");
    json.Number(count);
    json.Key("type");
    json.String(type);
}

void Accessors(JsonWriter& json, const Layout& layout)
{
    json.Key("accessors");
    json.BeginArray();
    for (const Primitive& p : layout.primitives) {
        json.BeginObject();
        AccessorFields(json, kPositionsView, p.positionsOffset, kFloat, p.span.points, "VEC3");
        // glTF requires bounds on position accessors; the other two kinds go without.
        json.Key("min");
        Vector(json, p.min);
        json.Key("max");
        Vector(json, p.max);
        json.EndObject();

        json.BeginObject();
        AccessorFields(json, kTexCoordsView, p.texCoordsOffset, kFloat, p.span.points, "VEC2");
        json.EndObject();

        json.BeginObject();
        // Three indices per face, so 2 faces count 6. They are counted from the primitive's own
        // first point, matching position and texture coordinate accessors that start there too.
        AccessorFields(json, kIndicesView, p.indicesOffset, kUnsignedShort,
                       kCornersPerTriangle * p.span.faces, "SCALAR");
        json.EndObject();
    }
    json.EndArray();
}

constexpr std::size_t kNoTarget = 0;

// A `stride` of 0 leaves the key out, meaning tightly packed data; glTF allows a stride only on
// views of vertex attributes, so indices and pictures pass 0.
void BufferView(JsonWriter& json, std::size_t offset, std::size_t length, std::size_t stride,
                std::size_t target)
{
    json.BeginObject();
    json.Key("buffer");
    json.Number(std::size_t{0});
    json.Key("byteOffset");
    json.Number(offset);
    json.Key("byteLength");
    json.Number(length);
    if (stride != 0) {
        json.Key("byteStride");
        json.Number(stride);
    }
    if (target != kNoTarget) {
        json.Key("target");
        json.Number(target);
    }
    json.EndObject();
}

// The views must come in the order of View, then the pictures. With 7 points and 3 faces they
// start at 0, 84 and 140, the geometry ends at 158, and a first picture starts at 160.
void Buffer(JsonWriter& json, const Layout& layout, const GroupPictures* pictures)
{
    json.Key("bufferViews");
    json.BeginArray();
    if (!layout.primitives.empty()) {
        BufferView(json, 0, layout.positionsSize, kPositionSize, kArrayBuffer);
        BufferView(json, layout.positionsSize, layout.texCoordsSize, kTexCoordSize, kArrayBuffer);
        BufferView(json, layout.positionsSize + layout.texCoordsSize, layout.indicesSize, 0,
                   kElementArrayBuffer);
    }
    // PlanLayout fills `imageOffsets` only when it is given pictures, so `pictures` is not null
    // inside this loop if the same ones are passed here. The length is that of the PNG alone,
    // without the padding after it.
    for (std::size_t i = 0; i < layout.imageOffsets.size(); ++i)
        BufferView(json, layout.imageOffsets[i], pictures->pictures[i].png->size(), 0, kNoTarget);
    json.EndArray();

    json.Key("buffers");
    json.BeginArray();
    json.BeginObject();
    json.Key("byteLength");
    // The buffer has no URI, which in a .glb means the binary chunk. Without pictures this size is
    // unpadded, so the chunk may be up to three bytes longer, as glTF permits.
    json.Number(layout.BufferSize());
    json.EndObject();
    json.EndArray();
}

} // namespace

std::string ImageUri(std::string_view name)
{
    std::string uri;
    for (const char c : CodePageToUtf8(name)) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (IsUnreserved(byte)) {
            uri.push_back(c);
        } else {
            const std::array<char, 2> digits = HexDigits(byte);
            // Each byte is encoded by itself, so a space becomes %20 and a two-byte character
            // becomes two such triples. A slash or percent sign in the name is encoded too and
            // can't be read as URI syntax.
            uri.push_back('%');
            uri.append(digits.data(), digits.size());
        }
    }
    return uri;
}

// Arrays that would be empty are left out, as glTF asks.
void WriteDocument(const MeshTables& t, const Layout& layout, OutputChannel& out, const ImageNames& images,
                   const GroupPictures* pictures, std::string_view name)
{
    JsonWriter json(out);
    const bool hasMesh = !layout.primitives.empty();
    json.BeginObject();
    Asset(json);
    SceneAndNode(json, hasMesh, name);
    if (hasMesh)
        Mesh(json, layout, name);
    if (t.GroupCount > 0)
        Materials(json, t, layout, images, pictures);
    if (hasMesh)
        Accessors(json, layout);
    // Tested by size rather than by `hasMesh`, because a model without triangles can still carry
    // embedded pictures, whose images need their views.
    if (layout.BufferSize() > 0)
        Buffer(json, layout, pictures);
    json.EndObject();
}

} // namespace morvane::gltf
