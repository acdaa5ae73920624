// Writes the batch benchmark's corpus: COUNT models (300 by default) named
// model_000.gmt, ... into FOLDER, of sizes spread evenly on a log scale from
// a few hundred to tens of thousands of points. The same COUNT always gives
// the same files.

#include "BenchModels.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    constexpr std::size_t kDefaultCount = 300;
    constexpr double kFewestPoints = 300;
    constexpr double kMostPoints = 40000;
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_corpus FOLDER [COUNT]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t count = argc == 3 ? std::stoul(argv[2]) : kDefaultCount;

    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A fixed stride through the range, so that neighbours in the batch
        // differ in size as they would in a game's folder.
        const double share = static_cast<double>((i * 97) % count) / static_cast<double>(count);
        const auto points =
            static_cast<std::size_t>(kFewestPoints * std::pow(kMostPoints / kFewestPoints, share));
        char name[32];
        std::snprintf(name, sizeof name, "/model_%03zu.gmt", i);
        const auto file = morvane::test::BuildGmt(morvane::bench::CorpusModel(points, i));
        morvane::test::WriteFile(folder + name, file);
        bytes += file.size();
    }
    std::cout << count << " models, " << bytes << " bytes\n";
    return 0;
}
