// Writes the largest model the converter holds (256 groups, 65280 points,
// 65535 triangles) to the given path.

#include "BenchModels.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_largest OUTPUT.gmt\n";
        return 2;
    }
    morvane::test::WriteFile(argv[1], morvane::test::BuildGmt(morvane::bench::LargestModel()));
    return 0;
}
