// The fields of an IEEE 754 single, as both file formats store it: a sign
// bit, an 8-bit exponent field with bias 127 and a 23-bit fraction.
#pragma once

#include <cstdint>

namespace morvane::single {

inline constexpr int kBias = 127;
inline constexpr int kMaxExponentField = 255;
inline constexpr int kFractionBits = 23;
inline constexpr std::uint32_t kHiddenBit = 1u << kFractionBits;
inline constexpr std::uint32_t kFractionMask = kHiddenBit - 1;

} // namespace morvane::single
