// A forward-only JSON writer: objects, arrays, keys and values straight into
// a channel, with the commas between them. No white space, so the same
// document always gives the same bytes.
#pragma once

#include "core/Channels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane {

// A byte as two hexadecimal digits in capitals, as the escapes of JSON
// (\u00XX) and of a URI (%XX) write it.
constexpr std::array<char, 2> HexDigits(std::uint8_t byte)
{
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xFu]};
}

class JsonWriter {
public:
    explicit JsonWriter(OutputChannel& out) : out_(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value in the current object.
    void Key(std::string_view key);

    // A UTF-8 text, with quotes, backslashes and control characters escaped.
    void String(std::string_view utf8);
    // The shortest text that reads back as the same double.
    void Number(double value);
    void Number(std::size_t value);

private:
    static constexpr std::size_t kMaxDepth = 8;

    // Before a value: a comma unless it is the first of its container or
    // follows its key.
    void Separate();
    void Open(char bracket);
    void Close(char bracket);

    OutputChannel& out_;
    std::array<bool, kMaxDepth> hasItems_{};
    std::size_t depth_ = 0;
    bool afterKey_ = false;
};

} // namespace morvane
