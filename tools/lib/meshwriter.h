#pragma once
// Writes meshes in the engine's internal format (signature "\0msh", versions 0 to 2): header,
// interleaved vertices in the layout of the vertex flags, indices, subsets, the box (version 2)
// and the bind-pose bones.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vp3tools
{
// The elements of one vertex; the flags decide which of them are written.
struct MeshVertex
{
    std::array<float, 3> position{};
    float rhw = 1.0f;
    std::array<float, 3> normal{};
    uint32_t color = 0;
    std::array<float, 3> weights{};
    std::array<uint8_t, 4> bones{}; // file order: the last byte is the most significant of the word
    std::array<std::array<float, 2>, 7> uv{};
};

struct MeshSubsetDesc
{
    uint32_t primitiveType = 3; // triangle list
    uint32_t first = 0;
    uint32_t vertexCount = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
};

struct MeshBoneDesc
{
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
    std::array<float, 3> position{};
    std::string name; // 32 bytes NUL-padded; 32 characters or more fill the field unterminated
    uint32_t reserved = 0;
    uint32_t parent = 0;
};

struct MeshDesc
{
    uint32_t signature = 0x68736D00u;
    uint16_t version = 2;
    uint32_t flags = 0x01;
    std::vector<MeshVertex> vertices;
    uint8_t indexSize = 2; // written as 0 when there are no indices, unless indexSizeField says
    std::vector<uint32_t> indices;
    std::vector<MeshSubsetDesc> subsets;
    std::array<float, 3> boxMin{};
    std::array<float, 3> boxMax{};
    uint8_t rootBoneCount = 1;
    std::vector<MeshBoneDesc> bones;

    // Written instead of the true values (a header that lies).
    std::optional<uint32_t> vertexCountField;
    std::optional<uint8_t> indexSizeField;
    std::optional<uint32_t> indexCountField;
    std::optional<uint8_t> subsetCountField;
    std::optional<uint8_t> boneCountField;
};

// Bytes per vertex of the engine's vertex flags.
uint32_t MeshVertexStride(uint32_t flags);
std::vector<uint8_t> WriteMesh(const MeshDesc& desc);
} // namespace vp3tools
