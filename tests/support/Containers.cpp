/*
 * Walks a container from its header, using the lengths it declares to step from chunk to chunk.
 * Each check must pass before the next read relies on it, and the first that does not ends the
 * walk with a message and a hex dump in the result's fault field. What was gathered up to then is
 * returned with it, so a caller has to look at the fault before relying on the rest.
 */
#include "Containers.h"

#include <algorithm>
#include <string_view>

namespace morvane::test {

namespace {

constexpr std::size_t kIdSize = 4;
constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kLwoChunkHeader = kIdSize + kLengthSize;
constexpr std::size_t kFormHeader = kLwoChunkHeader + kIdSize; // "FORM", length, "LWO2"

constexpr std::size_t kGlbHeader = 12; // magic, version, length
constexpr std::size_t kGlbChunkHeader = kLengthSize + kIdSize;
constexpr std::size_t kGlbAlignment = 4;
constexpr std::uint32_t kGlbVersion = 2;

// Near the end of the file this gives fewer than four characters, or none, so a comparison with an
// ID fails without a read past the vector.
std::string IdAt(const ByteVector& bytes, std::size_t at)
{
    const std::size_t end = std::min(bytes.size(), at + kIdSize);
    return at < end ? std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(end))
                    : std::string();
}

// `what`, then the bytes from the line before `at`.
std::string Fault(const ByteVector& bytes, std::size_t at, const std::string& what)
{
    // Rounds down to a line start one line early: a fault at 40 dumps from 16, so the 48 bytes
    // show it in their second line.
    const std::size_t from = at < 16 ? 0 : (at - 16) / 16 * 16;
    return what + " (a file of " + std::to_string(bytes.size()) + " bytes)\n" + HexDump(bytes, from, 48);
}

} // namespace

LwoForm WalkLwo(const ByteVector& lwo)
{
    LwoForm form;
    // Comes first because the ID and length reads below need these twelve bytes; U32At would throw
    // on a shorter file.
    if (lwo.size() < kFormHeader) {
        form.fault = Fault(lwo, 0, "shorter than the FORM header");
        return form;
    }
    if (IdAt(lwo, 0) != "FORM" || IdAt(lwo, kLwoChunkHeader) != "LWO2") {
        form.fault = Fault(lwo, 0, "no \"FORM\" ... \"LWO2\" header");
        return form;
    }
    // The length leaves out the ID and itself: a file of 20 bytes must say 12.
    if (U32At(lwo, kIdSize) != lwo.size() - kLwoChunkHeader) {
        form.fault = Fault(lwo, kIdSize, "FORM length " + std::to_string(U32At(lwo, kIdSize)));
        return form;
    }
    std::size_t at = kFormHeader;
    while (at < lwo.size()) {
        if (lwo.size() - at < kLwoChunkHeader) {
            form.fault = Fault(lwo, at, "a chunk header cut by the end of the file at " + std::to_string(at));
            return form;
        }
        const Chunk chunk{IdAt(lwo, at), at, U32At(lwo, at + kIdSize)};
        // Added before its length is checked, so a chunk with a bad length is the last in the list
        // beside the fault.
        form.chunks.push_back(chunk);
        // Compares with the bytes left instead of adding to `at`, so a huge length cannot wrap
        // around. The header check above keeps the subtraction from going below zero.
        if (chunk.length % 2 != 0 || chunk.length > lwo.size() - at - kLwoChunkHeader) {
            form.fault = Fault(lwo, at,
                               "chunk \"" + chunk.id + "\" at " + std::to_string(at) + " of length " +
                                   std::to_string(chunk.length) +
                                   (chunk.length % 2 != 0 ? ", odd" : ", past the end of the file"));
            return form;
        }
        // Moves on by at least the eight header bytes, so even chunks of length zero bring the
        // loop to its end.
        at += kLwoChunkHeader + chunk.length;
    }
    return form;
}

Glb WalkGlb(const ByteVector& glb)
{
    Glb file;
    if (glb.size() < kGlbHeader + kGlbChunkHeader) {
        file.fault = Fault(glb, 0, "shorter than the header and one chunk header");
        return file;
    }
    if (IdAt(glb, 0) != "glTF" || U32LEAt(glb, kIdSize) != kGlbVersion) {
        file.fault = Fault(glb, 0, "no \"glTF\" version 2 header");
        return file;
    }
    if (U32LEAt(glb, kIdSize + kLengthSize) != glb.size()) {
        file.fault = Fault(glb, kIdSize + kLengthSize,
                           "file length " + std::to_string(U32LEAt(glb, kIdSize + kLengthSize)));
        return file;
    }

    // Each chunk: its length, its type, its content; nothing past the file.
    std::size_t at = kGlbHeader;
    // Reads the chunk at `at`, which must not be past the end of the file or the subtraction would
    // wrap. On success it copies the content and moves `at` behind it, ready for the next call; on
    // failure it sets the fault and leaves `at` where it was.
    const auto chunk = [&](std::string_view type, std::string_view name, ByteVector& content) {
        if (glb.size() - at < kGlbChunkHeader) {
            file.fault = Fault(glb, at, "a chunk header cut by the end of the file at " + std::to_string(at));
            return false;
        }
        const std::size_t length = U32LEAt(glb, at);
        const std::string what = "the " + std::string(name) + " chunk at " + std::to_string(at);
        if (IdAt(glb, at + kLengthSize) != type) {
            file.fault = Fault(glb, at, what + ": another type");
            return false;
        }
        if (length % kGlbAlignment != 0 || length > glb.size() - at - kGlbChunkHeader) {
            file.fault = Fault(glb, at,
                               what + " of length " + std::to_string(length) +
                                   (length % kGlbAlignment != 0 ? ", not a multiple of four"
                                                                : ", past the end of the file"));
            return false;
        }
        const std::size_t begin = at + kGlbChunkHeader;
        at = begin + length;
        content.assign(glb.begin() + static_cast<std::ptrdiff_t>(begin),
                       glb.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    };
    ByteVector json;
    if (!chunk("JSON", "JSON", json))
        return file;
    file.json = Text(json);
    // The explicit size keeps the zero as the fourth character; taken from the bare literal, the
    // view would stop at three and never equal the four from IdAt. A file that ends with its JSON
    // chunk skips this call.
    if (at < glb.size() && !chunk(std::string_view("BIN\0", 4), "binary", file.bin))
        return file;
    if (at != glb.size()) {
        file.fault = Fault(glb, at, "bytes after the binary chunk, at " + std::to_string(at));
        return file;
    }

    // The document is padded with spaces after its closing brace.
    const std::size_t end = file.json.find_last_not_of(' ');
    // The npos test has to come first: it covers an empty or all-space document, where there is no
    // character to index. The difference counts the brace too, so three spaces give 4 and pass,
    // and four give 5 and fail.
    if (end == std::string::npos || file.json[end] != '}' || file.json.size() - end > kGlbAlignment) {
        const std::size_t jsonEnd = kGlbHeader + kGlbChunkHeader + file.json.size();
        file.fault = Fault(glb, jsonEnd - std::min<std::size_t>(jsonEnd, 8),
                           "the JSON chunk does not end in \"}\" and at most three spaces");
        return file;
    }
    // Done last, so a document returned with a fault still has its padding.
    file.json.resize(end + 1);
    return file;
}

} // namespace morvane::test
