#pragma once
// The base of every object that owns Direct3D memory: registered while created, so that all of
// them can be released before a device reset and created again afterwards in the same order.

#include "platform/d3d8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CBaseRenderResource
{
public:
    enum
    {
        KIND_VERTEX_BUFFER = 0,
        KIND_INDEX_BUFFER = 1,
    };
    explicit CBaseRenderResource(uint32_t kind);
    virtual bool Create();  // the base part registers
    virtual void Release(); // the base part unregisters
    virtual bool IsCreated() const = 0;
    virtual ~CBaseRenderResource();

    uint32_t GetKind() const { return m_kind; }

    static void ReleaseAll();
    static void RecreateAll();
    static bool HasLostResources() { return s_lostCount != 0; }
    static uint32_t GetRegisteredCount() { return s_count; }
    static CBaseRenderResource* GetRegistered(uint32_t i) { return i < s_count ? s_registry[i] : nullptr; }

protected:
    // Remembers a resource that could not be created for want of a device, so that RecreateAll
    // creates it when a device returns.
    void MarkLost();

    uint8_t m_needsUpload;
    uint32_t m_kind;

private:
    static void Register(CBaseRenderResource* r);
    static void Unregister(CBaseRenderResource* r);
    static bool Grow(CBaseRenderResource**& list, uint32_t& capacity, uint32_t count);

    static CBaseRenderResource** s_registry;
    static uint32_t s_count, s_capacity;
    static CBaseRenderResource** s_lost;
    static uint32_t s_lostCount, s_lostCapacity;
};

// A range of elements (vertices or indices); empty when count is 0.
struct DirtyRange
{
    uint32_t first;
    uint32_t count;

    void Clear() { first = count = 0; }
    bool IsEmpty() const { return count == 0; }
    // The hull of this range and [first, first + count).
    void Merge(uint32_t first, uint32_t count);
};

// The system-memory copy of a vertex or index buffer: zeroed zone bytes in category 16, or
// null when the zone has no room (or bytes is 0).
uint8_t* AllocBufferCopy(size_t bytes);
void FreeBufferCopy(uint8_t* copy);

// The part of a system-memory copy of count elements from first (count 0: to the end), marked
// dirty; null when the range leaves the copy. Sets count to the elements locked.
uint8_t* LockBufferCopy(uint8_t* copy, uint32_t elementSize, uint32_t elementCount, uint32_t first,
                        uint32_t& count, DirtyRange& dirty);

// Copies bytes [offset, offset + size) of a system-memory copy into the Direct3D buffer.
template <class Buffer> bool UploadBufferCopy(Buffer* buffer, const uint8_t* copy, UINT offset, UINT size, DWORD flags)
{
    BYTE* p = nullptr;
    if (FAILED(buffer->Lock(offset, size, &p, flags)) || !p)
        return false;
    std::memcpy(p, copy + offset, size);
    buffer->Unlock();
    return true;
}
