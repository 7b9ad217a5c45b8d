/*
 * Keeps one mesh per file in a static hash table and counts its users. Create looks the name up,
 * loads the file only when no entry exists, and returns the shared pointer; Release finds the
 * entry again through the mesh's source file. Each successful Create needs one matching Release.
 */
#include "engine/graphics/cmeshcollector.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cmesh.h"

TStringHash<CMeshCollector::Entry, 256> CMeshCollector::s_Meshes;
uint32_t CMeshCollector::s_count = 0;

namespace
{
const int NAME_BUFFER = 256;
const char* const kFunc = "CMeshCollector::Create";
} // namespace

CMesh* CMeshCollector::Create(const char* name)
{
    if (!name)
        return nullptr;
    // Keys are the files' registered names, which are lower case.
    char lower[NAME_BUFFER];
    // If the copy fails, this quick lookup is skipped and the file system resolves the name
    // instead.
    if (StrCopyN(lower, name, NAME_BUFFER))
    {
        StrToLower(lower, lower);
        if (Entry* e = s_Meshes.Find(lower))
        {
            e->references++;
            return e->mesh;
        }
    }
    CFile* file = CFileSystem::FindFile(name);
    if (!file)
    {
        CLog::Print("%s: failed to find file: '%s'", kFunc, name);
        return nullptr;
    }
    // Catches a file already loaded when the first lookup missed it, so it is not loaded twice.
    if (Entry* e = s_Meshes.Find(file->GetName()))
    {
        e->references++;
        return e->mesh;
    }
    CMesh* mesh = CMesh::Create(file);
    if (!mesh)
    {
        CLog::Print("%s: failed to create mesh from file: '%s'", kFunc, name);
        return nullptr;
    }
    // The key lives in the file, which the file system keeps for as long as the mesh.
    s_Meshes.Add(file->GetName(), Entry{mesh, 1});
    // The table is asked again to confirm the insertion. A mesh that did not get in is deleted
    // directly, since Release would not find it.
    if (!s_Meshes.Find(file->GetName()))
    {
        CLog::Print("%s: failed to add mesh '%s'", kFunc, file->GetName());
        delete mesh;
        return nullptr;
    }
    s_count++;
    return mesh;
}

// The pointer is compared as well, so another mesh made from the same file is not mistaken for the
// shared one.
TStringHash<CMeshCollector::Entry, 256>::Node* CMeshCollector::FindNode(const CMesh* mesh)
{
    if (!mesh || !mesh->GetSourceFile())
        return nullptr;
    TStringHash<Entry, 256>::Node* node = s_Meshes.FindNode(mesh->GetSourceFile()->GetName());
    return node && node->value.mesh == mesh ? node : nullptr;
}

void CMeshCollector::Release(CMesh* mesh)
{
    if (!mesh)
        return;
    TStringHash<Entry, 256>::Node* node = FindNode(mesh);
    if (!node)
    {
        CLog::Print("%s: mesh '%s' is not loaded", "CMeshCollector::Release",
                    mesh->GetSourceFile() ? mesh->GetSourceFile()->GetName() : "");
        return;
    }
    if (--node->value.references != 0)
        return;
    // The entry goes first, so the table never points to a deleted mesh.
    s_Meshes.RemoveNode(node);
    s_count--;
    delete mesh;
}

uint32_t CMeshCollector::GetReferenceCount(const CMesh* mesh)
{
    TStringHash<Entry, 256>::Node* node = FindNode(mesh);
    return node ? node->value.references : 0;
}
