// The closing chunks of every object: an image clip for each group with an
// image file name, then a surface for every group.
#pragma once

#include "core/Channels.h"
#include "core/Random.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"

#include <string>

namespace morvane {

// A clip's image name: the model's bytes as they are, unless they would
// name a file in another folder, where ImageFileName() applies.
std::string ClipName(const std::string& name);

// How LWO2 names its images, the clips.
inline constexpr ImageNaming kClipNaming{ClipName, false};

// Writes the "CLIP" chunks, with the images `clips` names (kClipNaming's),
// then the "SURF" chunks, in group order. Each surface draws its red, green
// and blue from `random`, in that order.
void WriteSurfaceChunks(const MeshTables& tables, OutputChannel& out, RandomGenerator& random,
                        const ImageNames& clips);

// Bytes WriteSurfaceChunks writes for these tables.
std::size_t SurfaceChunksSize(const MeshTables& tables, const ImageNames& clips);

} // namespace morvane
