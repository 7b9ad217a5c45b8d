// The process heap: aligned C-heap blocks (the memory zone needs 16-byte alignment).
#include "platform/winbase.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Only its address matters: it is the one handle HeapAlloc and HeapFree accept.
int g_ProcessHeapTag;
}

HANDLE GetProcessHeap()
{
    return &g_ProcessHeapTag;
}

LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes)
{
    if (hHeap != &g_ProcessHeapTag)
        return nullptr;
    // aligned_alloc wants a multiple of the alignment, so 20 bytes become 32; a request for zero
    // still gets a 16-byte block.
    size_t size = (dwBytes + 15) & ~size_t(15);
    if (size == 0)
        size = 16;
    void* p = std::aligned_alloc(16, size);
    if (p && (dwFlags & HEAP_ZERO_MEMORY))
        std::memset(p, 0, size);
    return p;
}

BOOL HeapFree(HANDLE hHeap, DWORD, LPVOID lpMem)
{
    if (hHeap != &g_ProcessHeapTag)
        return FALSE;
    std::free(lpMem);
    return TRUE;
}
