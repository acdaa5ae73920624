/*
 * Lays a model out in one pass: header and counts, a record for each group, the vertices and
 * strips, then the materials with their textures. Numbers are little-endian, and the stretches the
 * model has no value for are zeros. A declared count replaces the number written but not the
 * records, which follow the vectors. The file helpers move such bytes to and from disk and throw
 * when they cannot.
 */
#include "GmtBuilder.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace morvane::test {

namespace {

class Writer {
public:
    void Zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    void U16(std::uint16_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void F32(float f)
    {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
    }
    void Name(const std::string& name)
    {
        // A name of 32 bytes or more fills the field with no zero after it; "mat" is followed by
        // 29 zeros.
        const std::size_t n = std::min<std::size_t>(name.size(), 32);
        bytes.insert(bytes.end(), name.begin(), name.begin() + static_cast<long>(n));
        Zeros(32 - n);
    }

    std::vector<std::uint8_t> bytes;
};

template <class T>
std::uint16_t Count(const std::optional<std::uint16_t>& declared, const std::vector<T>& items)
{
    // Without a declared count the size is cut to sixteen bits, so 65536 items would be written as
    // 0.
    return declared ? *declared : static_cast<std::uint16_t>(items.size());
}

} // namespace

std::vector<std::uint8_t> BuildGmt(const GmtModel& model)
{
    Writer w;
    w.Zeros(260);
    for (float o : model.origin)
        w.F32(o);
    w.Zeros(4);

    w.Zeros(8);
    w.U16(Count(model.declaredGroups, model.groups));
    w.Zeros(6);
    w.U16(model.skipCountA);
    w.Zeros(6);
    w.U16(model.skipCountB);
    w.Zeros(30);

    // One record of 64 bytes a group: 8 + 2 + 6 + 2 + 46.
    for (const GmtGroup& g : model.groups) {
        w.Zeros(8);
        w.U16(Count(g.declaredVertices, g.vertices));
        w.Zeros(6);
        w.U16(Count(g.declaredIndices, g.strip));
        w.Zeros(46);
    }
    // With counts of 1 and 2 this is 36 + 32 = 68 zero bytes. The widening to size_t keeps the
    // products out of int arithmetic.
    w.Zeros(36 * std::size_t{model.skipCountA} + 16 * std::size_t{model.skipCountB});

    // A group's strip directly follows its own vertices, before the next group's. A vertex takes
    // 48 bytes: 12 of position, 20 of zeros, 8 of u and v, 8 of zeros.
    for (const GmtGroup& g : model.groups) {
        for (const GmtVertex& v : g.vertices) {
            w.F32(v.x);
            w.F32(v.y);
            w.F32(v.z);
            w.Zeros(20);
            w.F32(v.u);
            w.F32(v.v);
            w.Zeros(8);
        }
        for (std::uint16_t i : g.strip)
            w.U16(i);
    }
    w.Zeros(4);

    for (const GmtGroup& g : model.groups) {
        w.Name(g.material);
        w.Zeros(76);
        w.U16(Count(g.declaredTextures, g.textures));
        w.Zeros(2);
        for (const std::string& t : g.textures) {
            w.Name(t);
            w.Zeros(52);
        }
    }
    // Must stay last, since ReadSize finds the end of the records by taking this size off the
    // total.
    w.bytes.insert(w.bytes.end(), model.trailing.begin(), model.trailing.end());
    return w.bytes;
}

std::size_t ReadSize(const GmtModel& model)
{
    return BuildGmt(model).size() - model.trailing.size();
}

GmtGroup StripGroup(std::size_t vertices, const std::string& material)
{
    GmtGroup g;
    g.material = material;
    for (std::size_t i = 0; i < vertices; ++i) {
        const auto f = static_cast<float>(i);
        // Vertex 2, for example, is at (2, 1, -2) with u 0.25 and v 0.75.
        g.vertices.push_back({f, f * 0.5f, -f, f / 8.0f, 1.0f - f / 8.0f});
        g.strip.push_back(static_cast<std::uint16_t>(i));
    }
    return g;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Stream buffer iterators take the bytes as they are; formatted reading would skip those that
    // look like white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace morvane::test
