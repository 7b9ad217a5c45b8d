#pragma once
// Meshes shared by file name with reference counts. Names are compared without regard to ASCII
// case, as the file system finds its files, so one file is always one mesh.

#include "engine/ecore/thash.h"

#include <cstdint>

class CMesh;

class CMeshCollector
{
public:
    // The mesh with one more reference, or null (logged) when the file is missing or no mesh.
    static CMesh* Create(const char* name);
    // Drops one reference; the last one deletes the mesh. Null is ignored.
    static void Release(CMesh* mesh);

    // References held on the mesh, 0 when the collector does not hold it.
    static uint32_t GetReferenceCount(const CMesh* mesh);
    static uint32_t GetMeshCount() { return s_count; }

private:
    struct Entry
    {
        CMesh* mesh;
        uint32_t references;
    };
    static TStringHash<Entry, 256>::Node* FindNode(const CMesh* mesh);

    static TStringHash<Entry, 256> s_Meshes;
    static uint32_t s_count;
};
