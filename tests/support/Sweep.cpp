/*
 * Turns a sweep's command line into its stride, or prints the usage.
 */
#include "Sweep.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace morvane::test {

std::optional<std::uint64_t> SweepStride(const char* program, int argc, char** argv)
{
    if (argc == 1)
        return 1;
    std::uint64_t stride = 0;
    if (argc == 3 && std::strcmp(argv[1], "--stride") == 0) {
        const char* end = argv[2] + std::strlen(argv[2]);
        const auto [stop, error] = std::from_chars(argv[2], end, stride);
        // The whole argument must be a number in range: "16x" stops early, and an empty or too
        // large one sets the error.
        if (error == std::errc() && stop == end && stop != argv[2])
            return std::max<std::uint64_t>(1, stride);
    }
    std::fprintf(stderr, "usage: %s [--stride N]\n", program);
    return std::nullopt;
}

} // namespace morvane::test
