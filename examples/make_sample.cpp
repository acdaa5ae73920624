// Rebuilds examples/sample.gmt: a small car-like model of three groups that
// shows what the converter does with each kind of group.
//   body    textured; its last usable texture record wins
//   glass   every texture record is an environment map: no image
//   wheel   several strips joined by degenerate triangles

#include "GmtBuilder.h"

#include <iostream>

using namespace morvane::test;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_sample OUTPUT.gmt\n";
        return 2;
    }
    GmtModel model;
    model.origin[0] = 0.0f;
    model.origin[1] = 0.25f;
    model.origin[2] = -1.0f;

    GmtGroup body;
    body.material = "body";
    body.vertices = {{-1, 0, -2, 0, 0},     {1, 0, -2, 1, 0}, {-1, 0.5f, 0, 0, 0.5f},
                     {1, 0.5f, 0, 1, 0.5f}, {-1, 0, 2, 0, 1}, {1, 0, 2, 1, 1}};
    body.strip = {0, 1, 2, 3, 4, 5};
    body.textures = {"body_old.dds", "EMAPchrome", "body_paint.dds"};

    GmtGroup glass;
    glass.material = "glass";
    glass.vertices = {{-0.8f, 0.6f, -0.5f, 0, 0},
                      {0.8f, 0.6f, -0.5f, 1, 0},
                      {-0.8f, 0.9f, 0.3f, 0, 1},
                      {0.8f, 0.9f, 0.3f, 1, 1}};
    glass.strip = {0, 1, 2, 3};
    glass.textures = {"EMAPsky", "EMAPreflect"};

    // Two quads side by side, joined by repeating the last index of the first
    // and the first of the second: the joining triangles are dropped.
    GmtGroup wheel;
    wheel.material = "wheel";
    wheel.vertices = {{1.1f, 0, -1.8f, 0, 0},    {1.1f, 0.4f, -1.8f, 0, 1}, {1.1f, 0, -1.4f, 1, 0},
                      {1.1f, 0.4f, -1.4f, 1, 1}, {1.1f, 0, 1.4f, 0, 0},     {1.1f, 0.4f, 1.4f, 0, 1},
                      {1.1f, 0, 1.8f, 1, 0},     {1.1f, 0.4f, 1.8f, 1, 1}};
    wheel.strip = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7};
    wheel.textures = {"tyre.tga"};

    model.groups = {body, glass, wheel};
    WriteFile(argv[1], BuildGmt(model));
    return 0;
}
