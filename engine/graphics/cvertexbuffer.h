#pragma once
// A vertex buffer with a system-memory copy; the changed range reaches the device at the bind.
// Its layout follows from the engine's vertex-format flags.

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"
#include "engine/graphics/cbaserenderresource.h"
#include "platform/d3d8.h"

class CVertexBuffer : public CBaseRenderResource
{
public:
    // The engine's vertex-format flags.
    enum
    {
        VF_POSITION = 0x01,
        VF_NORMAL = 0x02,
        VF_DIFFUSE = 0x04,
        VF_BLEND = 0x08,
        VF_TEXCOUNT_MASK = 0x70,
        VF_TEXCOUNT_SHIFT = 4,
        VF_RHW = 0x80,
    };
    struct Layout
    {
        uint32_t vertexCount;
        uint32_t stride;
        uint32_t flags;
        uint32_t position, rhw, normal, diffuse, blend, texCoord; // byte offsets
    };
    static void ComputeLayout(Layout& layout, uint32_t flags, uint32_t vertexCount);
    static DWORD GetFVF(uint32_t flags);

    CVertexBuffer(uint32_t flags, uint32_t vertexCount, bool dynamic);
    ~CVertexBuffer() override;
    bool Create() override;
    void Release() override;
    bool IsCreated() const override { return m_buffer != nullptr; }

    // count 0 means up to the end; null when the range lies outside the buffer.
    void* Lock(uint32_t first, uint32_t count);
    void Unlock();
    void* GetLockedData() const { return m_locked; }
    uint32_t GetLockedSize() const { return m_lockedSize; }
    // Uploads the dirty range, binds the buffer as stream 0 and sets its vertex format (nothing
    // is bound when it is not created).
    void SetStream();

    const Layout& GetLayout() const { return m_layout; }
    DWORD GetFVF() const { return GetFVF(m_layout.flags); }
    uint32_t GetVertexCount() const { return m_layout.vertexCount; }
    uint32_t GetStride() const { return m_layout.stride; }
    const DirtyRange& GetDirtyRange() const { return m_dirty; }

    // Elements of vertex i, by absolute index from the start of the system copy; null past the
    // end or when the format lacks the element.
    uint8_t* GetVertex(uint32_t i) const;
    CVec3* GetPosition(uint32_t i) const { return Element<CVec3>(i, VF_POSITION, m_layout.position); }
    float* GetRhw(uint32_t i) const { return Element<float>(i, VF_RHW, m_layout.rhw); }
    CVec3* GetNormal(uint32_t i) const { return Element<CVec3>(i, VF_NORMAL, m_layout.normal); }
    CColor* GetDiffuse(uint32_t i) const { return Element<CColor>(i, VF_DIFFUSE, m_layout.diffuse); }
    uint32_t GetDiffuseValue(uint32_t i) const
    {
        CColor* c = GetDiffuse(i);
        return c ? c->value : 0u;
    }
    float* GetBlendWeights(uint32_t i) const { return Element<float>(i, VF_BLEND, m_layout.blend); }
    uint8_t* GetBoneIndices(uint32_t i) const { return Element<uint8_t>(i, VF_BLEND, m_layout.blend + 12); }
    CVec2* GetTexCoord(uint32_t i, uint32_t set = 0) const;

private:
    template <typename T> T* Element(uint32_t i, uint32_t flag, uint32_t offset) const
    {
        uint8_t* v = GetVertex(i);
        return (v && (m_layout.flags & flag)) ? reinterpret_cast<T*>(v + offset) : nullptr;
    }

    Layout m_layout;
    uint8_t m_dynamic;
    uint8_t* m_shadow;
    IDirect3DVertexBuffer8* m_buffer;
    uint8_t* m_locked;
    uint32_t m_lockedSize;
    DirtyRange m_dirty;
};
