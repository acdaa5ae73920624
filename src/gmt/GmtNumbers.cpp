#include "gmt/GmtNumbers.h"

#include "core/SingleLayout.h"

#include <array>

namespace morvane {

namespace {

using namespace single;

// 2^(E - 127 - 23) for every exponent field E, so that a single's value is
// its 24-bit significand times one entry: one exact multiplication instead
// of a scaling loop or a library call per value.
constexpr std::array<double, kMaxExponentField + 1> kSignificandScale = [] {
    std::array<double, kMaxExponentField + 1> scale{};
    double s = 1.0;
    for (int i = 0; i < kBias + kFractionBits; ++i)
        s /= 2.0;
    for (double& entry : scale) {
        entry = s;
        s *= 2.0;
    }
    return scale;
}();

constexpr std::array<double, 2> kSigns = {1.0, -1.0};

} // namespace

double ArithmeticBytesToFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    const unsigned e = (b3 & 0x7Fu) * 2u + (b2 >> 7);
    if (e == 0)
        return 0.0;
    const std::uint32_t significand = kHiddenBit + (b2 & 0x7Fu) * 65536u + b1 * 256u + b0;
    // Exact: a 24-bit whole number times a power of two from 2^-149 to
    // 2^105 is a normal double, and so is its negation. The sign comes by
    // multiplication, not a branch: the signs of coordinates follow no
    // pattern a branch predictor could learn.
    return static_cast<double>(significand) * kSignificandScale[e] * kSigns[b3 >> 7];
}

} // namespace morvane
