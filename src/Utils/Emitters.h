// Writers of the LWO2 field forms: big-endian numbers and zero-terminated,
// even-padded names.
#pragma once

#include "platform/Channels.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// x as a big-endian IEEE single (FloatToBytes, most significant byte first).
void WriteFloatBE(OutputChannel& out, double x);
void WriteU16BE(OutputChannel& out, std::uint32_t v);
void WriteU32BE(OutputChannel& out, std::uint32_t v);
// The bytes of t, a zero byte, and a second one when t's length is even.
void WriteTextField(OutputChannel& out, std::string_view t);

// Bytes WriteTextField takes for a text of this length: the smallest even
// number above it.
constexpr std::size_t PaddedSize(std::size_t length)
{
    return length % 2 == 0 ? length + 2 : length + 1;
}

} // namespace morvane
