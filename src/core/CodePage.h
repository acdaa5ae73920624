// Names in the game's files are bytes of its single-byte code page, Windows
// 1252. The formats whose names are Unicode take them through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// The character a byte of the code page stands for. The five bytes the code
// page leaves undefined (81, 8D, 8F, 90, 9D) stand for the C1 controls of
// the same number, as Windows maps them.
char32_t CodePageCharacter(std::uint8_t byte);

// `point` appended to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t point);

// The text as UTF-8, character by character; a zero byte stays a zero byte.
std::string CodePageToUtf8(std::string_view text);

} // namespace morvane
