// The pseudo-random generator the surface colours come from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) { Randomize(seed); }

    void Randomize(std::uint64_t seed) { state_ = seed; }

    // The next real in [0, 1), a multiple of 2^-53.
    double Random();

    // A seed for the file at `position` of a batch seeded with `seed`, so a
    // file's colours do not depend on which files were converted before it.
    static std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t position);

private:
    std::uint64_t state_;
};

// Milliseconds since midnight UTC, the seed of a batch run without one.
std::uint64_t ClockSeed();

// A seed given as text: a decimal number that fits 64 bits, and nothing
// else (no sign, no blank, no other base).
std::optional<std::uint64_t> ParseSeed(std::string_view text);

} // namespace morvane
