/*
 * Serialises a mesh description into one byte vector: a header, then vertices, indices, subsets,
 * an optional box and optional bones. The vertex flags decide which elements each vertex
 * contributes, and MeshVertexStride computes the size that results from the same bits. Header
 * overrides alter only the header; the data after it follows the real vectors.
 */
#include "tools/lib/meshwriter.h"

#include "tools/lib/bytebuilder.h"

#include <cstring>

namespace vp3tools
{
namespace
{
void PutF32(std::vector<uint8_t>& out, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}
} // namespace

uint32_t MeshVertexStride(uint32_t flags)
{
    uint32_t s = 0;
    if (flags & 0x01)
        s += 12;
    if (flags & 0x80)
        s += 4;
    if (flags & 0x02)
        s += 12;
    if (flags & 0x04)
        s += 4;
    if (flags & 0x08)
        s += 16;
    // Bits 4 to 6 count the texture coordinate sets of 8 bytes each; the mask keeps bit 7, the rhw
    // flag, out of that count. Flags 0x13 give 12 + 12 + 8 = 32.
    return s + 8 * ((flags >> 4) & 7);
}

std::vector<uint8_t> WriteMesh(const MeshDesc& d)
{
    std::vector<uint8_t> out;
    PutU32(out, d.signature);
    PutU16(out, d.version);
    PutU32(out, d.flags);
    PutU32(out, d.vertexCountField ? *d.vertexCountField : uint32_t(d.vertices.size()));
    PutU8(out, d.indexSizeField ? *d.indexSizeField : (d.indices.empty() ? 0 : d.indexSize));
    PutU32(out, d.indexCountField ? *d.indexCountField : uint32_t(d.indices.size()));
    PutU8(out, d.subsetCountField ? *d.subsetCountField : uint32_t(d.subsets.size()));
    PutU8(out, d.boneCountField ? *d.boneCountField : uint32_t(d.bones.size()));

    for (const MeshVertex& v : d.vertices)
    {
        // The order of these blocks is the layout inside a vertex, and their sizes must stay in
        // step with MeshVertexStride.
        if (d.flags & 0x01)
            for (float f : v.position)
                PutF32(out, f);
        if (d.flags & 0x80)
            PutF32(out, v.rhw);
        if (d.flags & 0x02)
            for (float f : v.normal)
                PutF32(out, f);
        if (d.flags & 0x04)
            PutU32(out, v.color);
        if (d.flags & 0x08)
        {
            // Three weights and four bone bytes make the 16 bytes counted for flag 0x08.
            for (float f : v.weights)
                PutF32(out, f);
            PutBytes(out, v.bones.data(), 4);
        }
        // The count cannot exceed 7, which is the size of the uv array.
        for (uint32_t t = 0; t < ((d.flags >> 4) & 7); t++)
        {
            PutF32(out, v.uv[t][0]);
            PutF32(out, v.uv[t][1]);
        }
    }
    // The width follows indexSize, not indexSizeField; a value other than 2 writes 32-bit indices.
    for (uint32_t i : d.indices)
        if (d.indexSize == 2)
            PutU16(out, i);
        else
            PutU32(out, i);
    for (const MeshSubsetDesc& s : d.subsets)
    {
        PutU32(out, s.primitiveType);
        PutU32(out, s.first);
        PutU32(out, s.vertexCount);
        PutU32(out, s.startIndex);
        PutU32(out, s.primitiveCount);
    }
    if (d.version == 2)
    {
        for (float f : d.boxMin)
            PutF32(out, f);
        for (float f : d.boxMax)
            PutF32(out, f);
    }
    // A mesh without bones ends here, without even the root bone count.
    if (!d.bones.empty())
    {
        PutU8(out, d.rootBoneCount);
        for (const MeshBoneDesc& b : d.bones)
        {
            for (float f : b.rotation)
                PutF32(out, f);
            for (float f : b.position)
                PutF32(out, f);
            // A zero word sits between position and name, which makes each bone 16 + 12 + 4 + 32 +
            // 4 + 4 = 72 bytes.
            PutU32(out, 0);
            PutFixedName(out, b.name, 32);
            PutU32(out, b.reserved);
            PutU32(out, b.parent);
        }
    }
    return out;
}
} // namespace vp3tools
