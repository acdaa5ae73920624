#include "gmt/StripExpansion.h"

namespace morvane {

void ExpandStrips(MeshTables& tables, std::size_t g)
{
    const std::size_t n = tables.GroupIndexCount[g];
    const Word base = tables.VertexTotal;
    const Word vertices = tables.GroupVertexCount[g];
    const auto tag = static_cast<std::uint8_t>(g - 1);

    // An index past the group's own vertices would name a point of another
    // group, or none at all; a point number past 65535 has no 16-bit form.
    const auto point = [&](Word local) {
        const std::uint32_t index = std::uint32_t{base} + local;
        if (local >= vertices || index > kWordMax)
            throw RangeFailure();
        return static_cast<Word>(index);
    };

    for (std::size_t p = 1; p + 2 <= n; ++p) {
        const Word s0 = tables.StripIndices[p];
        const Word s1 = tables.StripIndices[p + 1];
        const Word s2 = tables.StripIndices[p + 2];
        if (s1 == s0 || s1 == s2)
            continue;
        tables.FaceCount = AddWord(tables.FaceCount, 1);
        const std::size_t f = tables.FaceCount;
        const bool odd = p % 2 == 1;
        const Word a = point(s0);
        const Word b = point(odd ? s2 : s1);
        const Word c = point(odd ? s1 : s2);
        tables.Faces[f] = {a, b, c};
        tables.FaceGroup[f] = tag;
    }
    tables.VertexTotal = AddWord(tables.VertexTotal, vertices);
}

} // namespace morvane
