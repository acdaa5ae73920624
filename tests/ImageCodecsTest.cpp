// The picture codecs against an independent tool: ImageMagick's convert
// makes each fixture from pixels written here and decodes it as the
// reference; our decoders must give the same pixels (DXT blocks within a
// small tolerance), and refuse what is cut short, hostile or too large.

#include "TestSupport.h"

#include "image/ImageDecoding.h"
#include "image/ImageEncoding.h"
#include "image/PictureHeader.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    // stb_image gives 8 bits a channel of 16: the high byte, which is
    // ImageMagick's reading of these pixels too.
    {"PngSixteenBitsAChannel", "-depth 16", "a.png", Alpha::Blend, 0},
    {"PngInterlaced", "-interlace PNG", "a.png", Alpha::Blend, 0},
    {"Bmp24", "-alpha off -type TrueColor", "a.bmp", Alpha::Opaque, 0},
    {"Bmp32", "-define bmp:format=bmp4", "a.bmp", Alpha::Blend, 0},
    {"TgaRle32TopFirst", "-compress RLE -orient TopLeft", "a.tga", Alpha::Blend, 0},
    {"TgaRle24TopFirst", "-alpha off -compress RLE -orient TopLeft", "a.tga", Alpha::Opaque, 0},
    {"TgaRaw24BottomFirst", "-alpha off -flip -orient BottomLeft -compress None", "a.tga", Alpha::Opaque, 0,
     true},
    {"TgaRaw32BottomFirst", "-flip -orient BottomLeft -compress None", "a.tga", Alpha::Blend, 0, true},
    {"TgaRaw32TopFirst", "-orient TopLeft -compress None", "a.tga", Alpha::Blend, 0},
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

// A PNG file may split its image data into chunks of any length, none
// included: an empty one before the data, as a fuzzer made it, reads as the
// same pixels, and the sanitizer builds see stb_image copy nothing from it.
TEST(Decoding, PngWithAnEmptyImageDataChunk)
{
    TempDir dir;
    const ByteVector pixels = MakeFixture(dir, Pixels(Alpha::Blend), "", "a.png");
    const ByteVector png = ReadFile(dir / "a.png");
    const std::string_view idat = "IDAT";
    const auto type = std::search(png.begin(), png.end(), idat.begin(), idat.end());
    ASSERT_NE(type, png.end());
    // Length 0, its type, and the CRC-32 of "IDAT".
    const ByteVector empty{0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    ByteVector split(png.begin(), type - 4);
    split.insert(split.end(), empty.begin(), empty.end());
    split.insert(split.end(), type - 4, png.end());
    EXPECT_TRUE(test::SameBytes(DecodeImage(split).rgba, pixels));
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

std::string FailureOf(const ByteVector& bytes, const ImageLimit& limit = kImageLimit)
{
    return FailureMessage<ImageFailure>([&] { DecodeImage(bytes, limit); });
}

// The rows of a 24-bit BMP file that ImageMagick wrote, bottom up, put top
// down as a negative height says: the same picture.
ByteVector TopDown(const ByteVector& bmp)
{
    const std::size_t rowsAt = bmp[10] | bmp[11] << 8;
    const std::size_t rowSize = (kWidth * 3 + 3) / 4 * 4;
    ByteVector turned(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(rowsAt));
    for (std::size_t y = kHeight; y-- > 0;) {
        const auto row = bmp.begin() + static_cast<std::ptrdiff_t>(rowsAt + y * rowSize);
        turned.insert(turned.end(), row, row + static_cast<std::ptrdiff_t>(rowSize));
    }
    const std::int32_t height = -static_cast<std::int32_t>(kHeight);
    for (int i = 0; i < 4; ++i)
        turned[22 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(static_cast<std::uint32_t>(height) >> (8 * i));
    return turned;
}

TEST(DecodingBmp, TopDownRowsAreReadAsImageMagickReadsThem)
{
    TempDir dir;
    MakeFixture(dir, Pixels(Alpha::Opaque), "-alpha off -type TrueColor", "a.bmp");
    WriteFile(dir / "top-down.bmp", TopDown(ReadFile(dir / "a.bmp")));
    RunConvert(std::string(MORVANE_CONVERT) + " '" + dir / "top-down.bmp" + "' -depth 8 rgba:'" +
               dir / "back.rgba" + "'");
    ASSERT_TRUE(test::SameBytes(ReadFile(dir / "back.rgba"), Pixels(Alpha::Opaque)));
    EXPECT_TRUE(test::SameBytes(DecodeImage(ReadFile(dir / "top-down.bmp")).rgba, Pixels(Alpha::Opaque)));
}

// The kinds of file, each as ImageMagick writes it, whole: every shorter
// length must be refused, never filled in.
struct Kind {
    const char* name;
    const char* options;
    const char* file;
};

const Kind kKinds[] = {
    {"DdsDxt5", "-define dds:compression=dxt5 -define dds:mipmaps=0", "a.dds"},
    {"DdsUncompressed", "-define dds:compression=none -define dds:mipmaps=0", "a.dds"},
    {"Png", "", "a.png"},
    {"TgaRunLength", "-compress RLE", "a.tga"},
    {"TgaPlain", "-compress None", "a.tga"},
    {"Bmp", "", "a.bmp"},
};

// Every length short of the whole file is refused, or decodes to exactly
// the whole file's pixels (a PNG file cut within its end chunk, after every
// pixel); never a picture with something else in place of what is
// missing, and never a read past the end, which the sanitizer builds would
// stop.
TEST(DecodingFailures, EveryCutIsRefusedOrWhole)
{
    TempDir dir;
    for (const Kind& kind : kKinds) {
        MakeFixture(dir, Pixels(Alpha::Blend), kind.options, kind.file);
        const ByteVector whole = ReadFile(dir / kind.file);
        const Image image = DecodeImage(whole);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const ByteVector cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            try {
                EXPECT_TRUE(test::SameBytes(DecodeImage(cut).rgba, image.rgba))
                    << kind.name << " cut to " << length;
            } catch (const ImageFailure&) {
            }
        }
        // A plain TGA file of 64 x 64 pixels that holds 8 rows.
        if (std::string(kind.name) == "TgaPlain") {
            MakeFixture(dir, Pixels(Alpha::Blend), "-resize 64x64! -compress None", "big.tga");
            const ByteVector big = ReadFile(dir / "big.tga");
            EXPECT_EQ(FailureOf(ByteVector(big.begin(), big.begin() + 18 + 8 * 64 * 4)),
                      "damaged or cut short");
        }
    }
}

#ifdef __GLIBC__
// Decodes and encodes every kind twice, once with fresh heap memory full of
// one byte and once of another (glibc's M_PERTURB): no output may change,
// whatever the memory held before.
TEST(Decoding, NothingDependsOnUninitialisedMemory)
{
    TempDir dir;
    for (const Kind& kind : kKinds) {
        MakeFixture(dir, Pixels(Alpha::Mask), kind.options, kind.file);
        const ByteVector file = ReadFile(dir / kind.file);
        std::vector<ByteVector> outputs[2];
        for (int round = 0; round < 2; ++round) {
            mallopt(M_PERTURB, round == 0 ? 0x5A : 0xA5);
            const Image image = DecodeImage(file);
            outputs[round] = {image.rgba, EncodePng(image), EncodeTga(image)};
            mallopt(M_PERTURB, 0);
        }
        for (std::size_t i = 0; i < outputs[0].size(); ++i)
            EXPECT_TRUE(test::SameBytes(outputs[1][i], outputs[0][i])) << kind.name << " output " << i;
    }
}
#endif

TEST(DecodingFailures, SaysWhy)
{
    TempDir dir;
    MakeFixture(dir, Pixels(Alpha::Opaque), "-define dds:compression=dxt1", "a.dds");
    const ByteVector dds = ReadFile(dir / "a.dds");
    ByteVector unknownKind = dds;
    std::copy_n("ATI2", 4, unknownKind.begin() + 84);
    ByteVector noSize = dds;
    std::fill_n(noSize.begin() + 12, 8, 0);
    MakeFixture(dir, Pixels(Alpha::Opaque), "-type palette -compress RLE", "rle.bmp");
    ASSERT_EQ(ReadFile(dir / "rle.bmp")[30], 1) << "run-length encoded, 8 bits a pixel";

    EXPECT_EQ(FailureOf(ByteVector{'h', 'e', 'l', 'l', 'o'}), "not a DDS, TGA, BMP or PNG image");
    EXPECT_EQ(FailureOf(unknownKind),
              "a kind of DDS that is not read (only DXT1, DXT3, DXT5, 24- and 32-bit)");
    EXPECT_EQ(FailureOf(ReadFile(dir / "rle.bmp")), "a kind of BMP that is not read (only uncompressed)");
    EXPECT_EQ(FailureOf(noSize), "damaged or cut short");
    EXPECT_EQ(FailureOf(ByteVector(dds.begin(), dds.end() - 1)), "damaged or cut short");
    // The size is refused from the header, before any pixel memory is taken.
    EXPECT_EQ(FailureOf(dds, {12, 12}), "more than 12 pixels a side");
    MakeFixture(dir, Pixels(Alpha::Opaque), "", "a.png");
    EXPECT_EQ(FailureOf(ReadFile(dir / "a.png"), {16, 9}), "larger than 9 x 9 pixels");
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

// Headers that claim sizes, as a hostile file would: each kind is checked
// from its header alone, and the most bytes a file of the picture can take,
// which is all a reader reads of it, follows from the header.
struct ClaimCase {
    const char* name;
    std::uint32_t width;
    std::uint32_t height;
    const char* failure; // or "" for a picture within the limit
};

const ClaimCase kClaims[] = {
    {"GameSize", 2048, 2048, ""},
    {"LongAndNarrow", 8192, 2048, ""},
    {"OneTooWide", 8193, 4, "more than 8192 pixels a side"},
    {"OneTooHigh", 4, 8193, "more than 8192 pixels a side"},
    {"OnePixelTooMany", 4097, 4096, "larger than 4096 x 4096 pixels"},
    {"Huge", 16384, 16384, "more than 8192 pixels a side"},
};

// The header of each kind of file, as ImageMagick writes it for a picture
// of kWidth x kHeight, claiming `width` x `height`.
ByteVector Claiming(const ByteVector& file, const std::string& kind, std::uint32_t width,
                    std::uint32_t height)
{
    ByteVector header = file;
    const auto put = [&](std::size_t at, std::uint32_t value, int size, bool bigEndian) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            header[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
        }
    };
    if (kind == "a.dds") {
        put(12, height, 4, false);
        put(16, width, 4, false);
    } else if (kind == "a.png") {
        put(16, width, 4, true); // the header's CRC is not checked
        put(20, height, 4, true);
    } else if (kind == "a.bmp") {
        put(18, width, 4, false);
        put(22, height, 4, false);
    } else {
        put(12, width, 2, false);
        put(14, height, 2, false);
    }
    return header;
}

TEST(DecodingFailures, PicturesBeyondTheLimitAreRefusedFromTheirHeader)
{
    TempDir dir;
    for (const Kind& kind : kKinds) {
        MakeFixture(dir, Pixels(Alpha::Blend), kind.options, kind.file);
        const ByteVector file = ReadFile(dir / kind.file);
        for (const ClaimCase& claim : kClaims) {
            const ByteVector header = Claiming(file, kind.file, claim.width, claim.height);
            const auto first =
                std::span<const std::uint8_t>(header).first(std::min(header.size(), kPictureHeaderBytes));
            const std::string failure = FailureMessage<ImageFailure>([&] {
                const PictureHeader inspected = InspectPicture(first);
                EXPECT_EQ(inspected.width, claim.width) << kind.name << " " << claim.name;
                EXPECT_EQ(inspected.height, claim.height) << kind.name << " " << claim.name;
                // Pixels of four bytes, and a little more for a PNG file's
                // other chunks and a TGA file's packets.
                const std::uint64_t pixels = std::uint64_t{claim.width} * claim.height;
                EXPECT_LE(inspected.largestFile, pixels * 5 + (std::uint64_t{5} << 20))
                    << kind.name << " " << claim.name;
                EXPECT_GE(inspected.largestFile, inspected.smallestFile) << kind.name << " " << claim.name;
            });
            EXPECT_EQ(failure, claim.failure) << kind.name << " " << claim.name;
        }
    }
    // A megabyte of PNG that claims 16384 x 16384 pixels costs no more.
    MakeFixture(dir, Pixels(Alpha::Blend), "", "a.png");
    ByteVector claims = Claiming(ReadFile(dir / "a.png"), "a.png", 16384, 16384);
    claims.resize(1 << 20);
    EXPECT_EQ(FailureOf(claims), "more than 8192 pixels a side");
}

} // namespace
} // namespace morvane
