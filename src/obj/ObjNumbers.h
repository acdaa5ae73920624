// The numbers of an OBJ file as text: a single as the shortest decimal that
// reads back as the same single, laid out exactly as std::to_chars lays it
// out, and a whole number. Each writes at `out` (room for kMaxNumberText
// characters) and returns the end of what it wrote.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace morvane {

// "-1.17549435e-38" is the longest a single takes; a whole number takes 10.
inline constexpr std::size_t kMaxNumberText = 16;

namespace decimal {

inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// Two digits at a time, from 00 to 99.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The digits of n: log10 from the bit width (1233 / 4096 is just above
// log10(2)), then one comparison.
inline int DigitCount(std::uint64_t n)
{
    const int guess = static_cast<int>((static_cast<unsigned>(std::bit_width(n | 1)) * 1233u) >> 12);
    return guess + 1 - ((n | 1) < kPowersOfTen[static_cast<std::size_t>(guess)] ? 1 : 0);
}

// The `count` last digits of n, ending at `end`; in the narrowest whole
// type that holds n, as a division by 100 costs less in 32 bits.
template <class Whole> void PutDigits(char* end, Whole n, int count)
{
    for (; count >= 2; count -= 2) {
        end -= 2;
        const Whole rest = n % 100;
        n /= 100;
        std::memcpy(end, kDigitPairs + 2 * rest, 2);
    }
    if (count == 1)
        *--end = static_cast<char>('0' + n % 10);
}

} // namespace decimal

// The same characters as std::to_chars(out, end, x): the fewest digits
// that read back as x, in fixed notation unless scientific ("1e+05") is
// shorter; whole values from 2^24 up with all their digits.
char* PutShortest(char* out, float x);

inline char* PutWhole(char* out, std::uint32_t n)
{
    const int count = decimal::DigitCount(n);
    decimal::PutDigits(out + count, n, count);
    return out + count;
}

} // namespace morvane
