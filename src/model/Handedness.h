// The game and LWO2 are left-handed: x right, y up, z forward. OBJ (as
// Blender and three.js read it) and glTF are right-handed with y up. A point
// crosses over by mirroring z; a mirror turns every triangle inside out, so
// its corners go the other way round to keep it facing out.
#pragma once

#include "model/MeshTables.h"

namespace morvane {

inline Vec3 RightHanded(const Vec3& p)
{
    return {p.x, p.y, -p.z};
}

inline Face RightHanded(const Face& f)
{
    return {f.a, f.c, f.b};
}

} // namespace morvane
