/*
 * The constructor gets a level's surface and locks it, and the destructor unlocks and releases it,
 * so the lock lasts as long as the object's scope. CopyRows moves packed rows into the locked
 * memory, and Upload does all of this in one call.
 */
#include "engine/graphics/clockedlevel.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/strutils.h"

CLockedLevel::CLockedLevel(IDirect3DTexture8* texture, uint32_t level, DWORD flags, const char* function)
{
    if (FAILED(texture->GetSurfaceLevel(level, &m_pSurface)) || !m_pSurface)
    {
        m_pSurface = nullptr;
        CLog::Print("%s: failed to obtain surface", function);
        return;
    }
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(m_pSurface->GetDesc(&desc)) || FAILED(m_pSurface->LockRect(&locked, nullptr, flags)) ||
        !locked.pBits)
    {
        // With m_pSurface null the destructor does nothing, so the surface is not released twice.
        m_pSurface->Release();
        m_pSurface = nullptr;
        CLog::Print("%s: failed to lock rect", function);
        return;
    }
    bits = static_cast<uint8_t*>(locked.pBits);
    pitch = locked.Pitch > 0 ? uint32_t(locked.Pitch) : 0u;
    // Counted from the byte size, not the height, so that for block-compressed formats a row is a
    // row of blocks: 2048 bytes at pitch 128 give 16.
    rows = pitch ? desc.Size / pitch : 0u;
}

CLockedLevel::~CLockedLevel()
{
    if (!m_pSurface)
        return;
    m_pSurface->UnlockRect();
    m_pSurface->Release();
}

void CLockedLevel::CopyRows(const uint8_t* data, uint32_t rowBytes, uint32_t count) const
{
    const uint32_t n = count < rows ? count : rows;
    if (pitch == rowBytes)
        MemCopy(bits, data, n * rowBytes);
    else
    {
        // Rows of 100 bytes at pitch 128 get 28 zero bytes each; rows longer than the pitch are
        // cut.
        const uint32_t copy = rowBytes < pitch ? rowBytes : pitch;
        for (uint32_t y = 0; y < n; ++y)
        {
            MemCopy(bits + size_t(y) * pitch, data + size_t(y) * rowBytes, copy);
            MemSet(bits + size_t(y) * pitch + copy, 0, pitch - copy);
        }
    }
    if (n < rows)
        MemSet(bits + size_t(n) * pitch, 0, (rows - n) * pitch);
}

bool CLockedLevel::Upload(IDirect3DTexture8* texture, uint32_t level, const uint8_t* data, uint32_t rowBytes,
                          uint32_t count, DWORD flags, const char* function)
{
    CLockedLevel l(texture, level, flags, function);
    if (l.IsLocked())
        l.CopyRows(data, rowBytes, count);
    return l.IsLocked();
}
