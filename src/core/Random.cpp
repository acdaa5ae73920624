/*
 * Produces repeatable pseudo-random reals and the seeds they start from. The generator's whole
 * state is one 64-bit number, stepped by a constant and scrambled by Mix, so equal seeds give
 * equal sequences.
 */
#include "core/Random.h"

#include <charconv>
#include <chrono>

namespace morvane {

namespace {

// splitmix64: a full-period 64-bit sequence with well-mixed output bits.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

double RandomGenerator::Random()
{
    state_ += kGolden;
    // The top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53 and
    // never rounds to 1.
    return static_cast<double>(Mix(state_) >> 11) * 0x1.0p-53;
}

std::uint64_t RandomGenerator::DeriveSeed(std::uint64_t seed, std::uint64_t position)
{
    // Mix(0) is 0, so without the + 1 seed 0 at position 0 would derive 0 again.
    return Mix(Mix(seed) + kGolden * (position + 1));
}

std::uint64_t ClockSeed()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto sinceMidnight = now - floor<days>(now);
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(sinceMidnight).count());
}

std::optional<std::uint64_t> ParseSeed(std::string_view text)
{
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    // from_chars stops quietly at the first non-digit, so "12a" is caught only by stop != end.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return seed;
}

} // namespace morvane
