// The numbers of the picture files' headers, at a byte offset the caller
// has checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace morvane {

inline std::uint32_t LittleEndian16At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8;
}

inline std::uint32_t LittleEndian32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // The low half comes first: bytes 78 56 34 12 give 0x5678 | 0x1234 << 16, or 0x12345678.
    return LittleEndian16At(bytes, at) | LittleEndian16At(bytes, at + 2) << 16;
}

inline std::uint32_t BigEndian32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Widened before shifting: a plain byte would become a signed int, and 0x80 << 24 would reach
    // its sign bit.
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

inline bool HasTextAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text)
{
    // Subtracts only once `at` is known to be within the size, so the difference cannot wrap.
    if (bytes.size() < at || bytes.size() - at < text.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, the PNG signature's 0x89 would compare as -119, not 137, without
        // the cast.
        if (bytes[at + i] != static_cast<std::uint8_t>(text[i]))
            return false;
    }
    return true;
}

} // namespace morvane
