#pragma once
// The shared, read-only geometry of a model: a static vertex buffer, an optional index buffer,
// the subsets (draw ranges) and, for skinned models, the bind-pose skeleton.

#include "engine/ecore/cbbox.h"

#include <cstdint>

class CFile;
class CIndexBuffer;
class CSkeleton;
class CVertexBuffer;

// Also the 20-byte record of the mesh file.
struct MeshSubset
{
    uint32_t primitiveType; // the render device's own primitive numbers 0 to 5
    uint32_t first;         // minimum vertex index (indexed) or start vertex
    uint32_t vertexCount;   // vertices an indexed draw uses
    uint32_t startIndex;
    uint32_t primitiveCount;
};

class CMesh
{
public:
    enum : uint32_t
    {
        SIGNATURE = 0x68736D00u, // "\0msh"
        VERSION_COUNT = 3,       // 0 to 2 are read
        SUBSET_RECORD_SIZE = 20,
        BONE_RECORD_SIZE = 72,
        BOX_SIZE = 24,
    };

    ~CMesh();
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    static CMesh* Create(CFile* file);
    // Null when the file cannot be opened or is not a whole mesh (logged, but for the opening).
    static CMesh* CreateFromInternalFileFormat(CFile* file);

    // Vertices a draw of count primitives of the type takes; false for an unknown type.
    static bool GetPrimitiveVertexCount(uint32_t type, uint32_t count, uint64_t& vertices);

    CFile* GetSourceFile() const { return m_pFile; }
    CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    CSkeleton* GetSkeleton() const { return m_pSkeleton; }
    uint32_t GetSubsetCount() const { return m_subsetCount; }
    const MeshSubset* GetSubset(uint32_t i) const { return i < m_subsetCount ? &m_pSubsets[i] : nullptr; }
    const CBBox& GetBBox() const { return m_bbox; }

private:
    CMesh();

    CFile* m_pFile;
    CVertexBuffer* m_pVertexBuffer;
    CIndexBuffer* m_pIndexBuffer;
    CSkeleton* m_pSkeleton;
    MeshSubset* m_pSubsets;
    uint32_t m_subsetCount;
    CBBox m_bbox;
};
