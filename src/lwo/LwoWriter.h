// Writer of LightWave LWO2 objects: one FORM holding the tag list, one
// layer, the points, the UV map "Texture01", the triangles, their surface
// tags, then the clips and surfaces. Written in one forward pass: every
// length is computed from the tables before the bytes it counts.
#pragma once

#include "core/Channels.h"
#include "core/Random.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"

#include <cstdint>

namespace morvane {

// Writes the whole object of `tables` to `out`, its clips named by `clips`
// (kClipNaming's, SurfaceChunks.h); the caller closes it.
void WriteLwoFile(const MeshTables& tables, OutputChannel& out, RandomGenerator& random,
                  const ImageNames& clips);

// The FORM length: every byte after the length field.
std::uint32_t FormLength(const MeshTables& tables, const ImageNames& clips);

} // namespace morvane
