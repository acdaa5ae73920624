// Feeds arbitrary bytes through the reader and, when they read as a model,
// through the writers. Whatever the bytes, the conversion must end in one of
// its own failures or in an LWO2 object whose FORM length and chunk lengths
// account for every byte; the OBJ writer and the glTF writer may only refuse
// a value beyond a single, and a glTF file's lengths must account for every
// byte too. Anything else stops the fuzzer.

#include "core/Channels.h"
#include "core/Failures.h"
#include "core/Random.h"
#include "gltf/GltfFormat.h"
#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoFormat.h"
#include "lwo/LwoWriter.h"
#include "model/MeshTables.h"
#include "obj/ObjWriter.h"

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

std::uint32_t U32LEAt(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t{bytes[at + 3]} << 24 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at]};
}

// True when the header names the file's size, and the JSON chunk and the
// binary chunk, if any, are padded to four bytes and end exactly at the end.
bool IsWellFormedGlb(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < gltf::kHeaderSize + gltf::kChunkHeaderSize || !HasId(bytes, 0, gltf::kMagic) ||
        U32LEAt(bytes, gltf::kMagic.size() + gltf::kU32Size) != bytes.size())
        return false;
    std::size_t at = gltf::kHeaderSize;
    for (const std::string_view type : {gltf::kJsonChunk, gltf::kBinChunk}) {
        if (at == bytes.size() && type == gltf::kBinChunk)
            return true;
        if (bytes.size() - at < gltf::kChunkHeaderSize || !HasId(bytes, at + gltf::kU32Size, type))
            return false;
        const std::size_t length = U32LEAt(bytes, at);
        if (length % gltf::kChunkAlignment != 0 || bytes.size() - at - gltf::kChunkHeaderSize < length)
            return false;
        at += gltf::kChunkHeaderSize + length;
    }
    return at == bytes.size();
}

// Writes with `write`; a range failure is the one failure allowed.
template <class Write> void WriteRefusingOnlyRanges(Write write)
{
    try {
        write();
    } catch (const RangeFailure&) {
    }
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

    WriteRefusingOnlyRanges([&] {
        MemoryOutput object;
        MemoryOutput library;
        WriteObjFile(tables, object, "fuzz.mtl");
        WriteMtlFile(tables, library, random);
    });
    WriteRefusingOnlyRanges([&] {
        MemoryOutput glb;
        WriteGltfFile(tables, glb, random);
        if (!IsWellFormedGlb(glb.Bytes()))
            __builtin_trap();
    });
    return 0;
}
