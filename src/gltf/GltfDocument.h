// The JSON document of a glTF file: one scene with one node and, when any
// group has triangles, one mesh with a primitive per such group, both named
// after the model; a material per group, named after it, with its colour
// and image; the accessors and buffer views of the layout. An embedded
// picture is an image of its own buffer view, shared by every group that
// shows it. Each image is named as the picture its group shows.
#pragma once

#include "core/Channels.h"
#include "gltf/GltfLayout.h"
#include "model/ImageNames.h"
#include "model/MeshTables.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvane::gltf {

void WriteDocument(const MeshTables& tables, const Layout& layout, OutputChannel& out,
                   const ImageNames& images, const GroupPictures* pictures = nullptr,
                   std::string_view name = {});

// An image file name as a relative URI of one segment: its UTF-8 bytes, each
// one that is not a letter, a digit or one of - . _ ~ percent-encoded.
std::string ImageUri(std::string_view name);

} // namespace morvane::gltf
