// What the sweeps over the 2^32 patterns of a single share (CodecSweep,
// DecimalSweep): their command line, the first difference found on any
// thread, and the patterns spread over the cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace morvane::test {

inline constexpr std::uint64_t kSinglePatterns = std::uint64_t{1} << 32;

// The stride of `program [--stride N]`: 1, every pattern, with no option;
// N with one (0 counts as 1). nullopt, once the usage is printed, for any
// other command line.
std::optional<std::uint64_t> SweepStride(const char* program, int argc, char** argv);

// The first difference found, with what each side gave; the others are not
// printed, and the threads stop once Clean() is false.
class Findings {
public:
    explicit Findings(const char* program) : program_(program) {}

    bool Clean() const { return clean_.load(std::memory_order_relaxed); }

    // "PROGRAM: " and the line `format` makes of `values`, for the first
    // finding only.
    template <class... Values> void Report(const char* format, Values... values)
    {
        const std::lock_guard lock(mutex_);
        if (!clean_.exchange(false))
            return;
        std::fprintf(stderr, "%s: ", program_);
        std::fprintf(stderr, format, values...);
        std::fputc('\n', stderr);
    }

private:
    const char* program_;
    std::atomic<bool> clean_{true};
    std::mutex mutex_;
};

// Calls check(pattern) for every `stride`th pattern from 0, shared out among
// one thread per core, while `findings` stays clean; then each thread calls
// after(worker, workers). Returns the number of threads.
template <class Check, class After>
unsigned SweepPatterns(std::uint64_t stride, const Findings& findings, Check check, After after)
{
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::jthread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            for (std::uint64_t p = w * stride; p < kSinglePatterns && findings.Clean(); p += workers * stride)
                check(static_cast<std::uint32_t>(p));
            after(w, workers);
        });
    }
    return workers;
}

} // namespace morvane::test
