/*
 * Finds each group's runs by counting its faces, then adding up the counts in group order.
 */
#include "model/GroupSpans.h"

namespace morvane {

std::vector<GroupSpan> GroupSpans(const MeshTables& tables)
{
    std::vector<GroupSpan> spans(tables.GroupCount);
    for (std::size_t f = 1; f <= tables.FaceCount; ++f) {
        // FaceGroup holds g - 1, so the tag is already a position in `spans`.
        const std::size_t tag = tables.FaceGroup[f];
        if (tag >= spans.size())
            throw RangeFailure();
        ++spans[tag].faces;
    }

    // Groups of 4 and 3 points start at slots 1 and 5.
    std::size_t point = 1;
    std::size_t face = 1;
    for (std::size_t g = 1; g <= tables.GroupCount; ++g) {
        GroupSpan& span = spans[g - 1];
        span.firstPoint = point;
        span.points = tables.GroupVertexCount[g];
        span.firstFace = face;
        point += span.points;
        face += span.faces;
    }
    return spans;
}

} // namespace morvane
