/*
 * Writes JSON straight into the output channel, keeping only what the commas depend on: for each
 * open container whether it has an item yet, and whether a key has just been written. Values, keys
 * and opening brackets go through Separate first, which reads and updates that state. Calls must
 * come in document order, with every Begin matched by its End.
 */
#include "core/JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace morvane {

namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;

// A control character's escape, whose two hexadecimal digits follow.
constexpr std::string_view kControlEscape = "\\u00";
constexpr std::size_t kLongestEscape = kControlEscape.size() + 2;
constexpr std::size_t kPieceSize = 64;

constexpr std::size_t kByteValues = 256;

// Quotes, backslashes and control characters, by byte.
constexpr std::array<bool, kByteValues> kNeedsEscape = [] {
    std::array<bool, kByteValues> table{};
    for (std::size_t byte = 0; byte < kFirstPrintable; ++byte)
        table[byte] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

} // namespace

void JsonWriter::Separate()
{
    // The key has already put the comma and marked the object as having items, so its value only
    // clears the flag.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ > 0 && hasItems_[depth_ - 1])
        out_.Put(',');
    if (depth_ > 0)
        hasItems_[depth_ - 1] = true;
}

void JsonWriter::Open(char bracket)
{
    Separate();
    out_.Put(static_cast<std::uint8_t>(bracket));
    // Separate must run before this, while depth_ still points at the parent, whose comma it is. A
    // ninth nested level makes at() throw std::out_of_range.
    hasItems_.at(depth_++) = false;
}

void JsonWriter::Close(char bracket)
{
    --depth_;
    out_.Put(static_cast<std::uint8_t>(bracket));
}

void JsonWriter::BeginObject()
{
    Open('{');
}

void JsonWriter::EndObject()
{
    Close('}');
}

void JsonWriter::BeginArray()
{
    Open('[');
}

void JsonWriter::EndArray()
{
    Close(']');
}

void JsonWriter::Key(std::string_view key)
{
    String(key);
    out_.Put(':');
    // Set only after String, whose own Separate would otherwise use the flag up on the key itself.
    afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8)
{
    Separate();
    out_.Put('"');
    // Laid out in place a piece at a time, each piece's bytes copied as they
    // stand unless they need an escape, as names and keys nearly never do.
    for (std::size_t at = 0; at < utf8.size(); at += kPieceSize) {
        // A piece may end inside a UTF-8 sequence without harm: bytes from 80 on are copied
        // unchanged and the next piece follows directly.
        const std::string_view piece = utf8.substr(at, kPieceSize);
        out_.PutText<kPieceSize * kLongestEscape>([piece](char* text) {
            for (const char c : piece) {
                const auto byte = static_cast<std::uint8_t>(c);
                if (!kNeedsEscape[byte]) {
                    *text++ = c;
                } else if (byte == '"' || byte == '\\') {
                    *text++ = '\\';
                    *text++ = c;
                } else {
                    const std::array<char, 2> digits = HexDigits(byte);
                    text = std::copy(kControlEscape.begin(), kControlEscape.end(), text);
                    text = std::copy(digits.begin(), digits.end(), text);
                }
            }
            return text;
        });
    }
    out_.Put('"');
}

void JsonWriter::Number(double value)
{
    Separate();
    char text[32];
    // Without a precision, to_chars gives the shortest text that reads back the same; a double
    // needs at most 24 characters.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out_.Put(std::string_view(text, static_cast<std::size_t>(end - text)));
}

void JsonWriter::Number(std::size_t value)
{
    Separate();
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out_.Put(std::string_view(text, static_cast<std::size_t>(end - text)));
}

} // namespace morvane
