// The fields of an IEEE 754 single, as both file formats store it: a sign
// bit, an 8-bit exponent field with bias 127 and a 23-bit fraction, in one
// 32-bit number sign * 2^31 + E * 2^23 + F.
#pragma once

#include <cstdint>

namespace morvane::single {

inline constexpr int kBias = 127;
inline constexpr int kMaxExponentField = 255;
inline constexpr int kFractionBits = 23;
inline constexpr std::uint32_t kHiddenBit = 1u << kFractionBits;
inline constexpr std::uint32_t kFractionMask = kHiddenBit - 1;
inline constexpr std::uint32_t kSignBit = 1u << 31;

constexpr std::uint32_t ExponentField(std::uint32_t fields)
{
    return (fields >> kFractionBits) & std::uint32_t{kMaxExponentField};
}

// Exponent field 1 to 254: neither zero nor subnormal, infinity or
// not-a-number, so the single's value is (1 + F / 2^23) * 2^(E - 127).
// Adding 1 to E (its carry out of 255 lands in the sign) leaves a bit above
// E's lowest set exactly then: one addition and one test, as the codecs ask
// this of every value of a model.
constexpr bool IsOrdinary(std::uint32_t fields)
{
    constexpr std::uint32_t kExponentAboveLowest =
        (std::uint32_t{kMaxExponentField} << kFractionBits) & ~kHiddenBit;
    return ((fields + kHiddenBit) & kExponentAboveLowest) != 0;
}

} // namespace morvane::single
