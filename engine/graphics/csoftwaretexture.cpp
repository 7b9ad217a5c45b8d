#include "engine/graphics/csoftwaretexture.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/crenderdevice.h"

namespace
{
uint64_t BufferBytes(uint32_t width, uint32_t height, uint32_t format)
{
    return uint64_t(width) * height * CRenderDevice::GetBytesPerPixel(format);
}
} // namespace

CSoftwareTexture::CSoftwareTexture(const char* name, uint32_t width, uint32_t height, uint32_t format)
    : CTexture(KIND_SOFTWARE, width, height, format, 1), m_pPixels(nullptr), m_locked(0)
{
    StrCopyN(m_szName, name ? name : "", NAME_SIZE);
    const uint64_t bytes = BufferBytes(width, height, format);
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return;
    m_pPixels = static_cast<uint8_t*>(ZONE_ALLOC(size_t(bytes)));
    if (m_pPixels)
        MemSet(m_pPixels, 0, uint32_t(bytes));
}

CSoftwareTexture::~CSoftwareTexture()
{
    if (m_pPixels)
        ZONE_FREE(m_pPixels);
}

void* CSoftwareTexture::Lock()
{
    if (!m_pPixels)
        return nullptr;
    m_locked = 1;
    return m_pPixels;
}

void CSoftwareTexture::Unlock()
{
    m_locked = 0;
    m_needsUpload = 1;
}

void CSoftwareTexture::SetupToRender(uint32_t stage)
{
    // A half-written picture waits for its Unlock; an uncreated texture for its creation.
    if (m_needsUpload && m_pTexture && !m_locked)
    {
        m_needsUpload = 0;
        Upload();
    }
    BindToStage(stage);
}

void CSoftwareTexture::Upload()
{
    if (!m_pPixels)
        return;
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(m_pTexture->GetSurfaceLevel(0, &surface)) || !surface)
    {
        CLog::Print("CSoftwareTexture::SetupToRender(): failed to obtain surface");
        return;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(surface->GetDesc(&desc)) || FAILED(surface->LockRect(&locked, nullptr, 0)) || !locked.pBits)
    {
        CLog::Print("CSoftwareTexture::SetupToRender(): failed to lock rect");
        surface->Release();
        return;
    }
    // Row by row within the surface's pitch and size, so no picture runs past the level.
    const uint32_t rowBytes = m_width * CRenderDevice::GetBytesPerPixel(m_format);
    const uint32_t pitch = locked.Pitch > 0 ? uint32_t(locked.Pitch) : 0u;
    const uint32_t rows = pitch ? (m_height < desc.Size / pitch ? m_height : desc.Size / pitch) : 0u;
    const uint32_t copy = rowBytes < pitch ? rowBytes : pitch;
    uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
    for (uint32_t y = 0; y < rows; ++y)
        MemCopy(dst + size_t(y) * pitch, m_pPixels + size_t(y) * rowBytes, copy);
    surface->UnlockRect();
    surface->Release();
}
