// The pictures delivered with a model when textures travel with it: what
// the writers need to name or embed each group's image. A group without a
// delivered picture is written as if none had been asked for.
#pragma once

#include "image/Image.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

inline constexpr std::size_t kNoImage = std::numeric_limits<std::size_t>::max();

struct DeliveredImage {
    // The file beside the object, as the object names it (UTF-8).
    std::string fileName;
    // The picture as PNG, for the formats that embed it; may be empty.
    std::shared_ptr<const std::vector<std::uint8_t>> png;
    Transparency transparency = Transparency::Opaque;
};

struct GroupImages {
    // Each picture once, in the order of the first group that uses it.
    std::vector<DeliveredImage> images;
    // For group g, at g - 1: its entry in `images`, or kNoImage.
    std::vector<std::size_t> ofGroup;

    const DeliveredImage* Of(std::size_t group) const
    {
        if (group == 0 || group > ofGroup.size() || ofGroup[group - 1] == kNoImage)
            return nullptr;
        return &images[ofGroup[group - 1]];
    }
};

} // namespace morvane
