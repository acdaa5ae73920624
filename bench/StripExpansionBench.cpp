// Strip expansion, per index, on the longest list a group can declare: 65535
// indices over 65280 points, wrapping around so that no triangle drops.

#include "gmt/StripExpansion.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_ExpandStrips(benchmark::State& state)
{
    auto tables = std::make_unique<morvane::MeshTables>();
    const std::size_t indices = morvane::kWordMax;
    tables->GroupCount = 1;
    tables->GroupVertexCount[1] = static_cast<morvane::Word>(morvane::kMaxPoints);
    tables->GroupIndexCount[1] = static_cast<morvane::Word>(indices);
    for (std::size_t k = 1; k <= indices; ++k)
        tables->StripIndices[k] = static_cast<morvane::Word>((k - 1) % morvane::kMaxPoints);
    for (auto _ : state) {
        tables->VertexTotal = 0;
        tables->FaceCount = 0;
        morvane::ExpandStrips(*tables, 1);
        benchmark::DoNotOptimize(tables->FaceCount);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(indices));
}
BENCHMARK(BM_ExpandStrips);

} // namespace

BENCHMARK_MAIN();
