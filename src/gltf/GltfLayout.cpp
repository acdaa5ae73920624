#include "gltf/GltfLayout.h"

#include "core/FiniteSingle.h"
#include "core/Simd.h"
#include "gltf/GltfFormat.h"
#include "model/Handedness.h"

#include <algorithm>
#include <span>

namespace morvane::gltf {

namespace {

#ifdef MORVANE_SSE2
static_assert(sizeof(Vec3) == 3 * sizeof(double), "x, y and z stand side by side");

// The extremes of the mirrored reals, x and y in one vector and z in
// another. SSE2's minimum and maximum give their second operand unless the
// first is strictly beyond it, as std::min and std::max keep the extreme so
// far: the same reals, and of equal ones the same.
void RealExtremes(std::span<const Vec3> points, Vec3& low, Vec3& high)
{
    const __m128d negate = _mm_set_sd(-0.0);
    const double* first = &points.front().x;
    __m128d lowXy = _mm_loadu_pd(first);
    __m128d highXy = lowXy;
    __m128d lowZ = _mm_xor_pd(_mm_load_sd(first + 2), negate);
    __m128d highZ = lowZ;
    for (const Vec3& p : points) {
        const __m128d xy = _mm_loadu_pd(&p.x);
        const __m128d z = _mm_xor_pd(_mm_load_sd(&p.z), negate);
        lowXy = _mm_min_pd(xy, lowXy);
        highXy = _mm_max_pd(xy, highXy);
        lowZ = _mm_min_sd(z, lowZ);
        highZ = _mm_max_sd(z, highZ);
    }
    _mm_storeu_pd(&low.x, lowXy);
    _mm_storeu_pd(&high.x, highXy);
    _mm_store_sd(&low.z, lowZ);
    _mm_store_sd(&high.z, highZ);
}
#else
// The same, axis by axis.
void RealExtremes(std::span<const Vec3> points, Vec3& low, Vec3& high)
{
    low = high = RightHanded(points.front());
    for (const Vec3& p : points) {
        const Vec3 point = RightHanded(p);
        low = {std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z)};
    }
}
#endif

// The smallest and largest singles of each axis over a group's points. The
// conversion to singles keeps the order of the reals, so the extremes of
// the singles are the singles of the extreme reals, and each point is
// converted once only, when the buffer is written. The one exception: reals
// that round to a zero single of the other sign. Of equal singles the first
// is kept, which for +0 and -0 decides the sign, so an axis whose extreme
// rounds to zero is gone through again over the singles.
void Extremes(std::span<const Vec3> points, Vector3& min, Vector3& max)
{
    const Vec3 first = RightHanded(points.front());
    Vec3 low;
    Vec3 high;
    RealExtremes(points, low, high);
    constexpr double Vec3::*kAxes[] = {&Vec3::x, &Vec3::y, &Vec3::z};
    for (std::size_t axis = 0; axis < min.size(); ++axis) {
        const auto member = kAxes[axis];
        min[axis] = FiniteSingle(low.*member);
        max[axis] = FiniteSingle(high.*member);
        if (min[axis] != 0.0f && max[axis] != 0.0f)
            continue;
        min[axis] = max[axis] = FiniteSingle(first.*member);
        for (const Vec3& p : points) {
            const float x = FiniteSingle(RightHanded(p).*member);
            min[axis] = std::min(min[axis], x);
            max[axis] = std::max(max[axis], x);
        }
    }
}

} // namespace

Layout PlanLayout(const MeshTables& t, RandomGenerator& random, const GroupPictures* pictures)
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
        Extremes(t.Positions.Slots(span.firstPoint, span.points), p.min, p.max);
        p.positionsOffset = layout.positionsSize;
        p.texCoordsOffset = layout.texCoordsSize;
        p.indicesOffset = layout.indicesSize;
        layout.positionsSize += kPositionSize * span.points;
        layout.texCoordsSize += kTexCoordSize * span.points;
        layout.indicesSize += kTriangleSize * span.faces;
        layout.primitives.push_back(p);
    }
    if (pictures != nullptr) {
        std::size_t at = Padded(layout.GeometrySize());
        for (const GroupPicture& picture : pictures->pictures) {
            layout.imageOffsets.push_back(at);
            at += Padded(picture.png->size());
        }
        layout.imagesEnd = at;
    }
    return layout;
}

} // namespace morvane::gltf
