#include "gltf/GltfLayout.h"

#include "core/Singles.h"
#include "gltf/GltfFormat.h"
#include "model/Handedness.h"

#include <algorithm>

namespace morvane::gltf {

namespace {

Vector3 SinglesOf(const Vec3& p)
{
    return {FiniteSingle(p.x), FiniteSingle(p.y), FiniteSingle(p.z)};
}

} // namespace

Layout PlanLayout(const MeshTables& t, RandomGenerator& random, const GroupImages* images)
{
    Layout layout;
    layout.colours.resize(t.GroupCount);
    for (Vector3& colour : layout.colours) {
        for (float& component : colour)
            component = FiniteSingle(random.Random());
    }

    const std::vector<GroupSpan> spans = GroupSpans(t);
    for (std::size_t g = 1; g <= t.GroupCount; ++g) {
        const GroupSpan& span = spans[g - 1];
        if (span.faces == 0)
            continue;
        Primitive p{.group = g, .span = span};
        p.min = p.max = SinglesOf(RightHanded(t.Positions[span.firstPoint]));
        for (std::size_t s = span.firstPoint; s < span.firstPoint + span.points; ++s) {
            const Vector3 point = SinglesOf(RightHanded(t.Positions[s]));
            for (std::size_t axis = 0; axis < point.size(); ++axis) {
                p.min[axis] = std::min(p.min[axis], point[axis]);
                p.max[axis] = std::max(p.max[axis], point[axis]);
            }
        }
        p.positionsOffset = layout.positionsSize;
        p.texCoordsOffset = layout.texCoordsSize;
        p.indicesOffset = layout.indicesSize;
        layout.positionsSize += kPositionSize * span.points;
        layout.texCoordsSize += kTexCoordSize * span.points;
        layout.indicesSize += kTriangleSize * span.faces;
        layout.primitives.push_back(p);
    }
    if (images != nullptr) {
        std::size_t at = Padded(layout.GeometrySize());
        for (const DeliveredImage& image : images->images) {
            layout.imageOffsets.push_back(at);
            at += Padded(image.png->size());
        }
        layout.imagesEnd = at;
    }
    return layout;
}

} // namespace morvane::gltf
