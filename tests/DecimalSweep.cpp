// Proves OBJ's decimals identical to std::to_chars: every one of the 2^32
// patterns that is a finite single, written by PutShortest and by
// std::to_chars, must give the same characters; and PutWhole every
// corner number an OBJ face can hold, to 65536.
//
//   DecimalSweep              every single (minutes, on every core)
//   DecimalSweep --stride N   every Nth pattern: CTest runs an odd stride
//
// Exits 1 at the first difference, naming the pattern.

#include "Sweep.h"
#include "obj/ObjNumbers.h"

#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr std::uint32_t kMostCorners = 65536;

using morvane::test::Findings;

void Report(Findings& findings, const char* what, std::uint64_t input, std::string_view got,
            std::string_view expected)
{
    findings.Report("%s differs for %08" PRIX64 ": \"%.*s\", std::to_chars \"%.*s\"", what, input,
                    static_cast<int>(got.size()), got.data(), static_cast<int>(expected.size()),
                    expected.data());
}

void CheckSingle(std::uint32_t pattern, Findings& findings)
{
    const float x = std::bit_cast<float>(pattern);
    if (!std::isfinite(x))
        return;
    char expected[64];
    const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, x).ptr;
    char got[64];
    const char* gotEnd = morvane::PutShortest(got, x);
    const std::string_view a(got, static_cast<std::size_t>(gotEnd - got));
    const std::string_view b(expected, static_cast<std::size_t>(expectedEnd - expected));
    if (a != b || a.size() > morvane::kMaxNumberText)
        Report(findings, "a single", pattern, a, b);
}

void CheckWhole(std::uint32_t n, Findings& findings)
{
    char expected[16];
    const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, n).ptr;
    char got[16];
    const char* gotEnd = morvane::PutWhole(got, n);
    const std::string_view a(got, static_cast<std::size_t>(gotEnd - got));
    const std::string_view b(expected, static_cast<std::size_t>(expectedEnd - expected));
    if (a != b)
        Report(findings, "a whole number", n, a, b);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<std::uint64_t> stride = morvane::test::SweepStride("DecimalSweep", argc, argv);
    if (!stride)
        return 2;

    Findings findings("DecimalSweep");
    for (std::uint32_t n = 0; n <= kMostCorners; ++n)
        CheckWhole(n, findings);
    CheckWhole(UINT32_MAX, findings);
    morvane::test::SweepPatterns(
        *stride, findings, [&](std::uint32_t pattern) { CheckSingle(pattern, findings); },
        [](unsigned, unsigned) {});
    if (!findings.Clean())
        return 1;
    std::printf("DecimalSweep: %" PRIu64 " patterns and the whole numbers to %" PRIu32
                ": identical to std::to_chars\n",
                (morvane::test::kSinglePatterns + *stride - 1) / *stride, kMostCorners);
    return 0;
}
