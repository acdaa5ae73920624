// The pictures delivered with a model when textures travel with it: what
// the writers need to embed each group's picture or to name the file it was
// delivered as (ImageNames::File). A group without a delivered picture is
// written as if none had been asked for, except in glTF, whose file then
// names no picture it does not hold: the group shows its colour.
#pragma once

#include "image/Image.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

inline constexpr std::size_t kNoPicture = std::numeric_limits<std::size_t>::max();

struct GroupPicture {
    // The picture as PNG, for the formats that embed it; may be empty.
    std::shared_ptr<const std::vector<std::uint8_t>> png;
    Transparency transparency = Transparency::Opaque;
    // The name of the file beside the object, for the formats that name it:
    // the image's file name (ImageNames::File), or that name with a suffix
    // where an earlier model of the batch delivered another picture under
    // it to the same folder.
    std::string file;
};

struct GroupPictures {
    // Each picture once, in the order of the first group that shows it.
    std::vector<GroupPicture> pictures;
    // For group g, at g - 1: its entry in `pictures`, or kNoPicture.
    std::vector<std::size_t> ofGroup;

    const GroupPicture* Of(std::size_t group) const
    {
        if (group == 0 || group > ofGroup.size() || ofGroup[group - 1] == kNoPicture)
            return nullptr;
        return &pictures[ofGroup[group - 1]];
    }
};

} // namespace morvane
