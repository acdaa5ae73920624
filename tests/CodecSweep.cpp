// Proves the codecs' shortcuts through the machine's singles identical to
// their arithmetic references:
//   reading  BytesToFloat against ArithmeticBytesToFloat, for every pattern,
//            alone and in either place of a pair (BytesToFloatPair);
//   writing  SingleFields against ArithmeticSingleFields, for every single
//            plus each origin of a table, since the reader adds the model's
//            origin to every coordinate, and for every value the reader
//            makes, negated, as it stores v (the zeros -0.0); then for
//            random doubles, as the surface colours are; every value also
//            in either place of a pair (SinglePairFields).
//
//   CodecSweep              all 2^32 patterns (minutes, on every core)
//   CodecSweep --stride N   every Nth pattern: CTest runs an odd stride, so
//                           that every bit of the pattern varies
//
// Exits 1 at the first difference, naming the input.

#include "Sweep.h"
#include "gmt/GmtNumbers.h"
#include "lwo/SingleEncoding.h"

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

namespace {

constexpr std::uint64_t kRandomDoubles = std::uint64_t{1} << 28;
// Odd, so that pattern * factor runs through every pattern once.
constexpr std::uint32_t kPartnerFactor = 2654435761u;

// Sums of every single with these stay exact or round with a sticky bit;
// they cancel down to the subnormals, cross the smallest normal and run into
// exponent field 255 and beyond.
const float kOrigins[] = {
    0.0f,      0.125f,       -0.5f,           2.0f,      1.0f,    -1.0f, 1000.5f, -12345.678f, 1e-7f,
    0x1p-126f, -0x1.8p-126f, 0x1.fffffep127f, -0x1p127f, 3.0e38f,
};

using morvane::test::Findings;

void Report(Findings& findings, const char* what, std::uint64_t input, std::uint64_t fast,
            std::uint64_t reference)
{
    findings.Report("%s differs for %016" PRIX64 ": shortcut %016" PRIX64 ", reference %016" PRIX64, what,
                    input, fast, reference);
}

std::uint64_t Bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// The real the writer may be given for a pattern: the single's own value, or
// for exponent field 255 the finite value the reader makes of it.
double SingleValue(std::uint32_t pattern)
{
    if (morvane::single::ExponentField(pattern) == std::uint32_t{morvane::single::kMaxExponentField})
        return morvane::ArithmeticBytesToFloat(
            static_cast<std::uint8_t>(pattern), static_cast<std::uint8_t>(pattern >> 8),
            static_cast<std::uint8_t>(pattern >> 16), static_cast<std::uint8_t>(pattern >> 24));
    return static_cast<double>(std::bit_cast<float>(pattern));
}

// x in either place of a pair beside `other`, given the references' fields
// of both: the reference is the costly part of the sweep.
void CheckPair(double x, std::uint32_t expectedX, double other, std::uint32_t expectedOther,
               Findings& findings)
{
    const std::uint64_t expected = std::uint64_t{expectedX} << 32 | expectedOther;
    const std::uint64_t written = morvane::SinglePairFields(x, other);
    if (written != expected)
        Report(findings, "writing first of a pair", Bits(x), written, expected);
    const std::uint64_t swapped = morvane::SinglePairFields(other, x);
    const std::uint64_t swappedExpected = expected << 32 | expected >> 32;
    if (swapped != swappedExpected)
        Report(findings, "writing second of a pair", Bits(x), swapped, swappedExpected);
}

void CheckPattern(std::uint32_t pattern, Findings& findings)
{
    const auto b0 = static_cast<std::uint8_t>(pattern);
    const auto b1 = static_cast<std::uint8_t>(pattern >> 8);
    const auto b2 = static_cast<std::uint8_t>(pattern >> 16);
    const auto b3 = static_cast<std::uint8_t>(pattern >> 24);
    const std::uint64_t fast = Bits(morvane::BytesToFloat(b0, b1, b2, b3));
    const std::uint64_t reference = Bits(morvane::ArithmeticBytesToFloat(b0, b1, b2, b3));
    if (fast != reference)
        Report(findings, "reading", pattern, fast, reference);
    // The partner runs through every pattern as well, in another order.
    const std::uint32_t partner = pattern * kPartnerFactor;
    const std::uint8_t pairBytes[8] = {b0,
                                       b1,
                                       b2,
                                       b3,
                                       static_cast<std::uint8_t>(partner),
                                       static_cast<std::uint8_t>(partner >> 8),
                                       static_cast<std::uint8_t>(partner >> 16),
                                       static_cast<std::uint8_t>(partner >> 24)};
    const morvane::DoublePair pair = morvane::BytesToFloatPair(pairBytes);
    const std::uint64_t partnerReference =
        Bits(morvane::ArithmeticBytesToFloat(pairBytes[4], pairBytes[5], pairBytes[6], pairBytes[7]));
    if (Bits(pair.first) != reference)
        Report(findings, "reading first of a pair", pattern, Bits(pair.first), reference);
    if (Bits(pair.second) != partnerReference)
        Report(findings, "reading second of a pair", partner, Bits(pair.second), partnerReference);

    const std::uint32_t partnerFields = morvane::ArithmeticSingleFields(pair.second);
    const auto checkWriting = [&](double x) {
        const std::uint32_t written = morvane::SingleFields(x);
        const std::uint32_t expected = morvane::ArithmeticSingleFields(x);
        if (written != expected)
            Report(findings, "writing", Bits(x), written, expected);
        CheckPair(x, expected, pair.second, partnerFields, findings);
    };
    const double value = SingleValue(pattern);
    for (float origin : kOrigins)
        checkWriting(value + static_cast<double>(origin));
    checkWriting(-morvane::BytesToFloat(b0, b1, b2, b3));
}

// Finite doubles of every exponent, from a fixed generator.
void CheckRandomDoubles(std::uint64_t count, std::uint64_t seed, Findings& findings)
{
    std::uint64_t state = seed * 2 + 1;
    for (std::uint64_t i = 0; i < count && findings.Clean(); ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double x = std::bit_cast<double>(state ^ (state >> 29));
        if (!std::isfinite(x))
            continue;
        const std::uint32_t written = morvane::SingleFields(x);
        const std::uint32_t expected = morvane::ArithmeticSingleFields(x);
        if (written != expected)
            Report(findings, "writing", Bits(x), written, expected);
        const auto other = static_cast<double>(i);
        CheckPair(x, expected, other, morvane::ArithmeticSingleFields(other), findings);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<std::uint64_t> stride = morvane::test::SweepStride("CodecSweep", argc, argv);
    if (!stride)
        return 2;

    Findings findings("CodecSweep");
    const unsigned workers = morvane::test::SweepPatterns(
        *stride, findings, [&](std::uint32_t pattern) { CheckPattern(pattern, findings); },
        [&](unsigned worker, unsigned all) {
            CheckRandomDoubles(kRandomDoubles / *stride / all, worker, findings);
        });
    if (!findings.Clean())
        return 1;
    std::printf("CodecSweep: %" PRIu64 " patterns with %zu origins each and %" PRIu64
                " random doubles: shortcuts identical to the references\n",
                (morvane::test::kSinglePatterns + *stride - 1) / *stride, std::size(kOrigins),
                kRandomDoubles / *stride / workers * workers);
    return 0;
}
