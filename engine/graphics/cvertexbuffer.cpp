/*
 * Keeps vertices in system memory and mirrors them in a Direct3D buffer. Writers fill the range
 * Lock gives them, and SetStream uploads the dirty range just before it binds. The system copy
 * lives as long as the object while the device buffer comes and goes, so Create can refill a new
 * buffer without help from the caller.
 */
#include "engine/graphics/cvertexbuffer.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/crenderdevice.h"

#include <cstring>

// Elements are packed in a fixed order, and an absent one gets the offset of the next, so an
// offset means something only together with its flag. For position, rhw, diffuse and one texture
// coordinate set: position 0, rhw 12, diffuse 16, texCoord 20, stride 28.
void CVertexBuffer::ComputeLayout(Layout& l, uint32_t flags, uint32_t vertexCount)
{
    l.vertexCount = vertexCount;
    l.flags = flags;
    uint32_t off = 0;
    l.position = off;
    if (flags & VF_POSITION)
        off += 12;
    l.rhw = off;
    if (flags & VF_RHW)
        off += 4;
    l.normal = off;
    if (flags & VF_NORMAL)
        off += 12;
    l.diffuse = off;
    if (flags & VF_DIFFUSE)
        off += 4;
    l.blend = off;
    if (flags & VF_BLEND)
        off += 16;
    l.texCoord = off;
    // The set count sits in bits 4 to 6: 0x20 means 2 sets, or 16 bytes.
    off += 8 * ((flags & VF_TEXCOUNT_MASK) >> VF_TEXCOUNT_SHIFT);
    l.stride = off;
}

DWORD CVertexBuffer::GetFVF(uint32_t flags)
{
    DWORD fvf = 0;
    if (flags & VF_BLEND)
        fvf = D3DFVF_XYZB5 | D3DFVF_LASTBETA_UBYTE4;
    else if ((flags & (VF_POSITION | VF_RHW)) == (VF_POSITION | VF_RHW))
        fvf = D3DFVF_XYZRHW;
    else if (flags & VF_POSITION)
        fvf = D3DFVF_XYZ;
    if (flags & VF_NORMAL)
        fvf |= D3DFVF_NORMAL;
    if (flags & VF_DIFFUSE)
        fvf |= D3DFVF_DIFFUSE;
    // Moves the set count from the engine's bit 4 to Direct3D's bit 8: 0x10 becomes 0x100.
    fvf |= ((flags & VF_TEXCOUNT_MASK) >> VF_TEXCOUNT_SHIFT) << D3DFVF_TEXCOUNT_SHIFT;
    return fvf;
}

CVertexBuffer::CVertexBuffer(uint32_t flags, uint32_t vertexCount, bool dynamic)
    : CBaseRenderResource(KIND_VERTEX_BUFFER), m_dynamic(dynamic ? 1 : 0), m_shadow(nullptr),
      m_buffer(nullptr), m_locked(nullptr), m_lockedSize(0), m_dirty{0, 0}
{
    ComputeLayout(m_layout, flags, vertexCount);
    // If the allocation fails the buffer counts as having no vertices, so Create refuses and
    // GetVertex returns null for every index.
    m_shadow = AllocBufferCopy(size_t(m_layout.stride) * vertexCount);
    if (!m_shadow)
        m_layout.vertexCount = 0;
}

CVertexBuffer::~CVertexBuffer()
{
    // The device buffer goes first, then the system copy that would refill it.
    if (m_buffer)
        CVertexBuffer::Release();
    FreeBufferCopy(m_shadow);
}

bool CVertexBuffer::Create()
{
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    if (!dev)
    {
        MarkLost();
        return false;
    }
    // Creating twice is harmless: an existing buffer is kept and reported as success.
    if (m_buffer || m_layout.vertexCount == 0)
        return m_buffer != nullptr;
    const UINT bytes = m_layout.stride * m_layout.vertexCount;
    if (FAILED(dev->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY | (m_dynamic ? D3DUSAGE_DYNAMIC : 0u),
                                       GetFVF(), D3DPOOL_DEFAULT, &m_buffer)))
    {
        m_buffer = nullptr;
        return false;
    }
    // A new buffer needs the whole copy, whatever was dirty before. If the upload fails,
    // everything is marked dirty and SetStream tries again.
    if (UploadBufferCopy(m_buffer, m_shadow, 0, bytes, 0))
        m_dirty.Clear();
    else
    {
        m_dirty.first = 0;
        m_dirty.count = m_layout.vertexCount;
    }
    return CBaseRenderResource::Create();
}

void CVertexBuffer::Release()
{
    // m_shadow stays, so the vertices survive until the next Create.
    CBaseRenderResource::Release();
    if (m_buffer)
        m_buffer->Release();
    m_buffer = nullptr;
}

void* CVertexBuffer::Lock(uint32_t first, uint32_t count)
{
    uint8_t* p = LockBufferCopy(m_shadow, m_layout.stride, m_layout.vertexCount, first, count, m_dirty);
    if (!p)
        return nullptr;
    m_locked = p;
    m_lockedSize = count * m_layout.stride;
    return m_locked;
}

// Nothing is uploaded here; the data reaches the device in SetStream.
void CVertexBuffer::Unlock()
{
    m_locked = nullptr;
    m_lockedSize = 0;
}

void CVertexBuffer::SetStream()
{
    IDirect3DDevice8* dev = CRenderDevice::GetDevice();
    if (!dev)
        return;
    if (!m_buffer)
    {
        // Nothing of ours to draw from: leave no other buffer bound either.
        dev->SetStreamSource(0, nullptr, 0);
        return;
    }
    if (!m_dirty.IsEmpty())
    {
        // Vertices become bytes: first 6 and count 12 at a stride of 28 give offset 168 and 336
        // bytes.
        const UINT offset = m_dirty.first * m_layout.stride, bytes = m_dirty.count * m_layout.stride;
        // A failed upload leaves the range dirty, so the next bind repeats it.
        if (UploadBufferCopy(m_buffer, m_shadow, offset, bytes, m_dynamic ? D3DLOCK_DISCARD : 0u))
            m_dirty.Clear();
    }
    dev->SetStreamSource(0, m_buffer, m_layout.stride);
    // In Direct3D 8 a vertex format code passed here selects the fixed-function pipeline.
    dev->SetVertexShader(GetFVF());
}

uint8_t* CVertexBuffer::GetVertex(uint32_t i) const
{
    return i < m_layout.vertexCount ? m_shadow + size_t(i) * m_layout.stride : nullptr;
}

CVec2* CVertexBuffer::GetTexCoord(uint32_t i, uint32_t set) const
{
    uint8_t* v = GetVertex(i);
    if (!v || set >= ((m_layout.flags & VF_TEXCOUNT_MASK) >> VF_TEXCOUNT_SHIFT))
        return nullptr;
    // Each set takes 8 bytes, so set 1 starts 8 bytes after set 0.
    return reinterpret_cast<CVec2*>(v + m_layout.texCoord + 8 * set);
}
