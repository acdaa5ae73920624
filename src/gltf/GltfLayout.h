// What a glTF file holds, worked out from the tables before its first byte:
// the JSON chunk's length depends on the bounds of the points and on the
// colours, and the binary chunk's on the counts.
#pragma once

#include "core/Random.h"
#include "model/GroupPictures.h"
#include "model/GroupSpans.h"
#include "model/MeshTables.h"

#include <array>
#include <cstddef>
#include <vector>

namespace morvane::gltf {

using Vector3 = std::array<float, 3>;

// A group with triangles: one mesh primitive, with its points, texture
// coordinates and indices at these offsets in the binary buffer.
struct Primitive {
    std::size_t group = 0; // 1-based
    GroupSpan span;
    Vector3 min{};
    Vector3 max{};
    std::size_t positionsOffset = 0;
    std::size_t texCoordsOffset = 0;
    std::size_t indicesOffset = 0;
};

// The buffer holds all positions, then all texture coordinates, then all
// indices, each a buffer view, in primitive order; then each embedded
// picture, a buffer view of its own starting on a 4-byte boundary.
struct Layout {
    std::vector<Primitive> primitives;
    std::vector<Vector3> colours; // per group, in group order
    std::size_t positionsSize = 0;
    std::size_t texCoordsSize = 0;
    std::size_t indicesSize = 0;
    std::vector<std::size_t> imageOffsets; // per entry of GroupPictures::pictures
    std::size_t imagesEnd = 0;
    std::size_t GeometrySize() const { return positionsSize + texCoordsSize + indicesSize; }
    std::size_t BufferSize() const { return imageOffsets.empty() ? GeometrySize() : imagesEnd; }
};

// Draws each group's red, green and blue from `random`, in group order as the
// LWO2 surfaces do, places every group that has triangles, then the
// pictures of `pictures`. A point beyond the range of a single is a range
// failure.
Layout PlanLayout(const MeshTables& tables, RandomGenerator& random, const GroupPictures* pictures = nullptr);

} // namespace morvane::gltf
