#include "Utils/Codecs.h"

#include <cmath>

namespace morvane {

namespace {

constexpr double kFractionScale = 8388608.0; // 2^23
constexpr int kBias = 127;
constexpr int kMaxExponentField = 255;

// Rounds a non-negative value to the nearest integer, a tie to the even one.
std::uint32_t RoundHalfEven(double t)
{
    const double whole = std::floor(t);
    const double rest = t - whole;
    auto n = static_cast<std::uint32_t>(whole);
    if (rest > 0.5 || (rest == 0.5 && (n & 1u) != 0))
        ++n;
    return n;
}

Bytes4 Pack(bool negative, std::uint32_t e, std::uint32_t f)
{
    return {static_cast<std::uint8_t>(f & 0xFFu), static_cast<std::uint8_t>((f >> 8) & 0xFFu),
            static_cast<std::uint8_t>(((f >> 16) & 0x7Fu) | ((e & 1u) << 7)),
            static_cast<std::uint8_t>((e >> 1) | (negative ? 0x80u : 0u))};
}

} // namespace

std::uint16_t BytesToWord(std::uint8_t lo, std::uint8_t hi)
{
    return static_cast<std::uint16_t>(lo + 256u * hi);
}

double BytesToFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    const int e = (b3 & 0x7F) * 2 + (b2 >> 7);
    if (e == 0)
        return 0.0;
    const std::uint32_t f = (b2 & 0x7Fu) * 65536u + b1 * 256u + b0;
    const double m = 1.0 + f / kFractionScale;
    // Exact: a 24-bit significand scaled by 2^-126..2^128 is a normal double.
    return std::ldexp((b3 & 0x80) ? -m : m, e - kBias);
}

Bytes4 FloatToBytes(double x)
{
    if (x == 0.0)
        return {0, 0, 0, 0};
    const bool negative = x < 0.0;
    int n = 0;
    // frexp gives |x| = m * 2^n with 0.5 <= m < 1; we want 1 <= b < 2.
    const double b = 2.0 * std::frexp(std::fabs(x), &n);
    n -= 1;

    std::uint32_t f = RoundHalfEven((b - 1.0) * kFractionScale);
    if (f == 1u << 23) {
        f = 0;
        ++n;
    }
    const int e = n + kBias;
    if (e > kMaxExponentField)
        return Pack(negative, kMaxExponentField, 0);
    if (e >= 1)
        return Pack(negative, static_cast<std::uint32_t>(e), f);

    // Below the normal range: a subnormal is a whole multiple of 2^-149.
    // Rounding can carry into 2^23, which is exactly the smallest normal.
    const std::uint32_t units = RoundHalfEven(std::ldexp(std::fabs(x), 149));
    if (units == 1u << 23)
        return Pack(negative, 1, 0);
    return Pack(negative, 0, units);
}

} // namespace morvane
