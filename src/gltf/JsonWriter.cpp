/*
 * Streams JSON text to out_ as the calls come, holding no document in memory. Values, keys and
 * opening brackets all pass through Separate(), which decides on a comma from afterKey_ and the
 * current level's entry in hasItems_. The caller pairs each Begin with its End and gives each
 * object member its key first.
 */
#include "gltf/JsonWriter.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace morvane {

namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;

} // namespace

void JsonWriter::Separate()
{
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
    // The comma belongs to the enclosing level, so it is settled before depth_ grows.
    Separate();
    out_.Put(static_cast<std::uint8_t>(bracket));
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
    // Set only after String() has run, whose Separate() would otherwise clear the flag and leave
    // out the comma before this key.
    afterKey_ = true;
}

void JsonWriter::String(std::string_view utf8)
{
    Separate();
    out_.Put('"');
    for (const char c : utf8) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged instead of comparing
        // below 0x20.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == '"' || byte == '\\') {
            out_.Put('\\');
            out_.Put(byte);
        } else if (byte < kFirstPrintable) {
            const std::array<char, 2> digits = HexDigits(byte);
            out_.Put("\\u00");
            out_.Put(std::string_view(digits.data(), digits.size()));
        } else {
            out_.Put(byte);
        }
    }
    out_.Put('"');
}

void JsonWriter::Number(double value)
{
    Separate();
    char text[32];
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
