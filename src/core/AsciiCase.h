// Letter case as the game's names and our own options have it: only A to Z,
// so that a byte of another script, or of another code page, stays itself.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace morvane {

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

// Whether `text` ends in `suffix`, A to Z matching a to z.
constexpr bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

} // namespace morvane
