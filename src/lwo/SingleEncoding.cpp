#include "lwo/SingleEncoding.h"

#include "core/SingleLayout.h"

#include <bit>
#include <cmath>

namespace morvane {

namespace {

using namespace single;

constexpr int kWholeBits = 64;

// A double's significand, as a whole number, has 53 bits.
constexpr int kSignificandBits = 53;
constexpr double kSignificandUnit = 9007199254740992.0; // 2^53

// Scaled by 2^40, the magnitudes from 2^-16 up to 2^23, where nearly every
// coordinate of a model lies, are whole numbers of 25 to 63 bits.
constexpr int kWindowShift = 40;
constexpr double kWindowScale = 1099511627776.0;      // 2^40
constexpr double kWindowLow = 16777216.0;             // 2^24
constexpr double kWindowHigh = 9223372036854775808.0; // 2^63

// `whole` without its `dropped` (at least 1) lowest bits, rounded to the
// nearest, a tie to the even one; `sticky` is 1 when something below `whole`
// was already lost, which turns a tie into more than half. Adding half a
// unit less one, and one more for an odd kept part or a sticky bit, carries
// exactly when the value rounds up: no branch, as real data rounds up and
// down at random.
std::uint64_t RoundDropping(std::uint64_t whole, int dropped, std::uint64_t sticky)
{
    const std::uint64_t kept = whole >> dropped;
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const std::uint64_t rest = whole & ((half << 1) - 1);
    return kept + ((rest + half - 1 + ((kept & 1u) | sticky)) >> dropped);
}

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

std::uint32_t Fields(bool negative, std::uint32_t e, std::uint32_t f)
{
    return (negative ? kSignBit : 0u) | e << kFractionBits | f;
}

} // namespace

std::uint32_t ArithmeticSingleFields(double x)
{
    if (x == 0.0)
        return 0;
    const bool negative = x < 0.0;
    const double magnitude = std::fabs(x);

    // In the window the top bit of the scaled whole number gives the
    // exponent without a library call; the scaling's lost fraction only
    // matters as a sticky bit. A carry out of the 24 kept bits (from
    // 2 - 2^-24 upwards) is the next power of two, whose fraction is zero.
    const double scaled = magnitude * kWindowScale;
    if (scaled >= kWindowLow && scaled < kWindowHigh) {
        const auto whole = static_cast<std::uint64_t>(scaled);
        const std::uint64_t sticky = static_cast<double>(whole) != scaled ? 1 : 0;
        const int top = kWholeBits - 1 - std::countl_zero(whole);
        const auto kept = RoundDropping(whole, top - kFractionBits, sticky);
        const auto e =
            static_cast<std::uint32_t>(top - kWindowShift + kBias) + static_cast<std::uint32_t>(kept >> 24);
        return Fields(negative, e, static_cast<std::uint32_t>(kept) & kFractionMask);
    }

    // Elsewhere: |x| = m * 2^n with 0.5 <= m < 1, so m * 2^53 is the
    // whole-number significand of x, exactly.
    int n = 0;
    const double m = std::frexp(magnitude, &n);
    const auto kept = RoundDropping(static_cast<std::uint64_t>(m * kSignificandUnit),
                                    kSignificandBits - kFractionBits - 1, 0);
    const int e = n - 1 + kBias + static_cast<int>(kept >> 24);
    if (e > kMaxExponentField)
        return Fields(negative, kMaxExponentField, 0);
    if (e >= 1)
        return Fields(negative, static_cast<std::uint32_t>(e),
                      static_cast<std::uint32_t>(kept) & kFractionMask);

    // Below the normal range: a subnormal is a whole multiple of 2^-149.
    // Rounding can carry into 2^23, which is exactly the smallest normal.
    const std::uint32_t units = RoundHalfEven(std::ldexp(magnitude, 149));
    if (units == kHiddenBit)
        return Fields(negative, 1, 0);
    return Fields(negative, 0, units);
}

} // namespace morvane
