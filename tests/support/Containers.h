// Our objects' containers walked by their lengths, as a reader walks them:
// an LWO2 FORM and its chunks, a binary glTF file and its two chunks. Each
// walk gives what it found and, where the lengths do not account for every
// byte, the first fault with the bytes around it. The tests and the fuzzer
// hold the writers to the same walk.
#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvane::test {

// A top-level chunk of an LWO2 file.
struct Chunk {
    std::string id;
    std::size_t offset = 0; // of the ID
    std::uint32_t length = 0;
};

// "FORM", its length (the file less those eight bytes), "LWO2", then chunks
// whose lengths end exactly at the end of the file. Every name in our chunks
// is padded to an even length, so an odd chunk length is a fault too.
struct LwoForm {
    std::vector<Chunk> chunks; // those read before any fault
    std::string fault;         // "" when the lengths add up
};
LwoForm WalkLwo(const ByteVector& lwo);

// The header (magic, version 2, the file's length), the JSON chunk, padded
// with spaces after its closing brace, and a binary chunk, if any: each
// chunk's length a multiple of four, inside the file, and the last ending
// exactly at the end.
struct Glb {
    std::string json; // without its padding
    ByteVector bin;
    std::string fault; // "" when the lengths add up
};
Glb WalkGlb(const ByteVector& glb);

} // namespace morvane::test
