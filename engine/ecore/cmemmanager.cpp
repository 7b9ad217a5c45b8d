/*
 * Runs one large zone of memory as a ring of blocks in address order, starting at a sentinel that
 * is never free. Alloc finds a free block through the hint or by walking back from the end of the
 * zone, and SplitBlock cuts it to size; Free checks the pointer, marks the block free and merges
 * it with free neighbours. The new operators that carry a file and line draw on the zone and the
 * others on the C heap, while delete asks IsZonePointer which of the two owns an address.
 * Initialize must succeed before the zone can serve requests.
 */
#include "engine/ecore/cmemmanager.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cunknown.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZONE_POISON(p, n) __asan_poison_memory_region((p), (n))
#define ZONE_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#define ZONE_IS_POISONED(p) __asan_address_is_poisoned(p)
#else
#define ZONE_POISON(p, n) ((void)(p), (void)(n))
#define ZONE_UNPOISON(p, n) ((void)(p), (void)(n))
#define ZONE_IS_POISONED(p) ((void)(p), 1)
#endif

CMemManager g_MemManager;

namespace
{
const uint8_t BLOCK_MARKER = 0xAA;
const uint8_t STATE_FREE = 0x01;
const uint8_t STATE_REFCOUNTED = 0x80;
const uint32_t NO_ALLOC_NO = 0xFFFFFFFFu;
const uint32_t SENTINEL_PAYLOAD = 16;
// A split must leave more than 48 payload bytes in the rest; otherwise the whole block is handed
// out, which keeps tiny remnants out of the ring.
const uint32_t SPLIT_SLACK = 48;
} // namespace

// The 32-byte header in front of every payload. Links are offsets from the zone start, so the
// header keeps its size on a 64-bit build.
struct CMemManager::Block
{
    uint32_t size; // payload bytes, a multiple of 16
    uint8_t state; // STATE_FREE, plus STATE_REFCOUNTED on blocks of reference-counted objects
    uint8_t marker;
    uint8_t kind;
    uint8_t category;
    // Only the pointer is kept and ReportLeaks prints it later, so the text must outlive the
    // block, as a string literal does.
    const char* file;
    uint32_t line;
    uint32_t allocNo;
    // Offset 0 is the sentinel, so a next of 0 marks the last block of the zone.
    uint32_t next;
    uint32_t prev;

    bool IsFree() const { return (state & STATE_FREE) != 0; }
};

namespace
{
// Headers and free space are poisoned under AddressSanitizer, so an overrun out of a block is
// caught as on the C heap. The zone opens a header only while it works on it.
template <class T> T* Open(T* block)
{
    ZONE_UNPOISON(block, CMemManager::HEADER_SIZE);
    return block;
}
template <class T> void Seal(T* block)
{
    ZONE_POISON(block, CMemManager::HEADER_SIZE);
}
} // namespace

CMemManager::CMemManager()
    : m_ZoneSize(0), m_pHead(nullptr), m_pHint(nullptr), m_NextAllocNo(0), m_Category(0), m_CategoryBytes{}
{
    static_assert(sizeof(Block) == HEADER_SIZE, "the block header must stay 32 bytes");
    InitializeCriticalSection(&m_Lock);
}

CMemManager::~CMemManager()
{
    DeleteCriticalSection(&m_Lock);
}

CMemManager::Block* CMemManager::At(uint32_t offset) const
{
    return reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(m_pHead) + offset);
}

uint32_t CMemManager::OffsetOf(const Block* block) const
{
    return uint32_t(reinterpret_cast<const uint8_t*>(block) - reinterpret_cast<const uint8_t*>(m_pHead));
}

// Follows the link and opens the header it finds, which has to be sealed again after use. From the
// last block this leads round to the sentinel.
CMemManager::Block* CMemManager::Next(const Block* block) const
{
    return Open(At(block->next));
}

CMemManager::Block* CMemManager::Prev(const Block* block) const
{
    return Open(At(block->prev));
}

bool CMemManager::IsLastBlock(const Block* block) const
{
    return block->next == 0;
}

bool CMemManager::Initialize(uint32_t zoneBytes)
{
    Deinitialize();
    zoneBytes &= ~15u;
    void* zone = zoneBytes >= MIN_ZONE_SIZE ? HeapAlloc(GetProcessHeap(), 0, zoneBytes) : nullptr;
    if (!zone)
    {
        CLog::Print("%s: failed to allocate %i Mb memory zone block", "CMemManager::Initialize",
                    int(zoneBytes >> 20));
        return false;
    }

    EnterCriticalSection(&m_Lock);
    m_pHead = static_cast<Block*>(zone);
    m_ZoneSize = zoneBytes;
    m_pHint = nullptr;
    std::memset(m_CategoryBytes, 0, sizeof(m_CategoryBytes));

    Block* sentinel = m_pHead;
    // The first real block starts at 32 + 16 = 48. Two headers and the sentinel's payload take 32
    // + 16 + 32 = 80 bytes, and the remainder is its free payload.
    Block* first = At(HEADER_SIZE + SENTINEL_PAYLOAD);
    *sentinel =
        Block{SENTINEL_PAYLOAD, 0, BLOCK_MARKER, 0, 0, "", 0, NO_ALLOC_NO, OffsetOf(first), OffsetOf(first)};
    *first = Block{zoneBytes - 80, STATE_FREE, BLOCK_MARKER, 0, 0, "", 0, NO_ALLOC_NO, 0, 0};

    // Poisons the two headers as well, so it has to come after they are written.
    ZONE_POISON(zone, zoneBytes);
    RememberRange(uintptr_t(zone), uintptr_t(zone) + zoneBytes);
    m_ZoneStart.store(uintptr_t(zone));
    m_ZoneEnd.store(uintptr_t(zone) + zoneBytes);
    LeaveCriticalSection(&m_Lock);

    CLog::Print("%s: %i Mb zone allocated ok", "CMemManager::Initialize", int(zoneBytes >> 20));
    return true;
}

// Free merges neighbours, so an empty zone is back to a single free block. The caller holds the
// lock and has opened the sentinel, which stays open on return.
bool CMemManager::HoldsOnlyOneFreeBlock() const
{
    Block* first = Next(m_pHead);
    bool result = IsLastBlock(first) && first->IsFree();
    Seal(first);
    return result;
}

void CMemManager::Deinitialize()
{
    if (!m_pHead)
        return;
    EnterCriticalSection(&m_Lock);
    Open(m_pHead);
    bool empty = HoldsOnlyOneFreeBlock();
    Seal(m_pHead);
    LeaveCriticalSection(&m_Lock);

    if (!empty)
    {
        CLog::Print("%s: some memory blocks remained unfreed", "CMemManager::Deinitialize");
        ReportLeaks();
    }
    else
    {
        CLog::Print("%s: ok", "CMemManager::Deinitialize");
    }

    EnterCriticalSection(&m_Lock);
    void* zone = m_pHead;
    // The range stays in the m_pRanges list, so a late delete is still recognised as a zone
    // pointer and does not go to the C heap.
    m_ZoneStart.store(0);
    m_ZoneEnd.store(0);
    ZONE_UNPOISON(zone, m_ZoneSize);
    HeapFree(GetProcessHeap(), 0, zone);
    m_ZoneSize = 0;
    m_pHead = nullptr;
    m_pHint = nullptr;
    LeaveCriticalSection(&m_Lock);
}

void* CMemManager::Alloc(size_t size, uint8_t kind, const char* file, int line)
{
    if (size == 0)
        return nullptr;

    // A request that cannot fit the zone fails here, before the rounding could wrap around.
    EnterCriticalSection(&m_Lock);
    // Adds the header and rounds up to 16: a request of 100 gives (100 + 47) & ~15 = 144, which is
    // 32 + 112.
    uint64_t needed64 = size > m_ZoneSize ? uint64_t(size) : (uint64_t(size) + 47u) & ~uint64_t(15);
    if (!m_pHead || needed64 > m_ZoneSize)
    {
        LeaveCriticalSection(&m_Lock);
        CLog::Print("%s: failed to allocate additional %" PRIu64 " bytes", "CMemManager::Alloc", needed64);
        return nullptr;
    }
    uint32_t needed = uint32_t(needed64);

    Block* candidate = nullptr;
    if (m_pHint)
    {
        Block* hint = Open(m_pHint);
        if (hint->size >= needed)
            candidate = hint;
        else
            Seal(hint);
    }
    if (!candidate)
    {
        Block* head = Open(m_pHead);
        // The ring makes the sentinel's prev the last block. While the end of the zone is a large
        // free block, requests without a usable hint are cut from it without a search.
        Block* last = Prev(head);
        Seal(head);
        if (last != m_pHead && last->IsFree() && last->size >= needed)
        {
            candidate = last;
        }
        else
        {
            // Walks towards lower addresses, sealing each header as it is left, and takes the
            // first free block that is large enough. Meeting the sentinel means the zone has none.
            Block* b = last;
            while (b != m_pHead)
            {
                Block* prev = Prev(b);
                Seal(b);
                b = prev;
                if (b == m_pHead)
                    break;
                if (b->IsFree() && b->size >= needed)
                {
                    candidate = b;
                    break;
                }
            }
            if (!candidate)
                Seal(b);
        }
    }

    if (!candidate)
    {
        LeaveCriticalSection(&m_Lock);
        CLog::Print("%s: failed to allocate additional %i bytes", "CMemManager::Alloc", int(needed));
        return nullptr;
    }

    void* payload = SplitBlock(candidate, needed, kind, file, line);
    LeaveCriticalSection(&m_Lock);
    return payload;
}

// Takes a free block (opened by the caller) for a request of `needed` bytes, header included.
void* CMemManager::SplitBlock(Block* block, uint32_t needed, uint8_t kind, const char* file, int line)
{
    // The hint must never name a used block, because Alloc tests only its size.
    if (block == m_pHint)
        m_pHint = nullptr;

    // needed counts the header, so the new block keeps needed - 32 bytes and the rest gets size -
    // needed. With 1024 free and needed = 144 that is 112 and 880, plus 32 for the second header.
    if (block->size > needed + SPLIT_SLACK)
    {
        Block* rest = At(OffsetOf(block) + needed);
        Open(rest);
        *rest = Block{block->size - needed, STATE_FREE,  BLOCK_MARKER,   0, 0, "", 0,
                      NO_ALLOC_NO,          block->next, OffsetOf(block)};
        // The old successor has to be reached through block->next before that link is changed. For
        // the last block it is the sentinel, whose prev then names the new last block.
        Block* next = Next(block);
        next->prev = OffsetOf(rest);
        Seal(next);
        block->next = OffsetOf(rest);
        if (!m_pHint && !IsLastBlock(rest))
            m_pHint = rest;
        Seal(rest);
        block->size = needed - HEADER_SIZE;
    }

    block->state = 0;
    block->kind = kind;
    block->category = m_Category;
    block->file = file;
    block->line = uint32_t(line);
    block->allocNo = m_NextAllocNo++;
    // Counts the payload really handed out, rounding and unsplit slack included; Free takes off
    // the same size before merging can change it.
    m_CategoryBytes[block->category] += block->size;

    uint8_t* payload = reinterpret_cast<uint8_t*>(block) + HEADER_SIZE;
    uint32_t size = block->size;
    Seal(block);
    ZONE_UNPOISON(payload, size);
    return payload;
}

// Copies a header without disturbing the poisoning of whatever lies at the offset, so that a
// pointer that is not a block can be inspected safely.
bool CMemManager::ReadHeader(uint32_t offset, Block& copy) const
{
    if (offset > m_ZoneSize - HEADER_SIZE || (offset & 15u) != 0)
        return false;
    uint8_t* p = reinterpret_cast<uint8_t*>(At(offset));
    bool poisoned = true;
    // AddressSanitizer tracks memory in units of 8 bytes, so one probe for each 8 covers the
    // header.
    for (uint32_t i = 0; i < HEADER_SIZE; i += 8)
        if (!ZONE_IS_POISONED(p + i))
            poisoned = false;
    if (!poisoned)
        return false; // headers are always poisoned between calls
    ZONE_UNPOISON(p, HEADER_SIZE);
    std::memcpy(&copy, p, sizeof(copy));
    ZONE_POISON(p, HEADER_SIZE);
    return true;
}

bool CMemManager::IsValidUsedBlock(uint32_t offset) const
{
    Block b, next, prev;
    if (offset < HEADER_SIZE + SENTINEL_PAYLOAD || !ReadHeader(offset, b))
        return false;
    if (b.marker != BLOCK_MARKER || b.IsFree())
        return false;
    if (!ReadHeader(b.next, next) || !ReadHeader(b.prev, prev))
        return false;
    // A real block is named by both its neighbours, so stray bytes that look like a header fail
    // here unless the links agree too.
    return next.prev == offset && prev.next == offset;
}

// Joins next, which lies directly behind block, to it; the header of next turns into payload, as
// in 112 + 64 + 32 = 208. Both headers must be open, and next is sealed on return.
void CMemManager::Absorb(Block* block, Block* next)
{
    block->size += next->size + HEADER_SIZE;
    block->next = next->next;
    Block* after = Next(next);
    after->prev = OffsetOf(block);
    if (after != block)
        Seal(after);
    // Clears the marker so that a second Free of the absorbed block is refused by
    // IsValidUsedBlock.
    next->marker = 0;
    Seal(next);
}

void CMemManager::Free(void* p, int)
{
    if (!p)
        return;

    uintptr_t addr = uintptr_t(p);
    const uintptr_t current = m_ZoneStart.load();
    if (current == 0 || ((addr < current || addr >= m_ZoneEnd.load()) && InFormerZone(addr)))
    {
        CLog::Print("%s: freeing zone pointer 0x%016" PRIXPTR " ( block 0x%016" PRIXPTR
                    " ) after zone was deinitialized?",
                    "CMemManager::Free", addr, addr - HEADER_SIZE);
        return;
    }

    EnterCriticalSection(&m_Lock);
    uintptr_t start = uintptr_t(m_pHead);
    bool inside = addr >= start + HEADER_SIZE && addr < start + m_ZoneSize && ((addr - start) & 15u) == 0;
    if (!inside || !IsValidUsedBlock(uint32_t(addr - start - HEADER_SIZE)))
    {
        LeaveCriticalSection(&m_Lock);
        CLog::Print("%s: freeing invalid pointer 0x%016" PRIXPTR " ( block 0x%016" PRIXPTR
                    " ), zone allocated @ 0x%016" PRIXPTR,
                    "CMemManager::Free", addr, addr - HEADER_SIZE, start);
        return;
    }

    Block* block = Open(At(uint32_t(addr - start - HEADER_SIZE)));
    m_CategoryBytes[block->category] -= block->size;
    block->state = STATE_FREE;
    block->kind = 0;
    // Has to run before the merge, while size still covers just this payload.
    ZONE_POISON(p, block->size);

    Block* next = Next(block);
    // Merging on both sides keeps two free blocks from lying side by side, which
    // HoldsOnlyOneFreeBlock relies on.
    if (next != m_pHead && next->IsFree())
        Absorb(block, next);
    else if (next != block)
        Seal(next);

    Block* prev = Prev(block);
    if (prev != m_pHead && prev->IsFree())
    {
        Absorb(prev, block);
        block = prev;
    }
    else
    {
        Seal(prev);
    }

    if (!m_pHint)
    {
        m_pHint = block;
    }
    else if (IsLastBlock(block) && block < m_pHint)
    {
        // Nothing follows the last block, so a hint above its start was merged into it. Dropping
        // the hint makes Alloc begin at the end of the zone.
        m_pHint = nullptr;
    }
    else
    {
        uint8_t* begin = reinterpret_cast<uint8_t*>(block);
        uint8_t* end = begin + HEADER_SIZE + block->size;
        uint8_t* hint = reinterpret_cast<uint8_t*>(m_pHint);
        // A hint inside the merged block points at a header that no longer exists, so it moves to
        // the start.
        if (hint > begin && hint < end)
            m_pHint = block;
    }
    Seal(block);
    LeaveCriticalSection(&m_Lock);
}

void CMemManager::ReportLeaks()
{
    if (!m_pHead)
        return;
    EnterCriticalSection(&m_Lock);
    Open(m_pHead);
    if (HoldsOnlyOneFreeBlock())
    {
        Seal(m_pHead);
        LeaveCriticalSection(&m_Lock);
        return;
    }
    // The lock is held while lines are logged; a critical section lets the same thread enter
    // again, so a listener can allocate.
    int64_t total = 0;
    uint32_t offset = m_pHead->next;
    Seal(m_pHead);
    while (offset != 0)
    {
        // Copy what the line needs first: a listener may allocate while the line is logged.
        Block b = *Open(At(offset));
        Seal(At(offset));
        if (!b.IsFree())
        {
            uint8_t* payload = reinterpret_cast<uint8_t*>(At(offset)) + HEADER_SIZE;
            CLog::Print("\tLeak: Block 0x%016" PRIXPTR
                        ", AllocNo 0x%04X, Type: 0x%02X, Size: %i bytes, Allocated @ %s ( %i )",
                        uintptr_t(payload), b.allocNo, b.kind, int(b.size), b.file ? b.file : "",
                        int(b.line));
            // DumpOwners is called on the payload itself, so a marked block must have its CUnknown
            // at the very start.
            if (b.state & STATE_REFCOUNTED)
                reinterpret_cast<CUnknown*>(payload)->DumpOwners();
            total += b.size;
        }
        offset = b.next;
    }
    LeaveCriticalSection(&m_Lock);
    CLog::Print("%s: total leak: %i bytes", "CMemManager::ReportLeaks", int(total));
}

void CMemManager::GetStats(uint32_t out[STAT_COUNT])
{
    for (int i = 0; i < STAT_COUNT; ++i)
        out[i] = 0;
    EnterCriticalSection(&m_Lock);
    if (!m_pHead)
    {
        LeaveCriticalSection(&m_Lock);
        return;
    }
    out[STAT_ZONE_SIZE] = m_ZoneSize;
    Block* b = Open(m_pHead);
    // Starts at the sentinel, which is not free: an empty zone reports 1 used block of 16 bytes.
    do
    {
        if (b->IsFree())
        {
            out[STAT_FREE_SIZE] += b->size;
            out[STAT_FREE_BLOCKS]++;
        }
        else
        {
            out[STAT_USED_SIZE] += b->size;
            out[STAT_USED_BLOCKS]++;
        }
        Block* next = Next(b);
        Seal(b);
        b = next;
    } while (b != m_pHead);
    Seal(b);
    LeaveCriticalSection(&m_Lock);
}

void CMemManager::GetFragmentationMap(uint8_t* out, uint32_t n)
{
    if (!out || n == 0 || !m_pHead)
        return;
    EnterCriticalSection(&m_Lock);
    Open(m_pHead);
    // Without a zone or with an empty one, out is left as the caller passed it.
    if (HoldsOnlyOneFreeBlock())
    {
        Seal(m_pHead);
        LeaveCriticalSection(&m_Lock);
        return;
    }

    // Each output byte stands for zone size / n bytes and holds the used share from 0 to 255.
    // Block payloads are summed without headers, so the positions drift slightly from real
    // addresses.
    const double cell = double(m_ZoneSize) / double(n);
    double used = 0, free = 0;
    uint32_t i = 0;
    auto put = [&](double value)
    {
        if (i < n)
            out[i] = uint8_t(value);
        ++i;
    };

    Block* b = Next(m_pHead);
    Seal(m_pHead);
    while (b != m_pHead)
    {
        double p = b->size;
        if (used + free + p < cell)
        {
            (b->IsFree() ? free : used) += p;
        }
        else
        {
            // The block reaches or crosses the end of the cell. With cells of 256, a used block of
            // 320 writes 255 and carries 64 over; a free block of 304 after it writes 255 * 64 /
            // 256 = 63 and carries 112.
            double over = used + free + p - cell;
            if (b->IsFree())
            {
                put(255.0 * used / cell);
                free = over;
                used = 0;
                while (free >= cell && i < n)
                {
                    put(0);
                    free -= cell;
                }
            }
            else
            {
                put(255.0 * (cell - free) / cell);
                used = over;
                free = 0;
                while (used >= cell && i < n)
                {
                    put(255);
                    used -= cell;
                }
            }
        }
        Block* next = Next(b);
        Seal(b);
        b = next;
    }
    Seal(m_pHead);
    if (i < n)
    {
        double value = 255.0 * used / cell;
        put(value > 255.0 ? 255.0 : value);
    }
    while (i < n)
        put(0);
    LeaveCriticalSection(&m_Lock);
}

// Called under the zone lock by Initialize only. The node is published after it is complete, so
// readers on other threads walk the list without a lock.
void CMemManager::RememberRange(uintptr_t start, uintptr_t end)
{
    // Taken from malloc and never released: the list has to outlast the zones it describes.
    Range* node = static_cast<Range*>(std::malloc(sizeof(Range)));
    if (!node)
        std::abort(); // a zone whose pointers delete could not recognise would corrupt the C heap
    node->start = start;
    node->end = end;
    node->next = m_pRanges.load(std::memory_order_relaxed);
    if (start < m_RangesLow.load(std::memory_order_relaxed))
        m_RangesLow.store(start, std::memory_order_relaxed);
    if (end > m_RangesHigh.load(std::memory_order_relaxed))
        m_RangesHigh.store(end, std::memory_order_relaxed);
    m_pRanges.store(node, std::memory_order_release);
}

bool CMemManager::InFormerZone(uintptr_t p) const
{
    if (p < m_RangesLow.load(std::memory_order_relaxed) || p >= m_RangesHigh.load(std::memory_order_relaxed))
        return false;
    for (const Range* r = m_pRanges.load(std::memory_order_acquire); r; r = r->next)
        if (p >= r->start && p < r->end)
            return true;
    return false;
}

bool CMemManager::IsZonePointer(const void* p) const
{
    const uintptr_t a = uintptr_t(p);
    const uintptr_t start = m_ZoneStart.load(std::memory_order_relaxed);
    if (start != 0 && a >= start && a < m_ZoneEnd.load(std::memory_order_relaxed))
        return true;
    return InFormerZone(a);
}

void CMemManager::MarkRefCounted(void* payload)
{
    if (!payload)
        return;
    EnterCriticalSection(&m_Lock);
    // payload must be exactly what Alloc returned, with the header 32 bytes before it. The flag
    // lasts until the block is freed.
    Block* b = Open(reinterpret_cast<Block*>(static_cast<uint8_t*>(payload) - HEADER_SIZE));
    b->state |= STATE_REFCOUNTED;
    Seal(b);
    LeaveCriticalSection(&m_Lock);
}

CMemCategoryScope::CMemCategoryScope(uint8_t category) : m_Saved(g_MemManager.GetCategory())
{
    g_MemManager.SetCategory(category);
}

CMemCategoryScope::~CMemCategoryScope()
{
    g_MemManager.SetCategory(m_Saved);
}

// ---- Allocation entry points -------------------------------------------------------------
// Program code allocates from the zone with its file and line; everything else (the C++
// library, SDL, the test framework) stays on the C heap. Delete sends each pointer home.

namespace
{
void* HeapNew(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* HeapNewAligned(size_t size, std::align_val_t align)
{
    size_t a = size_t(align);
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at 32 become (20 +
    // 31) & ~31 = 32.
    size_t rounded = (size + a - 1) & ~(a - 1);
    void* p = std::aligned_alloc(a, rounded ? rounded : a);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void Release(void* p, int kind)
{
    if (!p)
        return;
    // A plain delete does not know which new made the object, so the address decides. The kind
    // passed on has no effect in Free.
    if (g_MemManager.IsZonePointer(p))
        g_MemManager.Free(p, kind);
    else
        std::free(p);
}
} // namespace

// Being noexcept, it may return null when the zone is full or missing; the new expression then
// skips the constructor and yields null.
void* operator new(size_t size, const char* file, int line) noexcept
{
    return g_MemManager.Alloc(size, CMemManager::KIND_OBJECT, file, line);
}

void* operator new[](size_t size, const char* file, int line) noexcept
{
    return g_MemManager.Alloc(size, CMemManager::KIND_ARRAY, file, line);
}

// Called by the language only when a constructor throws in the matching new; ordinary deletes go
// through the forms below.
void operator delete(void* p, const char*, int) noexcept
{
    Release(p, 0);
}

void operator delete[](void* p, const char*, int) noexcept
{
    Release(p, 1);
}

void* operator new(size_t size)
{
    return HeapNew(size);
}
void* operator new[](size_t size)
{
    return HeapNew(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t align)
{
    return HeapNewAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align)
{
    return HeapNewAligned(size, align);
}

void operator delete(void* p) noexcept
{
    Release(p, 0);
}
void operator delete[](void* p) noexcept
{
    Release(p, 1);
}
void operator delete(void* p, size_t) noexcept
{
    Release(p, 0);
}
void operator delete[](void* p, size_t) noexcept
{
    Release(p, 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p, 0);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p, 1);
}
// Memory from aligned_alloc is released with free like the rest, so the aligned forms need no path
// of their own.
void operator delete(void* p, std::align_val_t) noexcept
{
    Release(p, 0);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    Release(p, 1);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    Release(p, 0);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    Release(p, 1);
}
