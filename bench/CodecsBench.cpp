// The number codecs, per value, on the kinds of values a model holds.

#include "gmt/Decoders.h"
#include "lwo/Emitters.h"
#include "lwo/Encoders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kValues = 4096;

// Coordinates of a car in metres and texture coordinates: mixed signs and
// exponents, full fractions.
std::vector<double> SampleReals()
{
    std::vector<double> values;
    for (std::size_t i = 0; i < kValues; ++i) {
        const double t = static_cast<double>(i) / kValues;
        values.push_back(std::sin(1000.0 * t) * std::pow(10.0, static_cast<double>(i % 5) - 2.0));
    }
    return values;
}

std::vector<morvane::Bytes4> SampleSingles()
{
    std::vector<morvane::Bytes4> singles;
    for (double x : SampleReals())
        singles.push_back(morvane::FloatToBytes(x));
    return singles;
}

void BM_BytesToWord(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(2 * kValues);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kValues; ++i)
            benchmark::DoNotOptimize(morvane::BytesToWord(bytes[2 * i], bytes[2 * i + 1]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_BytesToWord);

void BM_BytesToFloat(benchmark::State& state)
{
    const auto singles = SampleSingles();
    for (auto _ : state) {
        for (const auto& b : singles)
            benchmark::DoNotOptimize(morvane::BytesToFloat(b[0], b[1], b[2], b[3]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_BytesToFloat);

// The reference, which the shortcut leaves exponent fields 0 and 255 to.
void BM_ArithmeticBytesToFloat(benchmark::State& state)
{
    const auto singles = SampleSingles();
    for (auto _ : state) {
        for (const auto& b : singles)
            benchmark::DoNotOptimize(morvane::ArithmeticBytesToFloat(b[0], b[1], b[2], b[3]));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_ArithmeticBytesToFloat);

void BM_FloatToBytes(benchmark::State& state)
{
    const auto reals = SampleReals();
    for (auto _ : state) {
        for (double x : reals)
            benchmark::DoNotOptimize(morvane::FloatToBytes(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_FloatToBytes);

// The reference, which the shortcut leaves zero, subnormals and the top of
// the range to.
void BM_ArithmeticSingleFields(benchmark::State& state)
{
    const auto reals = SampleReals();
    for (auto _ : state) {
        for (double x : reals)
            benchmark::DoNotOptimize(morvane::ArithmeticSingleFields(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_ArithmeticSingleFields);

// The emitter as the writer uses it: through the output buffer.
class NullOutput final : public morvane::OutputChannel {
protected:
    void Drain(const std::uint8_t* data, std::size_t n) override { benchmark::DoNotOptimize(data + n); }
};

void BM_WriteFloatBE(benchmark::State& state)
{
    const auto reals = SampleReals();
    NullOutput out;
    for (auto _ : state) {
        for (double x : reals)
            morvane::WriteFloatBE(out, x);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_WriteFloatBE);

} // namespace

BENCHMARK_MAIN();
