#pragma once
// The memory zone: one block of the process heap carved by a first-fit allocator that records
// the allocating source file and line of every block, so leaks are listed at exit.

#include "platform/win32.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CMemManager
{
public:
    enum
    {
        KIND_DIRECT = 0,
        KIND_OBJECT = 1,
        KIND_ARRAY = 3,
    };
    enum
    {
        STAT_ZONE_SIZE,
        STAT_USED_SIZE,
        STAT_FREE_SIZE,
        STAT_USED_BLOCKS,
        STAT_FREE_BLOCKS,
        STAT_COUNT
    };
    static constexpr uint32_t HEADER_SIZE = 32;
    static constexpr uint32_t MIN_ZONE_SIZE = 96;

    CMemManager();
    ~CMemManager();

    bool Initialize(uint32_t zoneBytes);
    void Deinitialize();

    void* Alloc(size_t size, uint8_t kind, const char* file, int line);
    void Free(void* p, int kind);

    void ReportLeaks();
    void GetStats(uint32_t out[STAT_COUNT]);
    void GetFragmentationMap(uint8_t* out, uint32_t n);

    uint8_t GetCategory() const { return m_Category; }
    void SetCategory(uint8_t category) { m_Category = category; }
    uint32_t GetCategoryBytes(uint8_t category) const { return m_CategoryBytes[category]; }

    // A pointer into this zone or any zone before it (decides where delete sends it): a former
    // zone's range is never handed out again, so its pointers are recognised for good.
    bool IsZonePointer(const void* p) const;
    // Marks a freshly allocated block as holding a reference-counted object (for the leak report).
    void MarkRefCounted(void* payload);

private:
    struct Block;

    Block* At(uint32_t offset) const;
    uint32_t OffsetOf(const Block* block) const;
    Block* Next(const Block* block) const;
    Block* Prev(const Block* block) const;
    bool IsLastBlock(const Block* block) const;
    bool ReadHeader(uint32_t offset, Block& copy) const;
    bool IsValidUsedBlock(uint32_t offset) const;
    bool HoldsOnlyOneFreeBlock() const;
    void* SplitBlock(Block* block, uint32_t needed, uint8_t kind, const char* file, int line);
    void Absorb(Block* block, Block* next);

    uint32_t m_ZoneSize;
    Block* m_pHead;
    Block* m_pHint;
    uint32_t m_NextAllocNo;
    uint8_t m_Category;
    uint32_t m_CategoryBytes[256];
    CRITICAL_SECTION m_Lock;

    // Every range a zone ever took, newest first; nodes live on the C heap for the whole run.
    struct Range
    {
        uintptr_t start, end;
        Range* next;
    };
    void RememberRange(uintptr_t start, uintptr_t end);
    bool InFormerZone(uintptr_t p) const;

    std::atomic<uintptr_t> m_ZoneStart{0};
    std::atomic<uintptr_t> m_ZoneEnd{0};
    std::atomic<Range*> m_pRanges{nullptr};
    std::atomic<uintptr_t> m_RangesLow{UINTPTR_MAX};
    std::atomic<uintptr_t> m_RangesHigh{0};
};

extern CMemManager g_MemManager;

// Saves the current zone category, sets another, and restores the saved one when it ends.
class CMemCategoryScope
{
public:
    explicit CMemCategoryScope(uint8_t category);
    ~CMemCategoryScope();
    CMemCategoryScope(const CMemCategoryScope&) = delete;
    CMemCategoryScope& operator=(const CMemCategoryScope&) = delete;

private:
    uint8_t m_Saved;
};

// Allocation entry points of the program's own code: null when the zone has no room.
void* operator new(size_t size, const char* file, int line) noexcept;
void* operator new[](size_t size, const char* file, int line) noexcept;
void operator delete(void* p, const char* file, int line) noexcept;
void operator delete[](void* p, const char* file, int line) noexcept;

#define NEW new (__FILE__, __LINE__)
#define ZONE_ALLOC(size) g_MemManager.Alloc((size), CMemManager::KIND_DIRECT, __FILE__, __LINE__)
#define ZONE_FREE(p) g_MemManager.Free((p), 0)
