// Writes the largest model the converter holds (256 groups, 65280 points,
// 65535 triangles) to the given path; with --zeros, its points on the plane
// z = 0 with texture coordinates (0, 0).

#include "BenchModels.h"

#include <cstring>
#include <iostream>

int main(int argc, char** argv)
{
    const bool zeros = argc == 3 && std::strcmp(argv[1], "--zeros") == 0;
    if (argc != 2 && !zeros) {
        std::cerr << "usage: make_largest [--zeros] OUTPUT.gmt\n";
        return 2;
    }
    const auto variant = zeros ? morvane::bench::Zeros::With : morvane::bench::Zeros::Without;
    morvane::test::WriteFile(argv[argc - 1], morvane::test::BuildGmt(morvane::bench::LargestModel(variant)));
    return 0;
}
