#pragma once
// A texture file as the game uses it: loaded through the texture cache, created on the device,
// uploaded by its first use, its alpha mask read, and released.

#include "engine/graphics/ctexture.h"
#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/ctexturesmanager.h"

#include <cstdlib>

inline void FuzzTextureFile(const char* name)
{
    CTexture* texture = CTexturesManager::LoadTexture(name);
    if (!texture)
        return;
    // Large pictures only slow the run; the readers' bounds are the same at any size.
    if (uint64_t(texture->GetWidth()) * texture->GetHeight() <= (1u << 20) && texture->Create())
    {
        texture->SetupToRender(0);
        CTexture::UnbindStage(0);
    }
    if (const uint8_t* mask = static_cast<CFileBasedTexture*>(texture)->GetAlphaMask())
    {
        volatile uint8_t sum = 0;
        const uint64_t n = uint64_t(texture->GetWidth()) * texture->GetHeight();
        for (uint64_t i = 0; i < n; i += 61)
            sum = sum + mask[i];
    }
    CTexturesManager::ReleaseTexture(texture);
    if (CTexturesManager::GetTextureCount() != 0)
        std::abort();
}
