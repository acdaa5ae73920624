// Writer of binary glTF 2.0 files (.glb), for the tools that open glTF but
// not LWO2: the JSON document and the buffer of points, texture coordinates
// and 16-bit indices in one file. Right-handed (see Handedness.h), with v
// counted from the top of the image as the game counts it. Written in one
// forward pass: both chunk lengths are known before their bytes.
#pragma once

#include "core/Channels.h"
#include "core/Random.h"
#include "model/GroupPictures.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"

#include <string>
#include <string_view>

namespace morvane {

// An image's name as glTF gives it: ImageFileName().
std::string GltfImageName(const std::string& name);

// How glTF names its images.
inline constexpr ImageNaming kGltfImageNaming{GltfImageName, false};

// Writes the whole file of `tables` to `out`. Each group draws its red,
// green and blue from `random`, in group order, as the LWO2 surfaces do. A
// value beyond the range of a single is a range failure. A group's image is
// named by `images` (kGltfImageNaming's), unless `pictures` holds its
// picture: the pictures are embedded as PNG, each once, and shown by their
// groups as they are, with their transparency. The node and the mesh carry
// `name`, the model's (UTF-8), unless it is empty.
void WriteGltfFile(const MeshTables& tables, OutputChannel& out, RandomGenerator& random,
                   const ImageNames& images, const GroupPictures* pictures = nullptr,
                   std::string_view name = {});

} // namespace morvane
