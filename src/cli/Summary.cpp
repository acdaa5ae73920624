/*
 * Tallies the outcomes of a batch and words the totals; pictures are counted from converted models
 * alone.
 */
#include "cli/Summary.h"

#include "cli/Report.h"

namespace morvane::cli {

void BatchSummary::Add(const FileOutcome& outcome)
{
    if (!outcome.result) {
        ++failed_;
        return;
    }
    ++converted_;
    delivered_ += outcome.result->picturesDelivered;
    notFound_ += outcome.result->picturesNotFound;
}

std::string BatchSummary::Line(std::size_t models) const
{
    std::string line = std::to_string(converted_) + " converted, " + std::to_string(failed_) + " failed";
    // Models never added count as not started: of 10 models, 3 converted and 1 failed leave "6 not
    // started".
    const std::size_t attempted = converted_ + failed_;
    if (attempted < models)
        line += ", " + std::to_string(models - attempted) + " not started";
    if (pictures_)
        line +=
            "; " + Counted(delivered_, "picture") + " delivered, " + std::to_string(notFound_) + " not found";
    return line;
}

} // namespace morvane::cli
