// The store of one model between reading and writing. Fixed-size tables,
// allocated once (about 3.8 MB) and reused file after file: whoever converts
// owns one instance for its whole life. Tables are 1-based; only the counts
// of the current model say which entries are meaningful.
#pragma once

#include "model/Checked.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane {

inline constexpr std::size_t kMaxGroups = 256;
inline constexpr std::size_t kMaxPoints = 0xFF00; // 65280: point indices stay in LWO2's short form
inline constexpr std::size_t kFaceSlots = 131072;
inline constexpr std::size_t kStripSlots = 131072;

struct Vec3 {
    double x, y, z;
};

struct TexCoord {
    double u, v;
};

struct Face {
    Word a, b, c;
};

// The geometry tables below, in their order, with room for aligning each.
inline constexpr std::size_t kGeometryBytes = kMaxPoints * (sizeof(Vec3) + sizeof(TexCoord)) +
                                              kFaceSlots * (sizeof(Face) + sizeof(std::uint8_t)) +
                                              kStripSlots * sizeof(Word) + 5 * alignof(std::max_align_t);

struct MeshTables {
    Word GroupCount = 0;
    Word SkipCountA = 0;
    Word SkipCountB = 0;
    Word VertexTotal = 0;
    Word FaceCount = 0;
    Vec3 Origin{};

    CheckedTable<Word, 0, kMaxGroups> GroupVertexCount;
    CheckedTable<Word, 0, kMaxGroups> GroupIndexCount;
    CheckedTable<Word, 0, kMaxGroups> GroupTextureCount;
    CheckedTable<std::string, 1, kMaxGroups> GroupName;
    CheckedTable<std::string, 1, kMaxGroups> GroupTexture;
    // The name of the texture record that decided GroupTexture, as the file
    // holds it ("skin.dds"): the picture to look for when textures travel.
    CheckedTable<std::string, 1, kMaxGroups> GroupTextureRecord;

    // Declared before the tables that take their slots from it.
    TableArena Geometry{kGeometryBytes};

    CheckedTable<Vec3, 1, kMaxPoints> Positions{Geometry};
    CheckedTable<TexCoord, 1, kMaxPoints> TexCoords{Geometry};

    CheckedTable<Face, 1, kFaceSlots> Faces{Geometry};
    CheckedTable<std::uint8_t, 1, kFaceSlots> FaceGroup{Geometry};

    CheckedTable<Word, 1, kStripSlots> StripIndices{Geometry};
};

} // namespace morvane
