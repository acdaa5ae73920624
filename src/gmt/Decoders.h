// Decoders of the numbers a GMT file holds: little-endian 16-bit words and
// IEEE singles, which we hold as words and doubles. The single's decoder
// works on sign, exponent and fraction, so it does not depend on the
// machine's byte order or float format.
#pragma once

#include <cstdint>

namespace morvane {

// lo + 256 * hi.
std::uint16_t BytesToWord(std::uint8_t lo, std::uint8_t hi);

// The single whose bytes stand in file order, least significant first.
// Exponent field 0 (zero and subnormals) gives +0.0; exponent field 255 is not
// special: it gives the finite +-(1 + F / 2^23) * 2^128.
double BytesToFloat(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);

} // namespace morvane
