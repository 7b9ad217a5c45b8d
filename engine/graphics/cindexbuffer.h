#pragma once
// An index buffer with a system-memory copy; the changed range reaches the device at the bind.

#include "engine/graphics/cbaserenderresource.h"
#include "platform/d3d8.h"

class CIndexBuffer : public CBaseRenderResource
{
public:
    // indexSize 2 or 4 bytes.
    CIndexBuffer(uint32_t indexSize, uint32_t indexCount, bool dynamic);
    ~CIndexBuffer() override;
    bool Create() override;
    void Release() override;
    bool IsCreated() const override { return m_buffer != nullptr; }

    // count 0 means up to the end; null when the range lies outside the buffer.
    void* Lock(uint32_t first, uint32_t count);
    void Unlock();
    void* GetLockedData() const { return m_locked; }
    uint32_t GetLockedSize() const { return m_lockedSize; }
    // Uploads the dirty range, then binds the buffer (nothing when it is not created).
    void SetIndices();

    uint32_t GetIndexSize() const { return m_indexSize; }
    uint32_t GetIndexCount() const { return m_indexCount; }
    uint32_t GetTriangleCount() const { return m_indexCount / 3; }
    void* GetData() const { return m_shadow; }
    const DirtyRange& GetDirtyRange() const { return m_dirty; }

private:
    uint32_t m_indexSize;
    uint8_t m_dynamic;
    uint8_t* m_shadow;
    IDirect3DIndexBuffer8* m_buffer;
    uint32_t m_indexCount;
    uint8_t* m_locked;
    uint32_t m_lockedSize;
    DirtyRange m_dirty;
};
