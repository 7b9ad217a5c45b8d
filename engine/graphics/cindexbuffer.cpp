/*
 * Callers write to a copy in system memory through Lock, which notes the touched range in m_dirty,
 * and SetIndices sends that range to the device buffer before binding it. Create makes the device
 * buffer and fills it from the copy. Release drops only the device buffer, so a later Create can
 * restore the contents.
 */
#include "engine/graphics/cindexbuffer.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/crenderdevice.h"

#include <cstring>

// An index size other than 2 counts as 4. When the copy cannot be allocated the count becomes 0,
// and Create then makes no buffer.
CIndexBuffer::CIndexBuffer(uint32_t indexSize, uint32_t indexCount, bool dynamic)
    : CBaseRenderResource(KIND_INDEX_BUFFER), m_indexSize(indexSize == 2 ? 2 : 4), m_dynamic(dynamic ? 1 : 0),
      m_shadow(nullptr), m_buffer(nullptr), m_indexCount(indexCount), m_locked(nullptr),
      m_lockedSize(0), m_dirty{0, 0}
{
    m_shadow = AllocBufferCopy(size_t(m_indexSize) * m_indexCount);
    if (!m_shadow)
        m_indexCount = 0;
}

CIndexBuffer::~CIndexBuffer()
{
    if (m_buffer)
        CIndexBuffer::Release();
    FreeBufferCopy(m_shadow);
}

bool CIndexBuffer::Create()
{
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    if (!dev)
    {
        MarkLost();
        return false;
    }
    // A repeated Create keeps the existing buffer and succeeds; an empty one has nothing to make
    // and fails.
    if (m_buffer || m_indexCount == 0)
        return m_buffer != nullptr;
    const UINT bytes = m_indexSize * m_indexCount;
    if (FAILED(dev->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY | (m_dynamic ? D3DUSAGE_DYNAMIC : 0u),
                                      m_indexSize == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32, D3DPOOL_DEFAULT,
                                      &m_buffer)))
    {
        m_buffer = nullptr;
        return false;
    }
    if (UploadBufferCopy(m_buffer, m_shadow, 0, bytes, 0))
        m_dirty.Clear();
    else
    {
        // Uploaded at the next bind instead.
        m_dirty.first = 0;
        m_dirty.count = m_indexCount;
    }
    return CBaseRenderResource::Create();
}

void CIndexBuffer::Release()
{
    CBaseRenderResource::Release();
    if (m_buffer)
        m_buffer->Release();
    m_buffer = nullptr;
}

void* CIndexBuffer::Lock(uint32_t first, uint32_t count)
{
    uint8_t* p = LockBufferCopy(m_shadow, m_indexSize, m_indexCount, first, count, m_dirty);
    if (!p)
        return nullptr;
    m_locked = p;
    m_lockedSize = count * m_indexSize;
    return m_locked;
}

// Nothing is uploaded here; the range stays dirty until the next bind.
void CIndexBuffer::Unlock()
{
    m_locked = nullptr;
    m_lockedSize = 0;
}

void CIndexBuffer::SetIndices()
{
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    if (!dev)
        return;
    if (!m_buffer)
    {
        // Nothing of ours to draw from: leave no other buffer bound either.
        dev->SetIndices(nullptr, 0);
        return;
    }
    if (!m_dirty.IsEmpty())
    {
        // The range is counted in indices: first 6, count 3 at 2 bytes each give offset 12 and 6
        // bytes. After a failed upload it stays dirty for the next bind.
        const UINT offset = m_dirty.first * m_indexSize, bytes = m_dirty.count * m_indexSize;
        if (UploadBufferCopy(m_buffer, m_shadow, offset, bytes, m_dynamic ? D3DLOCK_DISCARD : 0u))
            m_dirty.Clear();
    }
    dev->SetIndices(m_buffer, 0);
}
