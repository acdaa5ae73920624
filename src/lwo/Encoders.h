// The encoder of the reals an LWO2 file holds as IEEE singles. It works on
// sign, exponent and fraction, so it does not depend on the machine's byte
// order or float format.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

using Bytes4 = std::array<std::uint8_t, 4>;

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
