// A small writer of GMT files for tests, the fuzzer's seeds, benchmarks and
// the sample model. Every count it writes can be overridden, so a fixture can
// promise more (or fewer) records than it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane::test {

struct GmtVertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

struct GmtGroup {
    std::vector<GmtVertex> vertices;
    std::vector<std::uint16_t> strip;
    // The material's name field: written as is, cut at 32 bytes, zero-filled.
    std::string material = "mat";
    std::vector<std::string> textures;

    std::optional<std::uint16_t> declaredVertices;
    std::optional<std::uint16_t> declaredIndices;
    std::optional<std::uint16_t> declaredTextures;
};

struct GmtModel {
    float origin[3] = {0, 0, 0};
    std::vector<GmtGroup> groups;
    std::optional<std::uint16_t> declaredGroups;
    std::uint16_t skipCountA = 0;
    std::uint16_t skipCountB = 0;
    // Bytes after the last texture record, which the reader never reads.
    std::vector<std::uint8_t> trailing;
};

std::vector<std::uint8_t> BuildGmt(const GmtModel& model);

// The size of the file up to and including its last texture record.
std::size_t ReadSize(const GmtModel& model);

// A group of n vertices on a fan with the strip 0 1 2 ... n-1.
GmtGroup StripGroup(std::size_t vertices, const std::string& material = "mat");

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::string& path);

} // namespace morvane::test
