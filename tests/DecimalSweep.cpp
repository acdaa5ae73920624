// Proves OBJ's decimals identical to std::to_chars: every one of the 2^32
// patterns that is a finite single, written by PutShortest and by
// std::to_chars, must give the same characters; and PutWhole every
// corner number an OBJ face can hold, to 65536.
//
//   DecimalSweep              every single (minutes, on every core)
//   DecimalSweep --stride N   every Nth pattern: CTest runs an odd stride
//
// Exits 1 at the first difference, naming the pattern.

#include "obj/ObjNumbers.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
constexpr std::uint32_t kMostCorners = 65536;

class Findings {
public:
    bool Clean() const { return clean_.load(std::memory_order_relaxed); }

    void Report(const char* what, std::uint64_t input, std::string_view got, std::string_view expected)
    {
        const std::lock_guard lock(mutex_);
        if (!clean_.exchange(false))
            return;
        std::fprintf(stderr, "DecimalSweep: %s differs for %08" PRIX64 ": \"%.*s\", std::to_chars \"%.*s\"\n", what,
                     input, static_cast<int>(got.size()), got.data(), static_cast<int>(expected.size()),
                     expected.data());
    }

private:
    std::atomic<bool> clean_{true};
    std::mutex mutex_;
};

void CheckSingle(std::uint32_t pattern, Findings& findings)
{
    const float x = std::bit_cast<float>(pattern);
    if (!std::isfinite(x))
        return;
    char expected[64];
    const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, x).ptr;
    char got[64];
    const char* gotEnd = morvane::PutShortest(got, x);
    const std::string_view a(got, static_cast<std::size_t>(gotEnd - got));
    const std::string_view b(expected, static_cast<std::size_t>(expectedEnd - expected));
    if (a != b || a.size() > morvane::kMaxNumberText)
        findings.Report("a single", pattern, a, b);
}

void CheckWhole(std::uint32_t n, Findings& findings)
{
    char expected[16];
    const char* expectedEnd = std::to_chars(expected, expected + sizeof expected, n).ptr;
    char got[16];
    const char* gotEnd = morvane::PutWhole(got, n);
    const std::string_view a(got, static_cast<std::size_t>(gotEnd - got));
    const std::string_view b(expected, static_cast<std::size_t>(expectedEnd - expected));
    if (a != b)
        findings.Report("a whole number", n, a, b);
}

} // namespace

int main(int argc, char** argv)
{
    std::uint64_t stride = 1;
    if (argc == 3 && std::strcmp(argv[1], "--stride") == 0)
        stride = std::max<std::uint64_t>(1, std::stoull(argv[2]));
    else if (argc != 1) {
        std::fprintf(stderr, "usage: DecimalSweep [--stride N]\n");
        return 2;
    }

    Findings findings;
    for (std::uint32_t n = 0; n <= kMostCorners; ++n)
        CheckWhole(n, findings);
    CheckWhole(UINT32_MAX, findings);
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    {
        std::vector<std::jthread> threads;
        for (unsigned w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                for (std::uint64_t p = w * stride; p < kPatterns && findings.Clean(); p += workers * stride)
                    CheckSingle(static_cast<std::uint32_t>(p), findings);
            });
        }
    }
    if (!findings.Clean())
        return 1;
    std::printf("DecimalSweep: %" PRIu64 " patterns and the whole numbers to %" PRIu32
                ": identical to std::to_chars\n",
                (kPatterns + stride - 1) / stride, kMostCorners);
    return 0;
}
