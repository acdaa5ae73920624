// The hint that ends a batch in which pictures were not found: where they
// were looked for, and the option that looks in more places. Said once, as
// a batch of a whole game can miss the same pictures in many models.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvane::cli {

// "hint: 5 pictures were not found beside their models, nor in Textures or
// any folder below it; --texture-dir DIR also looks in DIR and every folder
// below it.", for `notFound` pictures of a batch of `models` models whose
// texture folders are `folders`, as the command line named them.
std::string PictureHint(std::size_t notFound, std::size_t models, const std::vector<std::string>& folders);

} // namespace morvane::cli
