// The field forms of LWO2: big-endian numbers (reals as the singles of
// lwo/SingleEncoding.h) and zero-terminated, even-padded names. The number
// forms come twice: Store* lays a field out at a place in a record the
// writer builds in the output buffer, Write* puts one field on the channel.
// All are inline because the writer uses them for every value of a model.
#pragma once

#include "core/Channels.h"
#include "lwo/SingleEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// v's low 16 bits, most significant byte first.
inline void StoreU16BE(std::uint8_t* field, std::uint32_t v)
{
    field[0] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
    field[1] = static_cast<std::uint8_t>(v & 0xFFu);
}

inline void StoreU32BE(std::uint8_t* field, std::uint32_t v)
{
    field[0] = static_cast<std::uint8_t>((v >> 24) & 0xFFu);
    field[1] = static_cast<std::uint8_t>((v >> 16) & 0xFFu);
    field[2] = static_cast<std::uint8_t>((v >> 8) & 0xFFu);
    field[3] = static_cast<std::uint8_t>(v & 0xFFu);
}

inline void StoreU64BE(std::uint8_t* field, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        field[i] = static_cast<std::uint8_t>((v >> (56 - 8 * i)) & 0xFFu);
}

// x as the nearest IEEE single (SingleFields), most significant byte first.
inline void StoreFloatBE(std::uint8_t* field, double x)
{
    StoreU32BE(field, SingleFields(x));
}

// Two reals side by side, each as StoreFloatBE puts it.
inline void StoreFloatPairBE(std::uint8_t* field, double first, double second)
{
    StoreU64BE(field, SinglePairFields(first, second));
}

inline void WriteU16BE(OutputChannel& out, std::uint32_t v)
{
    std::array<std::uint8_t, 2> field;
    StoreU16BE(field.data(), v);
    out.Put(field);
}

inline void WriteU32BE(OutputChannel& out, std::uint32_t v)
{
    std::array<std::uint8_t, 4> field;
    StoreU32BE(field.data(), v);
    out.Put(field);
}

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
