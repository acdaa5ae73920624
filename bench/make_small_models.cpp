// Writes COUNT small models (1,000 by default) into FOLDER for
// bench/blender_many.sh, a hundred to a folder (FOLDER/00/part_0000.gmt,
// ...), as a track's many small objects lie: three groups each, "paint"
// showing paint.dds and "glass" glass.tga, pictures every model shares, and
// "base" without one.

#include "GmtBuilder.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    constexpr std::size_t kDefaultCount = 1000;
    constexpr std::size_t kPerFolder = 100;
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_small_models FOLDER [COUNT]\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t count = argc == 3 ? std::stoul(argv[2]) : kDefaultCount;

    morvane::test::GmtModel part;
    part.groups = {morvane::test::StripGroup(8, "paint"), morvane::test::StripGroup(6, "glass"),
                   morvane::test::StripGroup(4, "base")};
    part.groups[0].textures = {"paint.dds"};
    part.groups[1].textures = {"glass.tga"};
    const std::vector<std::uint8_t> bytes = morvane::test::BuildGmt(part);
    for (std::size_t i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%02zu/part_%04zu.gmt", i / kPerFolder, i);
        const std::filesystem::path path = std::filesystem::path(folder) / name;
        std::filesystem::create_directories(path.parent_path());
        morvane::test::WriteFile(path.string(), bytes);
    }
    return 0;
}
