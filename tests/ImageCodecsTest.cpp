// The picture codecs against an independent tool: ImageMagick's convert
// makes each fixture from pixels written here and decodes it as the
// reference; our decoders must give the same pixels (DXT blocks within a
// small tolerance), and refuse what is cut short, hostile or too large.

#include "TestSupport.h"

#include "image/ImageDecoding.h"
#include "image/ImageEncoding.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace morvane {
namespace {

using test::ByteVector;
using test::FailureMessage;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Sides that are not a multiple of the 4 x 4 DXT block, and a first row
// unlike the last, so that a picture upside down shows.
constexpr std::uint32_t kWidth = 13;
constexpr std::uint32_t kHeight = 7;

enum class Alpha { Opaque, Mask, Blend };

// Colours that change along both axes, with the alpha asked for.
ByteVector Pixels(Alpha alpha)
{
    ByteVector rgba;
    for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 19));
            rgba.push_back(static_cast<std::uint8_t>(y * 36));
            rgba.push_back(static_cast<std::uint8_t>(255 - x * 9 - y * 11));
            switch (alpha) {
            case Alpha::Opaque:
                rgba.push_back(255);
                break;
            case Alpha::Mask:
                rgba.push_back((x + y) % 3 == 0 ? 0 : 255);
                break;
            case Alpha::Blend:
                rgba.push_back(static_cast<std::uint8_t>(40 + x * 15));
                break;
            }
        }
    }
    return rgba;
}

void RunConvert(const std::string& command)
{
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Writes the pixels, lets convert make `name` from them with `options`, and
// returns convert's own reading of that file.
ByteVector MakeFixture(const TempDir& dir, const ByteVector& rgba, const std::string& options,
                       const std::string& name)
{
    WriteFile(dir / "source.rgba", rgba);
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    RunConvert(std::string(MORVANE_CONVERT) + " -size " + size + " -depth 8 rgba:'" + dir / "source.rgba" +
               "' " + options + " '" + dir / name + "'");
    RunConvert(std::string(MORVANE_CONVERT) + " '" + dir / name + "' -depth 8 rgba:'" +
               dir / "reference.rgba" + "'");
    return ReadFile(dir / "reference.rgba");
}

int LargestDifference(const ByteVector& a, const ByteVector& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
    return largest;
}

struct DecodeCase {
    const char* name;
    const char* options; // convert's, for writing the file
    const char* file;
    Alpha alpha;
    int tolerance; // per channel: DXT decoders round the blended colours differently
    // ImageMagick 6 reads and writes a TGA file's rows top first whatever
    // origin the file declares: a bottom-up file is made by turning the
    // picture over first, and is checked against the pixels it was made of.
    bool checkedAgainstSource = false;
};

const DecodeCase kDecodeCases[] = {
    {"PngWithAlpha", "", "a.png", Alpha::Blend, 0},
    {"PngOpaque", "-alpha off", "a.png", Alpha::Opaque, 0},
    {"Bmp24", "-alpha off -type TrueColor", "a.bmp", Alpha::Opaque, 0},
    {"Bmp32", "-define bmp:format=bmp4", "a.bmp", Alpha::Blend, 0},
    {"TgaRle32TopFirst", "-compress RLE -orient TopLeft", "a.tga", Alpha::Blend, 0},
    {"TgaRle24TopFirst", "-alpha off -compress RLE -orient TopLeft", "a.tga", Alpha::Opaque, 0},
    {"TgaRaw24BottomFirst", "-alpha off -flip -orient BottomLeft -compress None", "a.tga", Alpha::Opaque, 0,
     true},
    {"TgaRaw32BottomFirst", "-flip -orient BottomLeft -compress None", "a.tga", Alpha::Blend, 0, true},
    {"DdsDxt1", "-alpha off -define dds:compression=dxt1 -define dds:mipmaps=3", "a.dds", Alpha::Opaque, 8},
    {"DdsDxt3", "-define dds:compression=dxt3", "a.dds", Alpha::Blend, 8},
    {"DdsDxt5", "-define dds:compression=dxt5 -define dds:mipmaps=2", "a.dds", Alpha::Blend, 8},
    {"DdsUncompressed24", "-alpha off -define dds:compression=none", "a.dds", Alpha::Opaque, 0},
    {"DdsUncompressed32", "-define dds:compression=none -define dds:mipmaps=2", "a.dds", Alpha::Blend, 0},
};

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesThePixelsImageMagickReads)
{
    const DecodeCase& c = GetParam();
    TempDir dir;
    const ByteVector decodedByImageMagick = MakeFixture(dir, Pixels(c.alpha), c.options, c.file);
    const ByteVector reference = c.checkedAgainstSource ? Pixels(c.alpha) : decodedByImageMagick;
    const Image image = DecodeImage(ReadFile(dir / c.file));
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    ASSERT_EQ(image.rgba.size(), reference.size());
    if (c.tolerance == 0)
        EXPECT_TRUE(test::SameBytes(image.rgba, reference));
    else
        EXPECT_LE(LargestDifference(image.rgba, reference), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, Decoding, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ImageMagick writes no DXT1 block with 1-bit alpha, but reads one.
TEST(DecodingDxt1, OneBitAlphaIsTransparentBlack)
{
    TempDir dir;
    WriteFile(dir / "a.dds", test::OneBitAlphaDxt1());
    RunConvert(std::string(MORVANE_CONVERT) + " '" + dir / "a.dds" + "' -depth 8 rgba:'" + dir / "back.rgba" +
               "'");
    const Image image = DecodeImage(test::OneBitAlphaDxt1());
    ASSERT_EQ(image.width, 8u);
    ASSERT_EQ(image.height, 4u);
    EXPECT_LE(LargestDifference(image.rgba, ReadFile(dir / "back.rgba")), 8);
    // Pixel 3 of the first row: transparent black.
    EXPECT_EQ(ByteVector(image.rgba.begin() + 12, image.rgba.begin() + 16), (ByteVector{0, 0, 0, 0}));
    EXPECT_EQ(TransparencyOf(image), Transparency::Mask);
}

TEST(Transparency, TellsOpaqueCutOutAndBlended)
{
    for (const auto& [alpha, expected] :
         {std::pair{Alpha::Opaque, Transparency::Opaque}, std::pair{Alpha::Mask, Transparency::Mask},
          std::pair{Alpha::Blend, Transparency::Blend}}) {
        const Image image{kWidth, kHeight, Pixels(alpha)};
        EXPECT_EQ(TransparencyOf(image), expected);
    }
}

// What we write, convert reads back as the very pixels; an opaque picture
// loses only its alpha channel.
TEST(Encoding, PngAndTgaReadBackAsThePixels)
{
    TempDir dir;
    for (const Alpha alpha : {Alpha::Opaque, Alpha::Blend}) {
        const Image image{kWidth, kHeight, Pixels(alpha)};
        WriteFile(dir / "out.png", EncodePng(image));
        WriteFile(dir / "out.tga", EncodeTga(image));
        for (const char* file : {"out.png", "out.tga"}) {
            RunConvert(std::string(MORVANE_CONVERT) + " '" + dir / file + "' -depth 8 rgba:'" +
                       dir / "back.rgba" + "'");
            EXPECT_TRUE(test::SameBytes(ReadFile(dir / "back.rgba"), image.rgba)) << file;
            // And so do our own decoders.
            EXPECT_TRUE(test::SameBytes(DecodeImage(ReadFile(dir / file)).rgba, image.rgba)) << file;
        }
        const ByteVector tga = ReadFile(dir / "out.tga");
        EXPECT_EQ(tga[2], 10) << "run-length encoded true colour";
        EXPECT_EQ(tga[16], alpha == Alpha::Opaque ? 24 : 32) << "bits per pixel";
    }
}

// The TGA files are cut into packets exactly as stb_image_write cut them,
// which wrote them before: every delivered file stays the same byte for
// byte. Rows longer than a packet, runs and stretches of every length, and
// pixels that repeat one or two places on.
ByteVector StbImageWriteTga(const Image& image)
{
    const bool opaque = TransparencyOf(image) == Transparency::Opaque;
    const std::size_t channels = opaque ? 3 : 4;
    ByteVector pixels;
    for (std::size_t y = image.height; y-- > 0;) {
        for (std::size_t x = 0; x < image.width; ++x) {
            const auto pixel = image.rgba.begin() + static_cast<std::ptrdiff_t>((y * image.width + x) * 4);
            pixels.insert(pixels.end(), pixel, pixel + static_cast<std::ptrdiff_t>(channels));
        }
    }
    ByteVector file;
    stbi_write_tga_with_rle = 1;
    stbi_write_tga_to_func(
        [](void* context, void* data, int size) {
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            static_cast<ByteVector*>(context)->insert(static_cast<ByteVector*>(context)->end(), bytes,
                                                      bytes + size);
        },
        &file, static_cast<int>(image.width), static_cast<int>(image.height), static_cast<int>(channels),
        pixels.data());
    file[17] |= 0x20; // top row first, as ours says
    return file;
}

TEST(Encoding, TgaFilesAreCutAsStbImageWriteCutThem)
{
    const std::uint32_t width = 300;
    const std::vector<std::vector<std::uint32_t>> rows = {
        std::vector<std::uint32_t>(width, 7), // one run over three packets
        [] {
            std::vector<std::uint32_t> r;
            for (std::uint32_t x = 0; x < width; ++x)
                r.push_back(x % 2);
            return r;
        }(),
        [] {
            std::vector<std::uint32_t> r;
            for (std::uint32_t x = 0; x < width; ++x)
                r.push_back(x % 3 == 0);
            return r;
        }(),
        [] {
            std::vector<std::uint32_t> r;
            for (std::uint32_t x = 0; x < width; ++x)
                r.push_back(x * 7919 % 13);
            return r;
        }(),
        [] {
            std::vector<std::uint32_t> r;
            for (std::uint32_t x = 0; x < width; ++x)
                r.push_back(x);
            return r;
        }(),
        [] {
            std::vector<std::uint32_t> r;
            for (std::uint32_t x = 0; x < width; ++x)
                r.push_back(x / 5 % 2 + x / 37);
            return r;
        }(),
    };
    for (const Alpha alpha : {Alpha::Opaque, Alpha::Blend}) {
        Image image{width, static_cast<std::uint32_t>(rows.size()), {}};
        for (const auto& row : rows) {
            for (const std::uint32_t colour : row) {
                image.rgba.insert(
                    image.rgba.end(),
                    {static_cast<std::uint8_t>(colour * 40), static_cast<std::uint8_t>(colour),
                     static_cast<std::uint8_t>(colour >> 8),
                     static_cast<std::uint8_t>(alpha == Alpha::Opaque ? 255 : 100 + colour % 2)});
            }
        }
        EXPECT_TRUE(test::SameBytes(EncodeTga(image), StbImageWriteTga(image)));
        for (const Alpha fixture : {Alpha::Opaque, Alpha::Mask, Alpha::Blend}) {
            const Image small{kWidth, kHeight, Pixels(fixture)};
            EXPECT_TRUE(test::SameBytes(EncodeTga(small), StbImageWriteTga(small)));
        }
    }
}

std::string FailureOf(const ByteVector& bytes, std::uint32_t maxSide = kMaxImageSide)
{
    return FailureMessage<ImageFailure>([&] { DecodeImage(bytes, maxSide); });
}

// Every length short of the whole file is refused, or gives the whole
// picture (stb_image fills what is missing of a BMP, TGA or PNG file);
// never a read past the end, which the sanitizer builds would stop.
TEST(DecodingFailures, EveryCutIsRefusedOrWhole)
{
    TempDir dir;
    for (const char* options : {"-define dds:compression=dxt5 -define dds:mipmaps=0 a.dds",
                                "-define dds:compression=none -define dds:mipmaps=0 a.dds", "a.png",
                                "-compress RLE a.tga", "a.bmp"}) {
        const std::string command = options;
        const std::string file = command.substr(command.rfind(' ') + 1);
        MakeFixture(dir, Pixels(Alpha::Blend), command.substr(0, command.rfind(' ') + 1), file);
        const ByteVector whole = ReadFile(dir / file);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const ByteVector cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            try {
                const Image image = DecodeImage(cut);
                EXPECT_NE(file, "a.dds") << "cut to " << length;
                EXPECT_EQ(image.rgba.size(), std::size_t{image.width} * image.height * 4);
            } catch (const ImageFailure&) {
            }
        }
    }
}

TEST(DecodingFailures, SaysWhy)
{
    TempDir dir;
    MakeFixture(dir, Pixels(Alpha::Opaque), "-define dds:compression=dxt1", "a.dds");
    const ByteVector dds = ReadFile(dir / "a.dds");
    ByteVector unknownKind = dds;
    std::copy_n("ATI2", 4, unknownKind.begin() + 84);
    ByteVector noSize = dds;
    std::fill_n(noSize.begin() + 12, 8, 0);

    EXPECT_EQ(FailureOf(ByteVector{'h', 'e', 'l', 'l', 'o'}), "not a DDS, TGA, BMP or PNG image");
    EXPECT_EQ(FailureOf(unknownKind),
              "a kind of DDS that is not read (only DXT1, DXT3, DXT5, 24- and 32-bit)");
    EXPECT_EQ(FailureOf(noSize), "damaged or cut short");
    EXPECT_EQ(FailureOf(ByteVector(dds.begin(), dds.end() - 1)), "damaged or cut short");
    // The size is refused from the header, before any pixel memory is taken.
    EXPECT_EQ(FailureOf(dds, 12), "larger than 12 x 12 pixels");
    MakeFixture(dir, Pixels(Alpha::Opaque), "", "a.png");
    EXPECT_EQ(FailureOf(ReadFile(dir / "a.png"), 6), "larger than 6 x 6 pixels");
    // Image data that claims 1.4 GB in a file of a few hundred bytes is
    // refused before any room is made for it.
    ByteVector hugeChunk = ReadFile(dir / "a.png");
    const std::string_view idat = "IDAT";
    const auto type = std::search(hugeChunk.begin(), hugeChunk.end(), idat.begin(), idat.end());
    ASSERT_NE(type, hugeChunk.end());
    const std::uint8_t claimed[] = {0x54, 0x70, 0x00, 0x2E};
    std::copy(std::begin(claimed), std::end(claimed), type - 4);
    EXPECT_EQ(FailureOf(hugeChunk), "damaged or cut short");
}

// Headers that promise one pixel too many, as a hostile file would.
TEST(DecodingFailures, TheLimitIs16384PixelsASide)
{
    TempDir dir;
    MakeFixture(dir, Pixels(Alpha::Opaque), "-define dds:compression=dxt1", "a.dds");
    MakeFixture(dir, Pixels(Alpha::Opaque), "", "a.png");
    ByteVector dds = ReadFile(dir / "a.dds");
    dds[16] = 0x01; // width, little-endian: 16385
    dds[17] = 0x40;
    ByteVector png = ReadFile(dir / "a.png");
    png[16 + 2] = 0x40; // the header's width, big-endian: 16385 (its checksum is not checked)
    png[16 + 3] = 0x01;
    for (const ByteVector& bytes : {dds, png})
        EXPECT_EQ(FailureOf(bytes), "larger than 16384 x 16384 pixels");
}

} // namespace
} // namespace morvane
