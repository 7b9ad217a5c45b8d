// The process heap: aligned C-heap blocks (the memory zone needs 16-byte alignment).
// Blocks of 1 MiB and more are mapped pages; freeing one keeps its address range reserved and
// inaccessible, so a stale pointer into it faults or is recognised, never lands in a later block.
#include "platform/winbase.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/mman.h>

namespace
{
int g_ProcessHeapTag;
const size_t LARGE_BLOCK = size_t(1) << 20;

std::mutex& LargeMutex()
{
    static std::mutex m;
    return m;
}
std::map<void*, size_t>& LargeBlocks()
{
    static std::map<void*, size_t> blocks;
    return blocks;
}
} // namespace

HANDLE GetProcessHeap()
{
    return &g_ProcessHeapTag;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    if (hHeap != &g_ProcessHeapTag)
        return nullptr;
    size_t size = (dwBytes + 15) & ~size_t(15);
    if (size == 0)
        size = 16;
    if (size >= LARGE_BLOCK)
    {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        std::lock_guard<std::mutex> lock(LargeMutex());
        LargeBlocks()[p] = size;
        return p; // fresh pages are zero already
    }
    void* p = std::aligned_alloc(16, size);
    if (p && (dwFlags & HEAP_ZERO_MEMORY))
        std::memset(p, 0, size);
    return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem)
{
    if (hHeap != &g_ProcessHeapTag)
        return FALSE;
    if (!lpMem)
        return TRUE;
    {
        std::lock_guard<std::mutex> lock(LargeMutex());
        auto it = LargeBlocks().find(lpMem);
        if (it != LargeBlocks().end())
        {
            mmap(lpMem, it->second, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
            LargeBlocks().erase(it);
            return TRUE;
        }
    }
    std::free(lpMem);
    return TRUE;
}
