/*
 * Gives tests temporary folders, byte comparisons with dumps, and conversions that run in memory.
 * A model goes from built bytes through the reader into tables, and from there through the writer
 * of the chosen format into a buffer, with the random generator started from the caller's seed on
 * every call. Small image files are assembled by hand at the end, so tests need no files of their
 * own for them.
 */
#include "TestSupport.h"

#include "core/Channels.h"
#include "core/Random.h"
#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "lwo/SurfaceChunks.h"
#include "obj/ObjWriter.h"
#include "system/Utf8Paths.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>
#ifdef _WIN32
#include <windows.h>
#endif

namespace morvane::test {

namespace fs = std::filesystem;

// Sets the error the system keeps for the calling thread. Later system or library calls may
// overwrite it, so set it right before the code that reads it.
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
    // Static, so all folders of the process draw from one sequence and it is seeded once.
    static std::mt19937_64 names{std::random_device{}()};
    for (int attempt = 0; attempt < kAttempts && path_.empty(); ++attempt) {
        char name[32];
        // The shift leaves 32 bits, which fit the eight hex digits; the name is 21 characters,
        // well within the buffer.
        std::snprintf(name, sizeof name, "morvane-test-%08llx",
                      static_cast<unsigned long long>(names() >> 32));
        const fs::path folder = fs::temp_directory_path() / name;
        // Gives false when the folder already exists, and the loop then tries another name. Other
        // errors throw at once instead of using up the attempts.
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
    // Gives the owner full access again, as a test may have taken it away and remove_all would
    // then fail. A folder is changed before the increment enters it. Links are passed over,
    // because setting permissions would follow them to a target that may lie outside this folder.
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

std::vector<std::string> TempDir::Names(std::string_view below) const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathFromUtf8(below.empty() ? path_ : *this / below)))
        names.push_back(Utf8FromPath(entry.path().filename()));
    // Directory order is unspecified, so sorting is what lets callers compare the list with a
    // fixed one. Folders are listed too, but not what is in them.
    std::sort(names.begin(), names.end());
    return names;
}

::testing::AssertionResult SameBytes(const ByteVector& actual, const ByteVector& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    // When one side is the start of the other, this stops at the shorter size: 20 bytes against 24
    // report offset 20, and both dumps begin at 0.
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    const std::size_t from = at < 16 ? 0 : (at - 16) / 16 * 16;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " (actual) and " << expected.size()
                                         << " (expected); first difference at offset " << at << "\nactual:\n"
                                         << HexDump(actual, from, 48) << "expected:\n"
                                         << HexDump(expected, from, 48);
}

Glb SplitGlb(const ByteVector& glb)
{
    Glb file = WalkGlb(glb);
    // An EXPECT records the failure and goes on, so the caller still receives whatever was read
    // before the fault.
    EXPECT_EQ(file.fault, "");
    return file;
}

std::vector<Chunk> ListChunks(const ByteVector& lwo)
{
    LwoForm form = WalkLwo(lwo);
    EXPECT_EQ(form.fault, "");
    // A member of a local is not moved implicitly on return; without the move the list would be
    // copied.
    return std::move(form.chunks);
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
    WriteLwoFile(tables, out, random, ImageNames(tables, kClipNaming));
    return out.Bytes();
}

ByteVector ConvertInMemory(const GmtModel& model, std::uint64_t seed)
{
    return WriteObject(*ReadModel(model), seed);
}

Written WriteAs(Format format, const MeshTables& tables, std::uint64_t seed, std::string_view stem)
{
    MemoryOutput object;
    MemoryOutput materials;
    RandomGenerator random(seed);
    const ImageNames names(tables, TraitsOf(format).imageNaming);
    // Obj alone fills the second buffer, and its object file is given the stem's .mtl name,
    // "car.mtl" for "car". For the other formats the materials come back as empty as they were
    // created.
    switch (format) {
    case Format::Lwo:
        WriteLwoFile(tables, object, random, names);
        break;
    case Format::Obj:
        WriteObjFile(tables, object, std::string(stem) + ".mtl");
        WriteMtlFile(tables, materials, random, names);
        break;
    case Format::Gltf:
        WriteGltfFile(tables, object, random, names, nullptr, stem);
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
    // Drops the "x." in front, since GoogleTest accepts no dot in the name of a parameterised
    // test.
    return OutputPath("x.gmt", format.param).substr(2);
}

std::uint32_t StandardSingleBits(double x)
{
    // The cast rounds to a single first; comparing bits then also tells 0 from -0, which compare
    // equal as floats.
    return std::bit_cast<std::uint32_t>(static_cast<float>(x));
}

// Builds 144 bytes: a header of 128 and two blocks of 8, for 8 by 4 pixels. The resizes go to
// absolute offsets, filling skipped fields with zeros, so the order of the steps decides where
// each value lands.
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

// Gives 30 bytes, a header of 18 and four pixels of three. Pixels are stored blue first, so pure
// red is 00 00 FF. The high bytes of width and height stay zero from the initial fill.
ByteVector SolidTga(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    constexpr std::uint8_t kUncompressedTrueColour = 2;
    constexpr std::uint8_t kSide = 2;
    constexpr std::uint8_t kBitsPerPixel = 24;
    ByteVector tga(18, 0);
    tga[2] = kUncompressedTrueColour;
    tga[12] = kSide; // width, then height, little-endian
    tga[14] = kSide;
    tga[16] = kBitsPerPixel;
    for (int pixel = 0; pixel < kSide * kSide; ++pixel) {
        tga.push_back(blue);
        tga.push_back(green);
        tga.push_back(red);
    }
    return tga;
}

} // namespace morvane::test
