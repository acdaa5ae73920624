// Feeds arbitrary bytes through the reader and, when they read as a model,
// through the writer. Whatever the bytes, the conversion must end in one of
// its own failures or in an object whose FORM length and chunk lengths
// account for every byte; anything else stops the fuzzer.

#include "core/Channels.h"
#include "core/Failures.h"
#include "core/Random.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoFormat.h"
#include "lwo/LwoWriter.h"
#include "model/MeshTables.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace morvane;

// Fixed so that a finding replays to the same bytes.
constexpr std::uint64_t kColourSeed = 1;

// "FORM", its length, "LWO2".
constexpr std::size_t kFormHeaderSize = 12;
constexpr std::size_t kFormLengthOffset = 4;
constexpr std::size_t kFormTypeOffset = 8;
constexpr std::size_t kChunkLengthOffset = 4;

std::uint32_t U32BEAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

bool HasId(const std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view id)
{
    return std::equal(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char want, std::uint8_t have) { return static_cast<std::uint8_t>(want) == have; });
}

// True when the FORM length is the size minus its 8-byte header and the chunk
// headers, walked from the first chunk, land exactly on the end.
bool IsWellFormedForm(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < kFormHeaderSize || !HasId(bytes, 0, lwo::kForm) ||
        !HasId(bytes, kFormTypeOffset, lwo::kLwo2))
        return false;
    if (U32BEAt(bytes, kFormLengthOffset) != bytes.size() - lwo::kChunkHeaderSize)
        return false;
    std::size_t at = kFormHeaderSize;
    while (at < bytes.size()) {
        if (bytes.size() - at < lwo::kChunkHeaderSize)
            return false;
        at += lwo::kChunkHeaderSize + U32BEAt(bytes, at + kChunkLengthOffset);
    }
    return at == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One set of tables for every input, as in a batch: entries an earlier
    // input left behind must never leak into a later object.
    static MeshTables tables;

    MemoryInput in(data, size);
    try {
        ReadGmtFile(in, tables);
    } catch (const Failure&) {
        return 0;
    }

    // A model that has been read fits every limit of the writer, so writing
    // it to memory raises nothing; any exception escapes and is a finding.
    MemoryOutput out;
    RandomGenerator random(kColourSeed);
    WriteLwoFile(tables, out, random);
    if (!IsWellFormedForm(out.Bytes()))
        __builtin_trap();
    return 0;
}
