#pragma once
// One placed copy of a shared mesh: a material per subset, its own copy of the skeleton and, for
// skinned meshes, a dynamic vertex buffer into which it skins the mesh on the processor.
// Mesh instance files come in a binary and an XML form, told apart by their first byte.

#include "engine/graphics/crenderableobject.h"

#include <cstdint>

class CFile;
class CMaterial;
class CMesh;
class CSkeleton;
class CVertexBuffer;

class CMeshInstance : public CRenderableObject
{
public:
    enum : uint32_t
    {
        SIGNATURE = 0x69736D00u, // "\0msi"
        VERSION_COUNT = 2,       // 0 and 1 are read
        MESH_NAME_SIZE = 64,
    };

    // Takes over one collector reference of the mesh; every subset starts without a material.
    explicit CMeshInstance(CMesh* mesh);
    ~CMeshInstance() override;

    // The box from the world matrix, then the skinning of a skinned mesh.
    virtual void Update(float dt);

    // Null when the file is missing, cannot be opened or holds no usable instance.
    static CMeshInstance* Load(const char* name);
    // On an opened file at its start; neither closes it.
    static CMeshInstance* Load_Bin(CFile* file);
    static CMeshInstance* Load_Xml(CFile* file);

    // Subsets first to first + count - 1, or to the last when count is 0.
    void RenderSubsets(uint32_t first, uint32_t count);

    CFile* GetSourceFile() const { return m_pFile; }
    CMesh* GetMesh() const { return m_pMesh; }
    CSkeleton* GetSkeleton() const { return m_pSkeleton; }
    CMaterial* GetMaterial(uint32_t subset) const;
    CVertexBuffer* GetSkinBuffer() const { return m_pSkinBuffer; }

private:
    // Subsets left without a material get a default one, so every subset can be drawn; false
    // when the zone could not hold one.
    bool FillMissingMaterials();
    // The loaded instance with a material for every subset, else null (deleted, logged).
    static CMeshInstance* Completed(CMeshInstance* instance, const char* func);
    void Skin();

    CFile* m_pFile;
    CMesh* m_pMesh;
    CSkeleton* m_pSkeleton;
    CMaterial** m_ppMaterials;
    CVertexBuffer* m_pSkinBuffer;
};
