/*
 * Owns a Direct3D texture in the default pool and filters texture binds through a cache shared by
 * all textures. Create makes the texture and flags it for upload; binds then go through BindStage,
 * which calls the device only when the stage's entry differs. Release clears the cache entries
 * before it drops the texture, so the cache never outlives what it points to.
 */
#include "engine/graphics/ctexture.h"

#include "engine/ecore/clog.h"
#include "engine/graphics/crenderdevice.h"

// Plain pointers without a reference of their own; they are compared and cleared, never released.
IDirect3DBaseTexture8* CTexture::s_stageCache[CTexture::STAGE_COUNT] = {};
IDirect3DDevice8* CTexture::s_cacheDevice = nullptr;

CTexture::CTexture(uint32_t kind, uint32_t width, uint32_t height, uint32_t format, uint32_t levels)
    : CBaseRenderResource(kind), m_width(width), m_height(height), m_levels(levels), m_format(format),
      m_pTexture(nullptr)
{
}

CTexture::~CTexture()
{
    // The class is named because a virtual call from a destructor would not reach a derived class
    // anyway.
    if (m_pTexture)
        CTexture::Release();
}

bool CTexture::Create()
{
    if (m_pTexture)
        return true;
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    if (!dev)
    {
        // Created when a device comes back.
        MarkLost();
        return false;
    }
    if (m_width == 0 || m_height == 0 || m_format == RF_UNKNOWN)
        return false;
    DWORD usage = 0;
    if (m_kind == KIND_FILE_BASED || m_kind == KIND_SOFTWARE)
        usage = D3DUSAGE_DYNAMIC;
    else if (m_kind == KIND_RENDER_TARGET)
        usage = D3DUSAGE_RENDERTARGET;
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(dev->CreateTexture(m_width, m_height, m_levels, usage, CRenderDevice::ToD3DFormat(m_format),
                                  D3DPOOL_DEFAULT, &texture)) ||
        !texture)
    {
        CLog::Print("%s: failed to create texture '%s' (%u x %u)", "CTexture::Create",
                    GetName() ? GetName() : "", m_width, m_height);
        return false;
    }
    m_pTexture = texture;
    // A new texture has no contents yet, also when it is created again after a loss.
    m_needsUpload = 1;
    return CBaseRenderResource::Create();
}

void CTexture::Release()
{
    CBaseRenderResource::Release();
    if (!m_pTexture)
        return;
    // A stage must not keep a texture that is gone.
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    // Goes through all stages, since one texture may be bound to several. A stale entry could
    // match a later texture at the same address, and BindStage would then skip a bind that is
    // needed.
    for (uint32_t s = 0; s < STAGE_COUNT; ++s)
        if (s_stageCache[s] == m_pTexture)
        {
            // Entries made for another device say nothing about the stages of this one.
            if (dev && dev == s_cacheDevice)
                dev->SetTexture(s, nullptr);
            s_stageCache[s] = nullptr;
        }
    m_pTexture->Release();
    m_pTexture = nullptr;
}

void CTexture::BindToStage(uint32_t stage)
{
    BindStage(stage, m_pTexture);
}

void CTexture::BindStage(uint32_t stage, IDirect3DBaseTexture8* texture)
{
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    if (stage >= STAGE_COUNT || !dev)
        return;
    // A new device starts with empty stages.
    if (dev != s_cacheDevice)
    {
        ResetStageCache();
        s_cacheDevice = dev;
    }
    if (s_stageCache[stage] == texture)
        return;
    s_stageCache[stage] = texture;
    dev->SetTexture(stage, texture);
}

void CTexture::UnbindStage(uint32_t stage)
{
    BindStage(stage, nullptr);
}

void CTexture::ResetStageCache()
{
    // Changes only the cache; the device is not called.
    for (uint32_t s = 0; s < STAGE_COUNT; ++s)
        s_stageCache[s] = nullptr;
}
