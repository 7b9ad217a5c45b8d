#pragma once
// Textures by name with reference counts. A name resolves to the name as given, then to its base
// name with ".dds", ".tga" and ".jpg", so a DDS beats a TGA beats a JPG of the same base name.
// Names are compared without regard to ASCII case, as the file system finds its files.

#include "engine/ecore/thash.h"

#include <cstdint>

class CTexture;
class CFileBasedTexture;

class CTexturesManager
{
public:
    // The texture with one more reference, or null (logged) when no file of the name exists. The
    // caller creates the Direct3D texture when IsCreated is false.
    static CTexture* LoadTexture(const char* name);
    // Drops one reference; the last one releases and deletes the texture. Null is ignored.
    static void ReleaseTexture(CTexture* texture);
    // Removes the file-change listener (at exit).
    static void Shutdown();

    // References held on the texture, 0 when the manager does not hold it.
    static uint32_t GetReferenceCount(const CTexture* texture);
    static uint32_t GetTextureCount() { return s_count; }

private:
    struct Entry
    {
        CFileBasedTexture* texture;
        uint32_t references;
    };

    static Entry* FindEntry(const char* lowerName);
    static void OnFileChanged(const char* name);

    static TStringHash<Entry, 1024> s_Textures;
    static uint32_t s_count;
};
