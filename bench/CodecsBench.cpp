// The number codecs, per value, on the kinds of values a model holds.

#include "gmt/GmtNumbers.h"
#include "lwo/LwoFields.h"
#include "lwo/SingleEncoding.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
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

using Bytes4 = std::array<std::uint8_t, 4>;

// The same reals as singles in a GMT file, least significant byte first.
std::vector<Bytes4> SampleSingles()
{
    std::vector<Bytes4> singles;
    for (double x : SampleReals()) {
        const std::uint32_t v = morvane::SingleFields(x);
        singles.push_back({static_cast<std::uint8_t>(v & 0xFFu), static_cast<std::uint8_t>((v >> 8) & 0xFFu),
                           static_cast<std::uint8_t>((v >> 16) & 0xFFu), static_cast<std::uint8_t>(v >> 24)});
    }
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

void BM_SingleFields(benchmark::State& state)
{
    const auto reals = SampleReals();
    for (auto _ : state) {
        for (double x : reals)
            benchmark::DoNotOptimize(morvane::SingleFields(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kValues));
}
BENCHMARK(BM_SingleFields);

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

// The field as the writer uses it: through the output buffer.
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
