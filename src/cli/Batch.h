// A batch of conversions for the command line, on one or more workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/Conversion.h"

namespace morvane::cli {

struct BatchOptions {
    std::uint64_t seed = 0;
    bool keepGoing = false;
    std::size_t jobs = 1;
};

// What became of one file of the batch.
struct FileOutcome {
    std::string input;
    std::optional<ConversionResult> result; // set when it converted
    std::string failure;                    // the message otherwise
};

// Converts `files` in batch order. The file at position i draws its colours
// from RandomGenerator::DeriveSeed(seed, i), so its bytes do not depend on
// the number of workers. Without keepGoing no file starts after a failure.
// `report` hears every file that was attempted, in batch order, on the
// calling thread. Returns the number of failures.
std::size_t RunBatch(const std::vector<std::string>& files, const BatchOptions& options,
                     const std::function<void(std::size_t position, const FileOutcome&)>& report);

} // namespace morvane::cli
