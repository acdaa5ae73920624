#include "TestSupport.h"

#include "core/Channels.h"
#include "core/Random.h"
#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "obj/ObjWriter.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

namespace morvane::test {

namespace fs = std::filesystem;

void SetSystemError(int error)
{
#ifdef _WIN32
    ::SetLastError(static_cast<DWORD>(error));
#else
    errno = error;
#endif
}

std::string IoError(int error)
{
    return "I/O error " + std::to_string(error);
}

TempDir::TempDir()
{
    constexpr int kAttempts = 100;
    static std::mt19937_64 names{std::random_device{}()};
    for (int attempt = 0; attempt < kAttempts && path_.empty(); ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "morvane-test-%08llx",
                      static_cast<unsigned long long>(names() >> 32));
        const fs::path folder = fs::temp_directory_path() / name;
        if (fs::create_directory(folder))
            path_ = Utf8FromPath(folder);
    }
    if (path_.empty())
        throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir()
{
    std::error_code error;
    const fs::path folder = PathFromUtf8(path_);
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (!it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(folder, error);
}

std::string TempDir::operator/(std::string_view name) const
{
    return path_ + "/" + std::string(name);
}

std::vector<std::string> TempDir::Names() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(path_)))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

std::string HexDump(const ByteVector& bytes, std::size_t offset, std::size_t length)
{
    std::ostringstream out;
    const std::size_t end = std::min(bytes.size(), offset + length);
    for (std::size_t line = offset; line < end; line += 16) {
        char head[32];
        std::snprintf(head, sizeof head, "%6zu:", line);
        out << head;
        for (std::size_t i = line; i < std::min(end, line + 16); ++i) {
            char byte[8];
            std::snprintf(byte, sizeof byte, " %02X", bytes[i]);
            out << byte;
        }
        out << '\n';
    }
    if (offset >= bytes.size())
        out << "  (nothing at " << offset << ")\n";
    return out.str();
}

::testing::AssertionResult SameBytes(const ByteVector& actual, const ByteVector& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t from = at < 16 ? 0 : (at - 16) / 16 * 16;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " (actual) and " << expected.size()
                                         << " (expected); first difference at offset " << at << "\nactual:\n"
                                         << HexDump(actual, from, 48) << "expected:\n"
                                         << HexDump(expected, from, 48);
}

Bytes& Bytes::Text(std::string_view s)
{
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
}

Bytes& Bytes::Hex(std::string_view hex)
{
    std::istringstream in{std::string(hex)};
    std::string token;
    while (in >> token)
        bytes_.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return *this;
}

Bytes& Bytes::U16(std::uint32_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return *this;
}

Bytes& Bytes::U32(std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes_.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    return *this;
}

Bytes& Bytes::F32(float f)
{
    return U32(std::bit_cast<std::uint32_t>(f));
}

Bytes& Bytes::Zeros(std::size_t n)
{
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
}

Bytes& Bytes::Append(const ByteVector& more)
{
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
}

std::uint32_t U32At(const ByteVector& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | bytes.at(offset + i);
    return v;
}

std::uint16_t U16At(const ByteVector& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>((bytes.at(offset) << 8) | bytes.at(offset + 1));
}

std::uint32_t U32LEAt(const ByteVector& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;)
        v = (v << 8) | bytes.at(offset + i);
    return v;
}

std::string Text(const ByteVector& bytes)
{
    return {bytes.begin(), bytes.end()};
}

Glb SplitGlb(const ByteVector& glb)
{
    Glb parts;
    EXPECT_GE(glb.size(), 20u);
    if (glb.size() < 20)
        return parts;
    EXPECT_EQ(Text(ByteVector(glb.begin(), glb.begin() + 4)), "glTF");
    EXPECT_EQ(U32LEAt(glb, 4), 2u) << "container version";
    EXPECT_EQ(U32LEAt(glb, 8), glb.size()) << "file length";

    // Each chunk: its length, its type, its content; nothing past the file.
    std::size_t at = 12;
    const auto chunk = [&](std::string_view type) {
        const std::size_t length = U32LEAt(glb, at);
        const std::size_t begin = at + 8;
        EXPECT_EQ(
            Text(ByteVector(glb.begin() + static_cast<long>(at + 4), glb.begin() + static_cast<long>(begin))),
            type);
        EXPECT_EQ(length % 4, 0u) << "length of the " << type << " chunk";
        at = std::min(begin + length, glb.size());
        return ByteVector(glb.begin() + static_cast<long>(begin), glb.begin() + static_cast<long>(at));
    };
    parts.json = Text(chunk("JSON"));
    if (at + 8 <= glb.size())
        parts.bin = chunk(std::string_view("BIN\0", 4));
    EXPECT_EQ(at, glb.size()) << "the chunk lengths do not end at the end of the file";

    // The document is padded with spaces after its closing brace.
    const std::size_t end = parts.json.find_last_not_of(' ');
    EXPECT_TRUE(end != std::string::npos && parts.json[end] == '}' && parts.json.size() - end <= 4)
        << "the JSON chunk ends in: " << parts.json.substr(parts.json.size() < 8 ? 0 : parts.json.size() - 8);
    if (end != std::string::npos)
        parts.json.resize(end + 1);
    return parts;
}

std::vector<Chunk> ListChunks(const ByteVector& lwo)
{
    std::vector<Chunk> chunks;
    EXPECT_GE(lwo.size(), 12u);
    if (lwo.size() < 12)
        return chunks;
    EXPECT_EQ(std::string(lwo.begin(), lwo.begin() + 4), "FORM");
    EXPECT_EQ(U32At(lwo, 4), lwo.size() - 8) << "FORM length";
    EXPECT_EQ(std::string(lwo.begin() + 8, lwo.begin() + 12), "LWO2");
    std::size_t at = 12;
    while (at + 8 <= lwo.size()) {
        Chunk c{std::string(lwo.begin() + static_cast<long>(at), lwo.begin() + static_cast<long>(at) + 4), at,
                U32At(lwo, at + 4)};
        chunks.push_back(c);
        at += 8 + c.length + (c.length & 1u);
    }
    EXPECT_EQ(at, lwo.size()) << "the chunk lengths do not end at the end of the file";
    return chunks;
}

std::unique_ptr<MeshTables> ReadModel(const ByteVector& gmt)
{
    auto tables = std::make_unique<MeshTables>();
    MemoryInput in(gmt.data(), gmt.size());
    ReadGmtFile(in, *tables);
    return tables;
}

std::unique_ptr<MeshTables> ReadModel(const GmtModel& model)
{
    return ReadModel(BuildGmt(model));
}

ByteVector WriteObject(const MeshTables& tables, std::uint64_t seed)
{
    MemoryOutput out;
    RandomGenerator random(seed);
    WriteLwoFile(tables, out, random);
    return out.Bytes();
}

ByteVector ConvertInMemory(const GmtModel& model, std::uint64_t seed)
{
    return WriteObject(*ReadModel(model), seed);
}

Written WriteAs(Format format, const MeshTables& tables, std::uint64_t seed, std::string_view library)
{
    MemoryOutput object;
    MemoryOutput materials;
    RandomGenerator random(seed);
    switch (format) {
    case Format::Lwo:
        WriteLwoFile(tables, object, random);
        break;
    case Format::Obj:
        WriteObjFile(tables, object, library);
        WriteMtlFile(tables, materials, random);
        break;
    case Format::Gltf:
        WriteGltfFile(tables, object, random);
        break;
    }
    return {object.Bytes(), materials.Bytes()};
}

std::vector<std::string> OutputNames(const std::string& stem, Format format)
{
    if (format == Format::Obj)
        return {MaterialLibraryPath(stem + ".gmt"), OutputPath(stem + ".gmt", format)};
    return {OutputPath(stem + ".gmt", format)};
}

std::string FormatName(const ::testing::TestParamInfo<Format>& format)
{
    return OutputPath("x.gmt", format.param).substr(2);
}

std::uint32_t StandardSingleBits(double x)
{
    return std::bit_cast<std::uint32_t>(static_cast<float>(x));
}

ByteVector OneBitAlphaDxt1()
{
    const auto u32 = [](ByteVector& out, std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    ByteVector dds{'D', 'D', 'S', ' '};
    u32(dds, 124);        // header size
    u32(dds, 0x00081007); // caps, height, width, pixel format, linear size
    u32(dds, 4);          // height
    u32(dds, 8);          // width
    u32(dds, 16);         // linear size
    dds.resize(76, 0);    // depth, mipmap count, reserved
    u32(dds, 32);         // pixel format size
    u32(dds, 0x4);        // four-character code
    dds.insert(dds.end(), {'D', 'X', 'T', '1'});
    dds.resize(108, 0); // bit count and masks
    u32(dds, 0x1000);   // caps: texture
    dds.resize(128, 0);
    // Colour 0 (blue, 001F) not above colour 1 (red, F800): three colours
    // and transparency. Each row holds the indices 0, 1, 2, 3, the first
    // pixel in the lowest bits.
    dds.insert(dds.end(), {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4});
    // Colour 0 green (07E0) above colour 1 (0000): four opaque colours, all
    // index 0.
    dds.insert(dds.end(), {0xE0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    return dds;
}

} // namespace morvane::test
