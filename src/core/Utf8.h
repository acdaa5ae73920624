// Well-formed UTF-8, as the paths the program keeps and the texts it writes
// must be: sequences neither overlong, nor surrogates, nor past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane {

// The length of the well-formed sequence that begins at `start`, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t start);

// The length of the well-formed sequence that ends at `end`, or 0.
std::size_t Utf8SequenceEndingAt(std::string_view text, std::size_t end);

// `text` with each byte that is no part of a well-formed sequence as
// `standIn`.
std::string Utf8Replacing(std::string_view text, std::string_view standIn);

// The stand-in of a byte that is no character, U+FFFD.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

} // namespace morvane
