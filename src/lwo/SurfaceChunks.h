// The closing chunks of every object: an image clip for each group with an
// image file name, then a surface for every group.
#pragma once

#include "core/Channels.h"
#include "core/Random.h"
#include "model/MeshTables.h"

namespace morvane {

// Writes the "CLIP" chunks, then the "SURF" chunks, in group order. Each
// surface draws its red, green and blue from `random`, in that order.
void WriteSurfaceChunks(const MeshTables& tables, OutputChannel& out, RandomGenerator& random);

// Bytes WriteSurfaceChunks writes for these tables.
std::size_t SurfaceChunksSize(const MeshTables& tables);

} // namespace morvane
