/*
 * Puts numbers on an output channel most significant byte first, whatever the machine's byte
 * order, and pads text to an even length.
 */
#include "Utils/Emitters.h"

#include "Utils/Codecs.h"

namespace morvane {

void WriteFloatBE(OutputChannel& out, double x)
{
    const Bytes4 b = FloatToBytes(x);
    out.Put(b[3]);
    out.Put(b[2]);
    out.Put(b[1]);
    out.Put(b[0]);
}

void WriteU16BE(OutputChannel& out, std::uint32_t v)
{
    // Higher bits are dropped: 0x12345 is written as 23 45.
    out.Put(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
    out.Put(static_cast<std::uint8_t>(v & 0xFFu));
}

void WriteU32BE(OutputChannel& out, std::uint32_t v)
{
    out.Put(static_cast<std::uint8_t>((v >> 24) & 0xFFu));
    out.Put(static_cast<std::uint8_t>((v >> 16) & 0xFFu));
    out.Put(static_cast<std::uint8_t>((v >> 8) & 0xFFu));
    out.Put(static_cast<std::uint8_t>(v & 0xFFu));
}

void WriteTextField(OutputChannel& out, std::string_view t)
{
    out.Put(t);
    out.Put(0);
    // The zero just put makes an even length odd: "ab" and "abc" both take 4 bytes.
    if (t.size() % 2 == 0)
        out.Put(0);
}

} // namespace morvane
