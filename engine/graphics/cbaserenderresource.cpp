/*
 * Tracks render resources in two static arrays: the registry of those now created, and the lost
 * list of those waiting for a device. ReleaseAll copies the registry to the lost list and releases
 * its entries; RecreateAll later calls Create on that list in order. Resources add and remove
 * themselves through Create, Release, MarkLost and the destructor. The functions at the end manage
 * system-memory copies of buffers and the range of elements still to be uploaded.
 */
#include "engine/graphics/cbaserenderresource.h"

#include "engine/ecore/cmemmanager.h"

#include <cstring>

CBaseRenderResource** CBaseRenderResource::s_registry = nullptr;
uint32_t CBaseRenderResource::s_count = 0;
uint32_t CBaseRenderResource::s_capacity = 0;
CBaseRenderResource** CBaseRenderResource::s_lost = nullptr;
uint32_t CBaseRenderResource::s_lostCount = 0;
uint32_t CBaseRenderResource::s_lostCapacity = 0;

CBaseRenderResource::CBaseRenderResource(uint32_t kind) : m_needsUpload(1), m_kind(kind)
{
}

CBaseRenderResource::~CBaseRenderResource()
{
    // The base part unregisters directly, because a virtual Release called here would no longer
    // reach a derived class.
    Unregister(this);
    // A destroyed resource is never recreated.
    for (uint32_t i = 0; i < s_lostCount; ++i)
        if (s_lost[i] == this)
        {
            // Closes the gap by shifting, which keeps the recreation order: with 5 entries and i =
            // 1, the last 3 move down by one.
            memmove(&s_lost[i], &s_lost[i + 1], (s_lostCount - i - 1) * sizeof(s_lost[0]));
            --s_lostCount;
            break;
        }
    // The arrays are freed as soon as they are empty, so the last resource destroyed leaves no
    // zone memory behind.
    if (s_count == 0 && s_registry)
    {
        ZONE_FREE(s_registry);
        s_registry = nullptr;
        s_capacity = 0;
    }
    if (s_lostCount == 0 && s_lost)
    {
        ZONE_FREE(s_lost);
        s_lost = nullptr;
        s_lostCapacity = 0;
    }
}

bool CBaseRenderResource::Create()
{
    Register(this);
    return true;
}

void CBaseRenderResource::Release()
{
    Unregister(this);
}

// The registry has no fixed limit: it doubles when full.
bool CBaseRenderResource::Grow(CBaseRenderResource**& list, uint32_t& capacity, uint32_t count)
{
    if (count < capacity)
        return true;
    // Starts at 1024 entries, then 2048, 4096 and so on. The old array is freed only after the new
    // one is filled, so a failed allocation leaves list and capacity as they were.
    uint32_t newCapacity = capacity ? capacity * 2 : 1024;
    CBaseRenderResource** grown =
        static_cast<CBaseRenderResource**>(ZONE_ALLOC(newCapacity * sizeof(CBaseRenderResource*)));
    if (!grown)
        return false;
    if (list)
    {
        memcpy(grown, list, count * sizeof(CBaseRenderResource*));
        ZONE_FREE(list);
    }
    list = grown;
    capacity = newCapacity;
    return true;
}

void CBaseRenderResource::Register(CBaseRenderResource* r)
{
    // Registering twice has no effect, so a resource takes one slot however often Create is
    // called.
    for (uint32_t i = 0; i < s_count; ++i)
        if (s_registry[i] == r)
            return;
    if (!Grow(s_registry, s_capacity, s_count))
        return;
    s_registry[s_count++] = r;
}

void CBaseRenderResource::Unregister(CBaseRenderResource* r)
{
    for (uint32_t i = 0; i < s_count; ++i)
        if (s_registry[i] == r)
        {
            // The last entry fills the hole, which is quick but changes the order unless r was the
            // last one.
            s_registry[i] = s_registry[--s_count];
            return;
        }
}

void CBaseRenderResource::MarkLost()
{
    for (uint32_t i = 0; i < s_lostCount; ++i)
        if (s_lost[i] == this)
            return;
    if (!Grow(s_lost, s_lostCapacity, s_lostCount))
        return;
    s_lost[s_lostCount++] = this;
}

void CBaseRenderResource::ReleaseAll()
{
    if (s_count != 0)
    {
        // Resources already waiting for a device stay on the list after the registered ones.
        uint32_t waiting = s_lostCount;
        if (!Grow(s_lost, s_lostCapacity, s_count + waiting))
            return;
        // The waiting entries move up before the front is overwritten: with 3 registered and 2
        // waiting, the waiting ones go to slots 3 and 4 and the registered ones to 0 to 2.
        memmove(&s_lost[s_count], &s_lost[0], waiting * sizeof(s_lost[0]));
        memcpy(s_lost, s_registry, s_count * sizeof(s_registry[0]));
        s_lostCount = s_count + waiting;
    }
    while (s_count != 0)
    {
        uint32_t before = s_count;
        // Working from the end means that Unregister removes the last slot and moves no other
        // entry.
        s_registry[s_count - 1]->Release();
        if (s_count == before) // a Release that does not unregister must not stall the loop
            Unregister(s_registry[s_count - 1]);
    }
}

void CBaseRenderResource::RecreateAll()
{
    // Take the list first: a creation that fails again puts its resource back on it.
    uint32_t count = s_lostCount;
    CBaseRenderResource** list = s_lost;
    s_lost = nullptr;
    s_lostCount = s_lostCapacity = 0;
    for (uint32_t i = 0; i < count; ++i)
        list[i]->Create();
    if (list)
        ZONE_FREE(list);
}

void DirtyRange::Merge(uint32_t newFirst, uint32_t newCount)
{
    if (newCount == 0)
        return;
    if (count == 0)
    {
        first = newFirst;
        count = newCount;
        return;
    }
    // Both ends are computed before first changes. Merging [20, 22) into [10, 15) gives first 10
    // and count 12, so the untouched gap is included.
    uint32_t end = first + count, newEnd = newFirst + newCount;
    first = newFirst < first ? newFirst : first;
    count = (newEnd > end ? newEnd : end) - first;
}

uint8_t* AllocBufferCopy(size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    CMemCategoryScope category(16);
    uint8_t* copy = static_cast<uint8_t*>(ZONE_ALLOC(bytes));
    if (copy)
        memset(copy, 0, bytes);
    return copy;
}

void FreeBufferCopy(uint8_t* copy)
{
    if (copy)
        ZONE_FREE(copy);
}

uint8_t* LockBufferCopy(uint8_t* copy, uint32_t elementSize, uint32_t elementCount, uint32_t first,
                        uint32_t& count, DirtyRange& dirty)
{
    // This test comes first so that the unsigned elementCount - first below cannot wrap. With 100
    // elements, first 90 and count 0 lock the last 10.
    if (first > elementCount)
        return nullptr;
    if (count == 0)
        count = elementCount - first;
    // Comparing with the remainder avoids first + count, which could overflow.
    if (count > elementCount - first)
        return nullptr;
    dirty.Merge(first, count);
    return copy + size_t(first) * elementSize;
}
