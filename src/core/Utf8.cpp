/*
 * Finds well-formed UTF-8 sequences and replaces bytes that belong to none. Utf8SequenceEndingAt
 * holds the full rules and works backwards from an end; Utf8SequenceAt guesses a length from the
 * lead byte and has the backward check confirm it. Utf8Replacing walks a text with the latter.
 * Both report a malformed sequence as length 0.
 */
#include "core/Utf8.h"

namespace morvane {

namespace {

constexpr bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t Utf8SequenceEndingAt(std::string_view text, std::size_t end)
{
    std::size_t start = end;
    // Steps back over at most four continuation bytes; with four, the length below becomes 5 and
    // is refused by the switch.
    while (start > 0 && end - start < 4 && IsContinuation(static_cast<unsigned char>(text[start - 1])))
        --start;
    if (start == 0)
        return 0;
    --start;
    const auto lead = static_cast<unsigned char>(text[start]);
    const std::size_t length = end - start;
    if (length == 1)
        return lead < 0x80 ? 1 : 0;
    const auto second = static_cast<unsigned char>(text[start + 1]);
    // Lead bytes by length, and the range the second byte must keep to so
    // that the sequence is neither overlong, a surrogate, nor past U+10FFFF.
    switch (length) {
    case 2:
        return lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    case 3:
        if (lead < 0xE0 || lead > 0xEF || (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F))
            return 0;
        return 3;
    case 4:
        if (lead < 0xF0 || lead > 0xF4 || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return 0;
        return 4;
    default:
        return 0;
    }
}

std::size_t Utf8SequenceAt(std::string_view text, std::size_t start)
{
    const auto lead = static_cast<unsigned char>(text[start]);
    // Only a guess: a stray continuation byte also gets 2 here. The comparison at the end refuses
    // it, since the backward walk passes over it to an earlier lead or to the start of the text.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (start + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[start + i])))
            return 0;
    }
    return Utf8SequenceEndingAt(text.substr(0, start + length), start + length) == length ? length : 0;
}

std::string Utf8Replacing(std::string_view text, std::string_view standIn)
{
    std::string kept;
    kept.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0) {
            kept.append(standIn);
            ++at;
        } else {
            kept.append(text, at, length);
            at += length;
        }
    }
    return kept;
}

} // namespace morvane
