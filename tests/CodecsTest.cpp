// The number codecs and the LWO2 fields, including the encoder outside the
// normal range of singles (standard round-to-nearest-even).

#include "TestSupport.h"

#include "core/Channels.h"
#include "gmt/GmtNumbers.h"
#include "lwo/LwoFields.h"
#include "lwo/SingleEncoding.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace morvane {
namespace {

using test::ByteVector;
using test::SameBytes;

using Bytes4 = std::array<std::uint8_t, 4>;

// The tests compare these strings rather than the arrays, so that a failed expectation prints its
// bytes in readable hex, in file order.
std::string Show(const Bytes4& b)
{
    // Four pairs of digits, three spaces and the closing zero take 12 characters, so 16 hold them.
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", b[0], b[1], b[2], b[3]);
    return text;
}

// The bits of a single in file order, least significant first.
Bytes4 FileOrder(std::uint32_t bits)
{
    // The single 1.0 has the bits 0x3F800000 and becomes 00 00 80 3F.
    return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
            static_cast<std::uint8_t>((bits >> 16) & 0xFF), static_cast<std::uint8_t>(bits >> 24)};
}

// The single nearest to x as a GMT file holds it, to compare with its bytes.
Bytes4 FloatToBytes(double x)
{
    // SingleFields gives the sign, exponent field and fraction as one 32-bit pattern; FileOrder
    // only splits it. A mismatch in the tests below can therefore come from either step.
    return FileOrder(SingleFields(x));
}

TEST(BytesToWord, Table)
{
    struct Case {
        std::uint8_t lo, hi;
        std::uint16_t expected;
    };
    // The low byte comes first: 0x34, 0x12 is 0x12 * 256 + 0x34 = 0x1234. The rows with two
    // different bytes would fail if the order were swapped.
    const Case cases[] = {
        {0x34, 0x12, 0x1234}, {0xFF, 0xFF, 65535}, {0x00, 0x00, 0},     {0x01, 0x00, 1},
        {0x00, 0x01, 256},    {0xFF, 0x00, 255},   {0x00, 0xFF, 65280}, {0x02, 0x01, 258},
    };
    // The bytes are widened to int for the message, since a stream would print a uint8_t as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(BytesToWord(c.lo, c.hi), c.expected) << int{c.lo} << " " << int{c.hi};
}

TEST(BytesToFloat, Table)
{
    struct Case {
        Bytes4 bytes;
        double expected;
    };
    // One step beyond the largest finite single. The reader treats exponent field 255 like any
    // other field, as (1 + fraction / 2^23) * 2^(255 - 127), so the bytes of an infinity give
    // 2^128 and the fraction 0x400000 gives 1.5 * 2^128.
    const double two128 = std::ldexp(1.0, 128);
    const Case cases[] = {
        {{0x00, 0x00, 0x80, 0x3F}, 1.0},
        {{0x00, 0x00, 0x20, 0xC0}, -2.5},
        {{0xCD, 0xCC, 0xCC, 0x3D}, 0.100000001490116119384765625},
        {{0x01, 0x00, 0x00, 0x00}, 0.0}, // a subnormal
        {{0xFF, 0xFF, 0x7F, 0x80}, 0.0}, // a negative subnormal
        {{0x00, 0x00, 0x00, 0x80}, 0.0}, // negative zero
        {{0x00, 0x00, 0x00, 0x00}, 0.0},
        {{0x00, 0x00, 0x80, 0x7F}, two128},       // the bytes of +infinity
        {{0x00, 0x00, 0x80, 0xFF}, -two128},      // the bytes of -infinity
        {{0x00, 0x00, 0xC0, 0x7F}, 1.5 * two128}, // a not-a-number
        {{0xFF, 0xFF, 0xFF, 0x7F}, (2.0 - std::ldexp(1.0, -23)) * two128},
        {{0x00, 0x00, 0x80, 0x00}, std::ldexp(1.0, -126)}, // the smallest normal
        {{0xFF, 0xFF, 0x7F, 0x7F}, double{std::numeric_limits<float>::max()}},
        {{0x00, 0x00, 0x00, 0x40}, 2.0},
        {{0x00, 0x00, 0x00, 0x41}, 8.0},
    };
    for (const Case& c : cases) {
        const double got = BytesToFloat(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]);
        EXPECT_EQ(got, c.expected) << Show(c.bytes);
        // -0.0 == 0.0 holds, so the comparison above can't tell the zeros apart; only the sign bit
        // shows that a negative zero or subnormal is read as +0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << Show(c.bytes) << ": zero must be +0.0";
        EXPECT_TRUE(std::isfinite(got)) << Show(c.bytes);
    }
}

TEST(BytesToFloat, EveryNormalPatternIsTheSinglesValue)
{
    // For E = 1..254 the result is exactly the value of the single.
    std::mt19937 rng(12345);
    for (std::uint32_t e = 1; e <= 254; ++e) {
        for (int k = 0; k < 200; ++k) {
            // The mask keeps the random sign and fraction and clears the exponent field, which
            // then takes e. With e = 127 the magnitudes lie in [1, 2).
            const std::uint32_t bits = (rng() & 0x807FFFFFu) | (e << 23);
            const Bytes4 b = FileOrder(bits);
            // Widening a float to double is exact, so plain equality is the right test here.
            EXPECT_EQ(BytesToFloat(b[0], b[1], b[2], b[3]), double{std::bit_cast<float>(bits)}) << Show(b);
        }
    }
}

TEST(FloatToBytes, Table)
{
    struct Case {
        double x;
        Bytes4 expected;
    };
    const double two128 = std::ldexp(1.0, 128);
    // Several rows carry a rounding into the exponent. Below 2.0 the singles are 2^-23 apart, so 2
    // - 2^-24 is a tie between 2 - 2^-23, whose fraction is odd, and 2.0, which is even and wins.
    // At the top of the range the same carry turns (2 - 2^-24) * 2^127 into exponent field 255
    // with fraction 0. An input of -0.0 is written without its sign.
    const Case cases[] = {
        {0.1, {0xCD, 0xCC, 0xCC, 0x3D}},
        {-0.0, {0x00, 0x00, 0x00, 0x00}},
        {0.0, {0x00, 0x00, 0x00, 0x00}},
        {1.0, {0x00, 0x00, 0x80, 0x3F}},
        {-2.5, {0x00, 0x00, 0x20, 0xC0}},
        {2.0 - std::ldexp(1.0, -24), {0x00, 0x00, 0x00, 0x40}},
        {1.0 - std::ldexp(1.0, -25), {0x00, 0x00, 0x80, 0x3F}},
        {8.0 - std::ldexp(1.0, -22), {0x00, 0x00, 0x00, 0x41}},
        {(2.0 - std::ldexp(1.0, -24)) * std::ldexp(1.0, 127), {0x00, 0x00, 0x80, 0x7F}},
        // Ties on the fraction go to the even neighbour.
        {1.0 + std::ldexp(1.0, -24), {0x00, 0x00, 0x80, 0x3F}},
        {1.0 + 3 * std::ldexp(1.0, -24), {0x02, 0x00, 0x80, 0x3F}},
        {-(1.0 + 3 * std::ldexp(1.0, -24)), {0x02, 0x00, 0x80, 0xBF}},
        {std::ldexp(1.0, -126), {0x00, 0x00, 0x80, 0x00}},
        {double{std::numeric_limits<float>::max()}, {0xFF, 0xFF, 0x7F, 0x7F}},
        // Exponent field 255 with its fraction, as BytesToFloat makes them.
        {two128, {0x00, 0x00, 0x80, 0x7F}},
        {-two128, {0x00, 0x00, 0x80, 0xFF}},
        {1.5 * two128, {0x00, 0x00, 0xC0, 0x7F}},
        {(2.0 - std::ldexp(1.0, -23)) * two128, {0xFF, 0xFF, 0xFF, 0x7F}},
        {3.1241393, {0xE6, 0xF1, 0x47, 0x40}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(FloatToBytes(c.x)), Show(c.expected)) << "x = " << c.x;
}

TEST(FloatToBytes, RoundTripsEveryExponentField)
{
    std::mt19937 rng(2024);
    std::size_t checked = 0;
    for (std::uint32_t e = 0; e <= 255; ++e) {
        for (std::uint32_t sign = 0; sign <= 1; ++sign) {
            // The ends of the fraction, their neighbours and its top bit alone, which random draws
            // would rarely hit; 1000 random ones follow.
            std::vector<std::uint32_t> fractions = {0, 1, 2, 0x400000, 0x7FFFFE, 0x7FFFFF};
            for (int k = 0; k < 1000; ++k)
                fractions.push_back(rng() & 0x7FFFFFu);
            for (std::uint32_t f : fractions) {
                const Bytes4 b = FileOrder((sign << 31) | (e << 23) | f);
                const Bytes4 back = FloatToBytes(BytesToFloat(b[0], b[1], b[2], b[3]));
                // Exponent field 0 is read as +0.0 whatever its sign and fraction, so it comes
                // back as four zero bytes. Field 255 must survive with its fraction, because the
                // reader makes it a finite double that the writer turns back into the same bits.
                const Bytes4 expected = e == 0 ? Bytes4{0, 0, 0, 0} : b;
                if (back != expected) {
                    ADD_FAILURE() << Show(b) << " came back as " << Show(back);
                    return;
                }
                ++checked;
            }
        }
    }
    // 256 exponent fields, two signs and 6 + 1000 fractions; the count proves that no combination
    // was skipped.
    EXPECT_EQ(checked, 256u * 2 * 1006);
}

TEST(FloatToBytes, MatchesTheStandardConversionInTheNormalRange)
{
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> exponent(-126.0, 127.99);
    for (int k = 0; k < 200000; ++k) {
        // Dropping 12 of the 64 random bits leaves 52, as many as a double's fraction holds, so
        // the sum is exact and stays below 2.
        const double mantissa = 1.0 + static_cast<double>(rng() >> 12) * 0x1.0p-52; // [1, 2)
        // floor gives the exponents -126 to 127 about equal shares. A plain cast cuts toward zero,
        // which would draw 0 twice as often and almost never reach -126.
        double x = std::ldexp(mantissa, static_cast<int>(std::floor(exponent(rng))));
        if (k % 2 == 1)
            x = -x;
        ASSERT_EQ(Show(FloatToBytes(x)), Show(FileOrder(test::StandardSingleBits(x)))) << "x = " << x;
    }
}

// Below the normal range and beyond it, the standard conversion:
// subnormal, zero or infinity, with the sign of x.
TEST(FloatToBytes, OutsideTheRangeIsTheStandardConversion)
{
    const double tiny = std::ldexp(1.0, -149); // the smallest subnormal
    // Magnitudes from 2^128 up to the first one that becomes infinity are left out: there the
    // writer keeps exponent field 255 with a fraction, as the table above shows, while the
    // standard conversion gives infinity.
    const double cases[] = {
        std::ldexp(1.0, -127), // a subnormal, exactly
        std::ldexp(1.5, -140),
        tiny,
        2 * tiny,
        tiny / 2,                                             // tie between 0 and 2^-149: to 0 (even)
        3 * tiny / 2,                                         // tie between 1 and 2 units: to 2
        5 * tiny / 2,                                         // tie between 2 and 3 units: to 2
        tiny / 2 + std::ldexp(1.0, -200),                     // just above the tie: one unit
        std::ldexp(1.0, -126) * (1.0 - std::ldexp(1.0, -25)), // rounds up to the smallest normal
        std::ldexp(1.0, -126) - tiny,                         // the largest subnormal
        1e-40,
        1e-45,
        1e-300,
        std::numeric_limits<double>::denorm_min(),
        (2.0 - std::ldexp(1.0, -24)) * std::ldexp(1.0, 128), // the first magnitude that becomes infinity
        std::ldexp(1.0, 129),
        1e39,
        1e300,
        std::numeric_limits<double>::max(),
    };
    for (double x : cases) {
        for (double signed_x : {x, -x}) {
            EXPECT_EQ(Show(FloatToBytes(signed_x)), Show(FileOrder(test::StandardSingleBits(signed_x))))
                << "x = " << signed_x;
        }
    }
    // The bytes, spelled out for a few.
    EXPECT_EQ(Show(FloatToBytes(tiny)), "01 00 00 00");
    EXPECT_EQ(Show(FloatToBytes(-tiny)), "01 00 00 80");
    EXPECT_EQ(Show(FloatToBytes(tiny / 2)), "00 00 00 00");
    // A nonzero value that rounds to zero keeps its sign, unlike an input of -0.0, which is
    // written as 00 00 00 00.
    EXPECT_EQ(Show(FloatToBytes(-tiny / 2)), "00 00 00 80");
    EXPECT_EQ(Show(FloatToBytes(1e300)), "00 00 80 7F");
    EXPECT_EQ(Show(FloatToBytes(-1e300)), "00 00 80 FF");
}

TEST(FloatToBytes, RandomSubnormalsMatchTheStandardConversion)
{
    std::mt19937_64 rng(7);
    for (int k = 0; k < 100000; ++k) {
        const double mantissa = 1.0 + static_cast<double>(rng() >> 12) * 0x1.0p-52;
        // With -151 and below the value is under half of the smallest subnormal, 2^-149, and
        // rounds to a signed zero; with -150 it rounds up to one unit unless the mantissa is
        // exactly 1, a tie that goes to zero.
        const int e = -127 - static_cast<int>(rng() % 30); // 2^-156 .. 2^-126
        const double x = (k % 2 ? -1.0 : 1.0) * std::ldexp(mantissa, e);
        ASSERT_EQ(Show(FloatToBytes(x)), Show(FileOrder(test::StandardSingleBits(x)))) << "x = " << x;
    }
}

// Each call writes to a fresh channel, so the result holds the bytes of that one emit and no row
// can affect the next.
ByteVector Emitted(const std::function<void(OutputChannel&)>& emit)
{
    MemoryOutput out;
    emit(out);
    return out.Bytes();
}

TEST(LwoFields, WriteFloatBE)
{
    struct Case {
        double x;
        ByteVector expected;
    };
    // The same singles as in the FloatToBytes table with the bytes reversed, most significant
    // first. 179 degrees in radians is about 3.1241393, there E6 F1 47 40 and here 40 47 F1 E6.
    const Case cases[] = {
        {1.0, {0x3F, 0x80, 0x00, 0x00}}, {-2.5, {0xC0, 0x20, 0x00, 0x00}},
        {0.0, {0x00, 0x00, 0x00, 0x00}}, {-0.0, {0x00, 0x00, 0x00, 0x00}},
        {0.1, {0x3D, 0xCC, 0xCC, 0xCD}}, {179.0 * 3.14159265358979323846 / 180.0, {0x40, 0x47, 0xF1, 0xE6}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBytes(Emitted([&](OutputChannel& out) { WriteFloatBE(out, c.x); }), c.expected))
            << "x = " << c.x;
}

TEST(LwoFields, WriteU16BE)
{
    struct Case {
        std::uint32_t v;
        ByteVector expected;
    };
    // 258 is 1 * 256 + 2, so its high byte 01 goes out first. The rows stay within 0 to 65535,
    // what two bytes can hold.
    const Case cases[] = {
        {258, {0x01, 0x02}},   {65279, {0xFE, 0xFF}}, {0, {0x00, 0x00}},
        {65535, {0xFF, 0xFF}}, {256, {0x01, 0x00}},   {255, {0x00, 0xFF}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBytes(Emitted([&](OutputChannel& out) { WriteU16BE(out, c.v); }), c.expected))
            << "v = " << c.v;
}

TEST(LwoFields, WriteU32BE)
{
    struct Case {
        std::uint32_t v;
        ByteVector expected;
    };
    // 65536 needs the upper half of the word, and 0x01020304 has four different bytes, so any
    // wrong order shows.
    const Case cases[] = {
        {12, {0x00, 0x00, 0x00, 0x0C}},         {65536, {0x00, 0x01, 0x00, 0x00}},
        {290, {0x00, 0x00, 0x01, 0x22}},        {0, {0x00, 0x00, 0x00, 0x00}},
        {0x7FFFFFFF, {0x7F, 0xFF, 0xFF, 0xFF}}, {0x01020304, {0x01, 0x02, 0x03, 0x04}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameBytes(Emitted([&](OutputChannel& out) { WriteU32BE(out, c.v); }), c.expected))
            << "v = " << c.v;
}

TEST(LwoFields, WriteTextFieldAndPaddedSize)
{
    const std::string thirtyTwo(32, 'x');
    const std::string thirtyOne(31, 'y');
    struct Case {
        std::string text;
        ByteVector expected;
    };
    // A text gets one closing zero and a second one if the total would be odd: "ab" takes 2 + 2
    // bytes, "abc" 3 + 1. The row with a single zero character is built by count, since a literal
    // would end at that zero and give an empty string; its length is 1, so one closing zero
    // completes it.
    const Case cases[] = {
        {"", {0x00, 0x00}},
        {"a", {0x61, 0x00}},
        {"ab", {0x61, 0x62, 0x00, 0x00}},
        {"abc", {0x61, 0x62, 0x63, 0x00}},
        {"abcd", {0x61, 0x62, 0x63, 0x64, 0x00, 0x00}},
        {std::string(1, '\0'), {0x00, 0x00}},
        {"\xE9t\xE9", {0xE9, 0x74, 0xE9, 0x00}}, // bytes go out unchanged
        {thirtyTwo, test::Bytes().Text(thirtyTwo).Zeros(2)},
        {thirtyOne, test::Bytes().Text(thirtyOne).Zeros(1)},
    };
    for (const Case& c : cases) {
        const ByteVector got = Emitted([&](OutputChannel& out) { WriteTextField(out, c.text); });
        EXPECT_TRUE(SameBytes(got, c.expected)) << "text of length " << c.text.size();
        // PaddedSize must foretell exactly what WriteTextField emits, so it is checked against the
        // written length and not only against the numbers below.
        EXPECT_EQ(PaddedSize(c.text.size()), got.size()) << "text of length " << c.text.size();
    }
    // The length plus one, rounded up to even: 3 gives 4, while 4 gives 5 and then 6.
    const std::size_t padded[][2] = {{0, 2}, {1, 2}, {2, 4}, {3, 4}, {4, 6}, {5, 6}, {31, 32}, {32, 34}};
    for (const auto& p : padded)
        EXPECT_EQ(PaddedSize(p[0]), p[1]) << "length " << p[0];
}

} // namespace
} // namespace morvane
