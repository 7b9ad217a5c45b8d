/*
 * Keeps a texture's pixels in a zone buffer that callers fill between Lock and Unlock. Unlock
 * marks the texture as changed, and the next SetupToRender with a created texture copies the
 * buffer to the device before binding it.
 */
#include "engine/graphics/csoftwaretexture.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/clockedlevel.h"
#include "engine/graphics/crenderdevice.h"

namespace
{
uint64_t BufferBytes(uint32_t width, uint32_t height, uint32_t format)
{
    // Widening first keeps the product from wrapping: 65536 x 65536 at 4 bytes is 2^34, which
    // would be 0 in 32 bits.
    return uint64_t(width) * height * CRenderDevice::GetBytesPerPixel(format);
}
} // namespace

CSoftwareTexture::CSoftwareTexture(const char* name, uint32_t width, uint32_t height, uint32_t format)
    : CTexture(KIND_SOFTWARE, width, height, format, 1), m_pPixels(nullptr), m_locked(0)
{
    StrCopyN(m_szName, name ? name : "", NAME_SIZE);
    const uint64_t bytes = BufferBytes(width, height, format);
    // Without a buffer the object stays usable: Lock returns null and Upload does nothing.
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
        // Cleared before the copy, so each Unlock leads to one upload at most.
        m_needsUpload = 0;
        Upload();
    }
    BindToStage(stage);
}

void CSoftwareTexture::Upload()
{
    if (m_pPixels)
        CLockedLevel::Upload(m_pTexture, 0, m_pPixels, m_width * CRenderDevice::GetBytesPerPixel(m_format),
                             m_height, 0, "CSoftwareTexture::SetupToRender()");
}
