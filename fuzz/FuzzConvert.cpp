// Feeds arbitrary bytes through the reader and, when they read as a model,
// through the writers. Whatever the bytes, the conversion must end in one of
// its own failures or in an LWO2 object whose FORM length and chunk lengths
// account for every byte; the OBJ writer and the glTF writer may only refuse
// a value beyond a single, and a glTF file's lengths must account for every
// byte too. Anything else stops the fuzzer.

#include "Containers.h"
#include "core/Channels.h"
#include "core/Failures.h"
#include "core/Random.h"
#include "gltf/GltfWriter.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "lwo/SurfaceChunks.h"
#include "model/MeshTables.h"
#include "obj/ObjWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using namespace morvane;

// Fixed so that a finding replays to the same bytes.
constexpr std::uint64_t kColourSeed = 1;

// Stops the fuzzer when the container's lengths do not add up, saying how.
void CheckFault(const std::string& fault)
{
    if (fault.empty())
        return;
    std::fprintf(stderr, "%s\n", fault.c_str());
    __builtin_trap();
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
    WriteLwoFile(tables, out, random, ImageNames(tables, kClipNaming));
    CheckFault(test::WalkLwo(out.Bytes()).fault);

    WriteRefusingOnlyRanges([&] {
        MemoryOutput object;
        MemoryOutput library;
        WriteObjFile(tables, object, "fuzz.mtl");
        WriteMtlFile(tables, library, random, ImageNames(tables, kObjImageNaming));
    });
    WriteRefusingOnlyRanges([&] {
        MemoryOutput glb;
        WriteGltfFile(tables, glb, random, ImageNames(tables, kGltfImageNaming));
        CheckFault(test::WalkGlb(glb.Bytes()).fault);
    });
    return 0;
}
