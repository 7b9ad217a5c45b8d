// The process heap: every block is mapped pages of its own, never a block of the C heap, so a
// block can never share an address with what malloc or new hand out. Freeing a block keeps its
// address range reserved and inaccessible: a stale pointer into it faults or is recognised, and
// never lands in a later block of either allocator.
#include "platform/winbase.h"

#include <map>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
int g_ProcessHeapTag;

std::mutex& BlocksMutex()
{
    static std::mutex m;
    return m;
}
std::map<void*, size_t>& Blocks()
{
    static std::map<void*, size_t> blocks;
    return blocks;
}
} // namespace

HANDLE GetProcessHeap()
{
    return &g_ProcessHeapTag;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD, SIZE_T dwBytes)
{
    if (hHeap != &g_ProcessHeapTag)
        return nullptr;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    if (dwBytes > SIZE_MAX - page)
        return nullptr;
    size_t size = (dwBytes + page - 1) & ~(page - 1);
    if (size == 0)
        size = page;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    std::lock_guard<std::mutex> lock(BlocksMutex());
    Blocks()[p] = size;
    return p; // fresh pages are zero, whatever the flags ask
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem)
{
    if (hHeap != &g_ProcessHeapTag)
        return FALSE;
    if (!lpMem)
        return TRUE;
    std::lock_guard<std::mutex> lock(BlocksMutex());
    auto it = Blocks().find(lpMem);
    if (it == Blocks().end())
        return FALSE;
    mmap(lpMem, it->second, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    Blocks().erase(it);
    return TRUE;
}
