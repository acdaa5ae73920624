// Writes the batch benchmark's corpus: COUNT parts shaped like the game's
// (300 by default) named model_000.gmt, ... into FOLDER, of sizes spread
// evenly on a log scale from 300 to 30,000 points, so that most files are
// small, as a track's hundreds of objects are. The same COUNT always gives
// the same files.

#include "BenchModels.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The triangles a strip yields: every position but those of repeated
// indices.
std::size_t Triangles(const std::vector<std::uint16_t>& strip)
{
    std::size_t n = 0;
    for (std::size_t p = 0; p + 2 < strip.size(); ++p)
        if (strip[p + 1] != strip[p] && strip[p + 1] != strip[p + 2])
            ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    constexpr std::size_t kDefaultCount = 300;
    constexpr double kFewestPoints = 300;
    constexpr double kMostPoints = 30000;
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_corpus FOLDER [COUNT]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t count = argc == 3 ? std::stoul(argv[2]) : kDefaultCount;

    std::size_t bytes = 0;
    std::size_t points = 0;
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A fixed stride through the range, so that neighbours in the batch
        // differ in size as they would in a game's folder.
        const double share = static_cast<double>((i * 97) % count) / static_cast<double>(count);
        const auto target =
            static_cast<std::size_t>(kFewestPoints * std::pow(kMostPoints / kFewestPoints, share));
        const morvane::test::GmtModel model = morvane::bench::CorpusModel(target, i);
        for (const auto& g : model.groups) {
            points += g.vertices.size();
            triangles += Triangles(g.strip);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/model_%03zu.gmt", i);
        const auto file = morvane::test::BuildGmt(model);
        morvane::test::WriteFile(folder + name, file);
        bytes += file.size();
    }
    std::cout << count << " models, " << bytes << " bytes, " << points << " points, " << triangles
              << " triangles\n";
    return 0;
}
