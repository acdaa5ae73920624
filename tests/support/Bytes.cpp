/*
 * Grows one byte vector through chained calls, so the order of the calls is the order of the
 * bytes. The builder's integers and floats go in high byte first; the free functions read them
 * back in either order through at(), which throws when a byte is missing. The dump turns a range
 * of such a vector into text for failure messages.
 */
#include "Bytes.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <sstream>

namespace morvane::test {

Bytes& Bytes::Text(std::string_view s)
{
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
}

Bytes& Bytes::Hex(std::string_view hex)
{
    std::istringstream in{std::string(hex)};
    std::string token;
    // The cast keeps the low byte of a token, so "1FF" adds FF; a token that does not begin as a
    // hex number makes stoul throw.
    while (in >> token)
        bytes_.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return *this;
}

// Bits above the low sixteen are dropped: 0x12345 adds 23 45.
Bytes& Bytes::U16(std::uint32_t v)
{
    bytes_.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return *this;
}

Bytes& Bytes::U32(std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes_.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    return *this;
}

Bytes& Bytes::F32(float f)
{
    return U32(std::bit_cast<std::uint32_t>(f));
}

Bytes& Bytes::Zeros(std::size_t n)
{
    bytes_.insert(bytes_.end(), n, 0);
    return *this;
}

Bytes& Bytes::Append(const ByteVector& more)
{
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
}

std::uint32_t U32At(const ByteVector& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | bytes.at(offset + i);
    return v;
}

std::uint16_t U16At(const ByteVector& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>((bytes.at(offset) << 8) | bytes.at(offset + 1));
}

std::uint32_t U32LEAt(const ByteVector& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    // Counts i from 3 down to 0, so the last byte ends up highest: 01 02 00 00 gives 0x201, 513.
    for (std::size_t i = 4; i-- > 0;)
        v = (v << 8) | bytes.at(offset + i);
    return v;
}

std::string Text(const ByteVector& bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::string HexDump(const ByteVector& bytes, std::size_t offset, std::size_t length)
{
    std::ostringstream out;
    // A range that runs past the vector is cut at its end, which keeps the unchecked bytes[i]
    // below in bounds.
    const std::size_t end = std::min(bytes.size(), offset + length);
    for (std::size_t line = offset; line < end; line += 16) {
        char head[32];
        std::snprintf(head, sizeof head, "%6zu:", line);
        out << head;
        for (std::size_t i = line; i < std::min(end, line + 16); ++i) {
            char byte[8];
            std::snprintf(byte, sizeof byte, " %02X", bytes[i]);
            out << byte;
        }
        out << '\n';
    }
    if (offset >= bytes.size())
        out << "  (nothing at " << offset << ")\n";
    return out.str();
}

} // namespace morvane::test
