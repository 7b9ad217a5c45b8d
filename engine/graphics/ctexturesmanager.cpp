/*
 * Shares file-based textures between callers through a table keyed by lower-cased file name, with
 * a reference count in each entry. LoadTexture looks in the table first, then in the file system,
 * and ReleaseTexture undoes one LoadTexture. Loading also installs the listener that passes file
 * changes on to the textures held, which Shutdown removes.
 */
#include "engine/graphics/ctexturesmanager.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfilebasedtexture.h"

TStringHash<CTexturesManager::Entry, 1024> CTexturesManager::s_Textures;
// Counts textures, not references: loading one texture twice adds 1.
uint32_t CTexturesManager::s_count = 0;

namespace
{
const int NAME_BUFFER = 256;
const char* const kExtensions[] = {".dds", ".tga", ".jpg"};

// The lower-cased copy by which the table is searched; false when the name cannot be a key.
bool LowerName(char* out, const char* name)
{
    if (!StrCopyN(out, name, NAME_BUFFER))
        return false;
    StrToLower(out, out);
    return true;
}
} // namespace

CTexturesManager::Entry* CTexturesManager::FindEntry(const char* lowerName)
{
    return s_Textures.Find(lowerName);
}

CTexture* CTexturesManager::LoadTexture(const char* name)
{
    if (!name || !*name)
        return nullptr;
    CFileSystem::GetListeners().Add(&OnFileChanged);

    // Keys are the files' registered names, which are lower case: so is every look-up, so that
    // "Wall.tga" and "wall.tga" are one texture.
    char lower[NAME_BUFFER];
    if (LowerName(lower, name))
        if (Entry* e = FindEntry(lower))
        {
            e->references++;
            return e->texture;
        }

    // The base: no folder, nothing from the first '.' on, at most 255 characters.
    char base[NAME_BUFFER];
    // For "walls/Brick.old.tga" the base is "Brick", and the names tried are brick.dds, brick.tga
    // and brick.jpg.
    const char* file = GetFileName(name);
    int n = 0;
    while (file[n] && file[n] != '.' && n < NAME_BUFFER - 1)
    {
        base[n] = file[n];
        n++;
    }
    base[n] = 0;
    // The longest candidate takes 255 + 4 + 1 = 260 bytes, which fits in 264.
    char candidate[NAME_BUFFER + 8];
    // Textures already held win over files: while brick.tga is held and brick.dds is not, asking
    // for "brick" gives the TGA even if a brick.dds exists.
    for (const char* ext : kExtensions)
    {
        StrCopy(candidate, base);
        StrCat(candidate, ext);
        StrToLower(candidate, candidate);
        if (Entry* e = FindEntry(candidate))
        {
            e->references++;
            return e->texture;
        }
    }

    CFile* found = nullptr;
    // The extension asked for plays no part here: "brick.jpg" loads brick.dds when there is one.
    for (const char* ext : kExtensions)
    {
        StrCopy(candidate, base);
        StrCat(candidate, ext);
        if ((found = CFileSystem::FindFile(candidate)) != nullptr)
            break;
    }
    if (!found)
    {
        StrCopy(candidate, base);
        StrCat(candidate, ".dds");
        CLog::Print("%s: failed to load file: '%s'", "CTexturesManager::LoadTexture", candidate);
        return nullptr;
    }
    // Whatever the name, one file is one texture.
    if (Entry* e = FindEntry(found->GetName()))
    {
        e->references++;
        return e->texture;
    }

    CFileBasedTexture* texture = NEW CFileBasedTexture(found);
    if (!texture)
    {
        CLog::Print("%s: failed to allocate texture '%s'", "CTexturesManager::LoadTexture", found->GetName());
        return nullptr;
    }
    // The key lives in the file, which the file system keeps for as long as the texture.
    s_Textures.Add(found->GetName(), Entry{texture, 1});
    // Looking the entry up again shows whether Add worked. If not, the texture is deleted, since
    // no later ReleaseTexture could find it.
    if (!FindEntry(found->GetName()))
    {
        CLog::Print("%s: failed to add texture '%s'", "CTexturesManager::LoadTexture", found->GetName());
        delete texture;
        return nullptr;
    }
    s_count++;
    return texture;
}

void CTexturesManager::ReleaseTexture(CTexture* texture)
{
    if (!texture)
        return;
    char lower[NAME_BUFFER];
    TStringHash<Entry, 1024>::Node* node = nullptr;
    if (texture->GetName() && LowerName(lower, texture->GetName()))
        node = s_Textures.FindNode(lower);
    // The name alone is not enough: another texture may bear it, and its count must not change.
    if (!node || node->value.texture != texture)
    {
        CLog::Print("%s: texture '%s' is not loaded", "CTexturesManager::ReleaseTexture",
                    texture->GetName() ? texture->GetName() : "");
        return;
    }
    // Only the last reference goes on: with two loads, the first release leaves 1 and returns.
    if (--node->value.references != 0)
        return;
    // The entry goes before the texture, because its key lives in the texture's file and a look-up
    // must not return a deleted texture.
    s_Textures.RemoveNode(node);
    s_count--;
    if (texture->IsCreated())
        texture->Release();
    delete texture;
}

void CTexturesManager::Shutdown()
{
    // Only the listener goes; textures still referenced stay in the table.
    CFileSystem::GetListeners().Remove(&OnFileChanged);
}

uint32_t CTexturesManager::GetReferenceCount(const CTexture* texture)
{
    char lower[NAME_BUFFER];
    if (!texture || !texture->GetName() || !LowerName(lower, texture->GetName()))
        return 0;
    Entry* e = FindEntry(lower);
    // The pointer is compared as in ReleaseTexture, so a texture of the same name from elsewhere
    // gives 0.
    return e && e->texture == texture ? e->references : 0;
}

void CTexturesManager::OnFileChanged(const char* name)
{
    char lower[NAME_BUFFER];
    if (!name || !LowerName(lower, name))
        return;
    // A change to a file without a held texture is ignored.
    if (Entry* e = FindEntry(lower))
        e->texture->OnFileChanged();
}
