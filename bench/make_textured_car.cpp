// Writes a car of 20 groups to the given path, group i showing the texture
// paintNN.dds (NN from 00 to 19), for bench/textures.sh.

#include "GmtBuilder.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_textured_car OUTPUT.gmt\n";
        return 2;
    }
    constexpr int kGroups = 20;
    morvane::test::GmtModel car;
    for (int g = 0; g < kGroups; ++g) {
        char texture[16];
        std::snprintf(texture, sizeof texture, "paint%02d.dds", g);
        car.groups.push_back(morvane::test::StripGroup(200, "part"));
        car.groups.back().textures = {"EMAPsky", texture};
    }
    morvane::test::WriteFile(argv[1], morvane::test::BuildGmt(car));
    return 0;
}
