// The whole conversion of the largest model in each format, and the two
// stages of an LWO2 conversion apart: from and to files on /dev/shm, so that
// the disk does not hide the converter.

#include "BenchModels.h"
#include "conversion/Conversion.h"
#include "gmt/GmtReader.h"
#include "lwo/LwoWriter.h"
#include "lwo/SurfaceChunks.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// The benchmark's argument indexes this array and kFormatNames alike, so both must keep the same
// order and length: argument 1 converts to OBJ and is labelled "obj".
constexpr std::array kFormats = {morvane::Format::Lwo, morvane::Format::Obj, morvane::Format::Gltf};
constexpr std::array<std::string_view, 3> kFormatNames = {"lwo", "obj", "gltf"};

// Discards what the writer drains, so that BM_WriteLargest times the making of the bytes and no
// file system.
class NullOutput final : public morvane::OutputChannel {
protected:
    void Drain(const std::uint8_t* data, std::size_t n) override { benchmark::DoNotOptimize(data + n); }
};

const std::vector<std::uint8_t>& LargestFile()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost no rebuilding.
    static const auto bytes = morvane::test::BuildGmt(morvane::bench::LargestModel());
    return bytes;
}

// A folder on /dev/shm that lives as long as the benchmark program.
class ShmFolder {
public:
    ShmFolder()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and the path is
        // known only after it returns.
        std::string pattern = "/dev/shm/morvane-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
        morvane::test::WriteFile(Gmt(), LargestFile());
    }
    // rmdir removes only an empty folder, so every file a conversion may have left goes first;
    // unlink on a format that was not run merely fails, and the result is ignored.
    ~ShmFolder()
    {
        ::unlink(Gmt().c_str());
        for (const auto format : kFormats)
            ::unlink(morvane::OutputPath(Gmt(), format).c_str());
        ::unlink(morvane::MaterialLibraryPath(Gmt()).c_str());
        ::rmdir(path_.c_str());
    }
    std::string Gmt() const { return path_ + "/largest.gmt"; }

private:
    std::string path_;
};

void SetBytes(benchmark::State& state)
{
    // Counts the GMT input, not the output, so the rates of the three formats compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LargestFile().size()));
}

// The argument is the position of the format in kFormats.
void BM_ConvertLargestFile(benchmark::State& state)
{
    // Made before the timed loop, so writing the input file is not measured.
    const ShmFolder folder;
    const auto format = kFormats[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(kFormatNames[static_cast<std::size_t>(state.range(0))]));
    auto tables = std::make_unique<morvane::MeshTables>();
    morvane::RandomGenerator random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(morvane::ConvertFile(folder.Gmt(), *tables, random, {.format = format}));
    }
    SetBytes(state);
}
// DenseRange includes both ends: 0, 1 and 2 are the positions in kFormats, and a format added
// there needs a higher end here.
BENCHMARK(BM_ConvertLargestFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ReadLargest(benchmark::State& state)
{
    const auto& bytes = LargestFile();
    auto tables = std::make_unique<morvane::MeshTables>();
    for (auto _ : state) {
        morvane::MemoryInput in(bytes.data(), bytes.size());
        morvane::ReadGmtFile(in, *tables);
        benchmark::DoNotOptimize(tables->FaceCount);
    }
    SetBytes(state);
}
BENCHMARK(BM_ReadLargest)->Unit(benchmark::kMillisecond);

void BM_WriteLargest(benchmark::State& state)
{
    const auto& bytes = LargestFile();
    auto tables = std::make_unique<morvane::MeshTables>();
    morvane::MemoryInput in(bytes.data(), bytes.size());
    // Read once, outside the loop, so that only the writing is timed.
    morvane::ReadGmtFile(in, *tables);
    morvane::RandomGenerator random(1);
    NullOutput out;
    for (auto _ : state) {
        morvane::WriteLwoFile(*tables, out, random, morvane::ImageNames(*tables, morvane::kClipNaming));
        // Hands over what is still buffered within the same pass, so that no pass leaves bytes for
        // the next.
        out.Flush();
    }
    SetBytes(state);
}
BENCHMARK(BM_WriteLargest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
