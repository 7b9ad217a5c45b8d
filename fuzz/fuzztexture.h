#pragma once
// A texture file as the game uses it: loaded through the texture cache, created on the device,
// uploaded by its first use, its alpha mask read, and released.

#include "engine/graphics/cfilebasedtexture.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "fuzzdata.h"
#include "fuzzdevice.h"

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

// The texture harnesses differ only in the name their input gets (which picks the probes that
// read it): one data folder and the device for the run, then each input loose and in a pak.
inline FuzzDataFolder*& FuzzTextureData()
{
    static FuzzDataFolder* data = nullptr;
    return data;
}

inline int FuzzTextureSetUp(const char* harness)
{
    FuzzSetUp();
    FuzzOpenDevice();
    FuzzTextureData() = new FuzzDataFolder(harness);
    return 0;
}

inline int FuzzTextureRun(const char* name, const uint8_t* data, size_t size)
{
    FuzzTextureData()->Run(name, data, size, [name] { FuzzTextureFile(name); });
    return 0;
}
