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

inline constexpr std::uint32_t kExponentMask = std::uint32_t{kMaxExponentField} << kFractionBits;

// Exponent field 255: infinity or not-a-number to the machine, a finite
// value to the codecs. One mask and one test, as the codecs ask this of
// every value of a model.
constexpr bool HasTopExponent(std::uint32_t fields)
{
    return (fields & kExponentMask) == kExponentMask;
}

} // namespace morvane::single
