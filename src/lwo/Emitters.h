// Writers of the LWO2 field forms: big-endian numbers and zero-terminated,
// even-padded names. The number writers are inline because the writer calls
// them for every value of a model.
#pragma once

#include "core/Channels.h"
#include "lwo/Encoders.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

inline void WriteU16BE(OutputChannel& out, std::uint32_t v)
{
    out.Put(std::array<std::uint8_t, 2>{static_cast<std::uint8_t>((v >> 8) & 0xFFu),
                                        static_cast<std::uint8_t>(v & 0xFFu)});
}

inline void WriteU32BE(OutputChannel& out, std::uint32_t v)
{
    out.Put(Bytes4{static_cast<std::uint8_t>((v >> 24) & 0xFFu), static_cast<std::uint8_t>((v >> 16) & 0xFFu),
                   static_cast<std::uint8_t>((v >> 8) & 0xFFu), static_cast<std::uint8_t>(v & 0xFFu)});
}

// x as a big-endian IEEE single (FloatToBytes, most significant byte first).
inline void WriteFloatBE(OutputChannel& out, double x)
{
    WriteU32BE(out, SingleFields(x));
}

// The bytes of t, a zero byte, and a second one when t's length is even.
void WriteTextField(OutputChannel& out, std::string_view t);

// Bytes WriteTextField takes for a text of this length: the smallest even
// number above it.
constexpr std::size_t PaddedSize(std::size_t length)
{
    return length % 2 == 0 ? length + 2 : length + 1;
}

} // namespace morvane
