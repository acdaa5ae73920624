#include "obj/ObjNumbers.h"

// {fmt} is compiled here only, from its headers, so that the Windows build
// needs no library of it. Its public formatter chooses between fixed and
// scientific notation by its own rule (100000 where std::to_chars writes
// 1e+05), so only its shortest digits are taken, from Dragonbox, and laid
// out here; tests/DecimalSweep holds the result to std::to_chars for every
// single.
#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include <cmath>

namespace morvane {

using decimal::DigitCount;
using decimal::kPowersOfTen;
using decimal::PutDigits;

char* PutShortest(char* out, float x)
{
    if (std::signbit(x)) {
        *out++ = '-';
        x = -x;
    }
    if (x == 0.0f) {
        *out++ = '0';
        return out;
    }
    const auto shortest = fmt::detail::dragonbox::to_decimal(x);
    const std::uint32_t digits = shortest.significand;
    const int count = DigitCount(digits);
    const int exponent = shortest.exponent;   // x = digits * 10^exponent
    const int leading = exponent + count - 1; // of the first digit
    const int magnitude = leading < 0 ? -leading : leading;
    const int scientificSize = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int fixedSize = exponent >= 0 ? count + exponent : (leading >= 0 ? count + 1 : 2 - exponent);
    if (fixedSize <= scientificSize) {
        if (exponent >= 0) {
            // A whole value: its exact digits, which from 2^24 up differ
            // from the shortest digits followed by zeros.
            const auto whole = static_cast<std::uint64_t>(x);
            PutDigits(out + fixedSize, whole, fixedSize);
            return out + fixedSize;
        }
        if (leading >= 0) {
            // The point among the digits.
            const int after = -exponent;
            const auto unit = static_cast<std::uint32_t>(kPowersOfTen[static_cast<std::size_t>(after)]);
            PutDigits(out + leading + 1, digits / unit, leading + 1);
            out[leading + 1] = '.';
            PutDigits(out + fixedSize, digits % unit, after);
            return out + fixedSize;
        }
        // 0.000ddd
        out[0] = '0';
        out[1] = '.';
        for (int zero = 0; zero < -leading - 1; ++zero)
            out[2 + zero] = '0';
        PutDigits(out + fixedSize, digits, count);
        return out + fixedSize;
    }
    // d.ddde+XX
    PutDigits(out + count + (count > 1 ? 1 : 0), digits, count);
    char* p = out;
    if (count > 1) {
        p[0] = p[1];
        p[1] = '.';
    }
    p += count + (count > 1 ? 1 : 0);
    *p++ = 'e';
    *p++ = leading < 0 ? '-' : '+';
    const int exponentDigits = magnitude >= 100 ? 3 : 2;
    PutDigits(p + exponentDigits, static_cast<std::uint32_t>(magnitude), exponentDigits);
    return p + exponentDigits;
}

} // namespace morvane
