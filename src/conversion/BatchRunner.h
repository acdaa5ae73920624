// A batch of conversions on one or more workers, reported in batch order.
#pragma once

#include "conversion/BatchPlan.h"
#include "conversion/Conversion.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

struct BatchOptions {
    std::uint64_t seed = 0;
    bool keepGoing = false;
    // The most workers; never more than files, unless pictures travel:
    // one model's pictures are work for every worker.
    std::size_t jobs = 1;
    Format format = Format::Lwo;
    // Whether each model's pictures travel with it, and the folders they
    // are also looked for in, after the model's own.
    bool pictures = false;
    std::vector<std::string> pictureFolders;
};

// What became of one item of the batch.
struct FileOutcome {
    std::string input;
    std::optional<ConversionResult> result; // set when it converted
    std::string failure;                    // the message otherwise
    int code = 0;                           // and its code, for a file operation that failed
    // For a file operation that failed once the model had been read: the
    // object being written (as ObjectPath() gives it), which the failure
    // concerns rather than the model.
    std::string object;
};

// Converts `items` in batch order. The item at position i draws its colours
// from RandomGenerator::DeriveSeed(seed, i), and an item that shares its
// object with an earlier one starts only once that one has ended, so the
// bytes do not depend on the number of workers. Without keepGoing no item
// starts after a failure. Runs on fewer workers than asked when no more
// tables or threads can be had, and never on more than there are items
// but for workers that take only pictures; raises std::bad_alloc when not
// even one set of tables can be had. The batch's pictures are one session
// for all its workers, and each picture a task any of them takes. `report`
// hears every item that was attempted, in batch order, on the calling
// thread. Returns the number of failures.
std::size_t RunBatch(const std::vector<BatchItem>& items, const BatchOptions& options,
                     const std::function<void(std::size_t position, const FileOutcome&)>& report);

} // namespace morvane
