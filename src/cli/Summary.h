// The line that ends a batch of several models on standard error, -q or
// not, so that a failure among many report lines is not missed:
// "morvane-cli: 29 converted, 1 failed; 37 pictures delivered, 5 not found".
#pragma once

#include "conversion/BatchRunner.h"

#include <cstddef>
#include <string>

namespace morvane::cli {

class BatchSummary {
public:
    // With `pictures`, the pictures delivered and not found are counted too.
    explicit BatchSummary(bool pictures) : pictures_(pictures) {}

    void Add(const FileOutcome& outcome);

    // The line of a batch of `models` items, without the program's name:
    // those converted and failed; those never started, after a failure
    // without -k; and with pictures, those delivered and not found.
    std::string Line(std::size_t models) const;

    // The pictures found nowhere, in every model converted.
    std::size_t NotFound() const { return notFound_; }

private:
    bool pictures_;
    std::size_t converted_ = 0;
    std::size_t failed_ = 0;
    std::size_t delivered_ = 0;
    std::size_t notFound_ = 0;
};

} // namespace morvane::cli
