/*
 * Checks the settable clock and local time, the process heap and critical sections. The clock
 * tests set a value, read it back through the Win32 calls and then clear it, so that real time is
 * back when they end. The heap tests judge blocks by address: alignment, zero fill, and whether a
 * freed range turns up again.
 */
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator answers whether it handed out a pointer.
extern "C" int __sanitizer_get_ownership(const volatile void* p);
#endif

TEST(TestClock, DrivesTimeGetTimeAndSleep)
{
    TestClockSet(0xFFFFFFF0u);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    // Sleep moves the set clock by its argument. 0xFFFFFFF0 lies 16 below 2^32, so 20 ms land on
    // 4, and the unsigned difference still gives 20.
    Sleep(20);
    EXPECT_EQ(timeGetTime(), 4u) << "wraps at 2^32";
    EXPECT_EQ(timeGetTime() - 0xFFFFFFF0u, 20u);
    TestClockAdvance(6);
    EXPECT_EQ(timeGetTime(), 10u);
    TestClockClear();
    DWORD a = timeGetTime();
    Sleep(5);
    EXPECT_GE(timeGetTime() - a, 5u);
}

TEST(TestClock, DrivesLocalTime)
{
    SYSTEMTIME st = {2000, 3, 3, 1, 12, 30, 15, 0};
    TestLocalTimeSet(st);
    SYSTEMTIME got;
    GetLocalTime(&got);
    TestLocalTimeClear();
    EXPECT_EQ(got.wYear, 2000);
    EXPECT_EQ(got.wMonth, 3);
    EXPECT_EQ(got.wSecond, 15);
    GetLocalTime(&got);
    EXPECT_GE(got.wYear, 2024);
}

TEST(ProcessHeap, BlocksAreAlignedAndZeroedOnRequest)
{
    for (SIZE_T size : {SIZE_T(1), SIZE_T(100), SIZE_T(3) << 20})
    {
        uint8_t* p = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(uintptr_t(p) % 16, 0u);
        // The last byte is the one a zero fill that stops short would miss.
        EXPECT_EQ(p[size - 1], 0);
        p[0] = 1;
        EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, p));
    }
}

TEST(ProcessHeap, AFreedBlocksRangeIsNeverHandedOutAgain)
{
    // The memory zone takes its block here and tells its pointers by their range: a later block
    // of either allocator inside a freed range would be mistaken for a zone pointer.
    for (SIZE_T size : {SIZE_T(96), SIZE_T(4096), SIZE_T(2) << 20})
    {
        SCOPED_TRACE(size);
        uint8_t* p = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, size));
        ASSERT_NE(p, nullptr);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(__sanitizer_get_ownership(p), 0) << "a block of the C heap";
#endif
        ASSERT_TRUE(HeapFree(GetProcessHeap(), 0, p));
        auto inside = [&](const void* q) { return q >= p && q < p + size; };
        std::vector<void*> later;
        for (int i = 0; i < 32; i++)
        {
            // The malloc blocks are held until the loop ends, so every round needs a new place;
            // the heap block is freed at once, which tempts the heap to reuse a range 32 times.
            later.push_back(std::malloc(size));
            EXPECT_FALSE(inside(later.back()));
            void* h = HeapAlloc(GetProcessHeap(), 0, size);
            EXPECT_FALSE(inside(h));
            HeapFree(GetProcessHeap(), 0, h);
        }
        for (void* q : later)
            std::free(q);
    }
    int local = 0;
    EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, &local)) << "not a block of the heap";
}

TEST(CriticalSection, IsRecursiveOnItsThread)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // A successful try counts as a third entry, hence the three leaves.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}
