/*
 * Turns single-byte text into UTF-8. CodePageToUtf8 sends its bytes one by one through
 * CodePageCharacter, which gives the Unicode number, and AppendUtf8, which encodes that number at
 * the end of the result. Nothing is kept between calls, so their order does not matter.
 */
#include "core/CodePage.h"

#include <array>

namespace morvane {

namespace {

constexpr std::uint8_t kFirstSpecial = 0x80;
constexpr std::uint8_t kFirstLatin1 = 0xA0;

// Bytes 80 to 9F; from A0 on the code page is Latin-1.
constexpr std::array<char16_t, kFirstLatin1 - kFirstSpecial> kSpecials = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char32_t CodePageCharacter(std::uint8_t byte)
{
    if (byte >= kFirstSpecial && byte < kFirstLatin1)
        return kSpecials[byte - kFirstSpecial];
    return byte;
}

void AppendUtf8(std::string& out, char32_t point)
{
    const auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (point < 0x80) {
        put(point);
    } else if (point < 0x800) {
        put(0xC0 | point >> 6);
        put(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        // Byte 80 stands for 20AC, which needs three bytes: E0 | 2, 80 | 02 and 80 | 2C give E2 82
        // AC.
        put(0xE0 | point >> 12);
        put(0x80 | (point >> 6 & 0x3F));
        put(0x80 | (point & 0x3F));
    } else {
        put(0xF0 | point >> 18);
        put(0x80 | (point >> 12 & 0x3F));
        put(0x80 | (point >> 6 & 0x3F));
        put(0x80 | (point & 0x3F));
    }
}

std::string CodePageToUtf8(std::string_view text)
{
    std::string utf8;
    // A lower bound: one byte gives one to three bytes of UTF-8, so the string may still grow.
    utf8.reserve(text.size());
    for (const char c : text)
        AppendUtf8(utf8, CodePageCharacter(static_cast<std::uint8_t>(c)));
    return utf8;
}

} // namespace morvane
