// The one way the tests catch a failure they expect: its message, compared
// like any other value ("" where the run must succeed).
#pragma once

#include "core/Failures.h"

#include <string>
#include <utility>

namespace morvane::test {

// The message of the failure of kind `Kind` that `run()` ends in, or "" when
// it ends without one; a failure of another kind goes on to the caller.
template <class Kind = Failure, class Run> std::string FailureMessage(Run&& run)
{
    try {
        std::forward<Run>(run)();
    } catch (const Kind& failure) {
        return failure.what();
    }
    return "";
}

} // namespace morvane::test
