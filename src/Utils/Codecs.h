// Conversions between the numbers of the two file formats and our values.
// GMT stores little-endian 16-bit words and singles; we hold words and
// doubles. The float codecs work on sign, exponent and fraction, so they do
// not depend on the machine's byte order or float format.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

using Bytes4 = std::array<std::uint8_t, 4>;

// lo + 256 * hi.
std::uint16_t BytesToWord(std::uint8_t lo, std::uint8_t hi);

// The single whose bytes stand in file order, least significant first.
// Exponent field 0 (zero and subnormals) gives +0.0; exponent field 255 is not
// special: it gives the finite +-(1 + F / 2^23) * 2^128.
double BytesToFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

// The bytes of the single nearest to x (ties to even), least significant
// first. Magnitudes from 2^128 below (2 - 2^-24) * 2^128 keep exponent field
// 255 with their rounded fraction, so BytesToFloat round-trips every pattern
// with exponent 1..255; beyond that the result is infinity, below the normal
// range a subnormal or zero, each with the sign of x. Zero, -0.0 included,
// gives four zero bytes.
Bytes4 FloatToBytes(double x);

// The same single as one number, sign * 2^31 + E * 2^23 + F: the fields
// whole, for writers that lay the bytes out in another order.
std::uint32_t SingleFields(double x);

} // namespace morvane
