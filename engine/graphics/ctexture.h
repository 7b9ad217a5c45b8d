#pragma once
// A render resource holding one Direct3D texture, and the per-stage cache of the textures last
// bound, so that binding the same texture again reaches the device only once.

#include "engine/graphics/cbaserenderresource.h"
#include "engine/graphics/crenderdevice.h" // RenderFormat
#include "platform/d3d8.h"

#include <cstdint>

class CTexture : public CBaseRenderResource
{
public:
    // Kinds pick the creation usage: 0 and 1 none, 2 and 3 dynamic, 4 render target.
    enum
    {
        KIND_STATIC = 0,
        KIND_FILE_BASED = 2,
        KIND_SOFTWARE = 3,
        KIND_RENDER_TARGET = 4,
    };
    enum
    {
        STAGE_COUNT = 8,
    };

    CTexture(uint32_t kind, uint32_t width, uint32_t height, uint32_t format, uint32_t levels);

    // Creates the Direct3D texture, registers and marks the texture for upload. A refused creation
    // (no device, a 0 x 0 size, the device says no) leaves it uncreated and unregistered; without
    // a device it waits on the lost list for the next one.
    bool Create() override;
    // Unregisters, releases the Direct3D texture and forgets it in the stage cache.
    void Release() override;
    bool IsCreated() const override { return m_pTexture != nullptr; }
    ~CTexture() override;
    // Uploads what is pending and binds the texture to the stage; an uncreated texture unbinds it.
    virtual void SetupToRender(uint32_t stage) = 0;
    virtual const char* GetName() const = 0;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetMipLevels() const { return m_levels; }
    uint32_t GetFormat() const { return m_format; } // RenderFormat
    IDirect3DTexture8* GetD3DTexture() const { return m_pTexture; }
    bool NeedsUpload() const { return m_needsUpload != 0; }

    // Binds nothing to the stage unless the cache already says nothing.
    static void UnbindStage(uint32_t stage);
    // The cache forgets every binding (the device's stages are empty after a reset or a new device).
    static void ResetStageCache();
    static IDirect3DBaseTexture8* GetBoundTexture(uint32_t stage)
    {
        return stage < STAGE_COUNT ? s_stageCache[stage] : nullptr;
    }

protected:
    // Binds this texture (nothing while uncreated) through the stage cache.
    void BindToStage(uint32_t stage);
    static void BindStage(uint32_t stage, IDirect3DBaseTexture8* texture);

    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_levels;
    uint32_t m_format;
    IDirect3DTexture8* m_pTexture;

private:
    static IDirect3DBaseTexture8* s_stageCache[STAGE_COUNT];
    static IDirect3DDevice8* s_cacheDevice; // the device the cache describes
};
