// The multimedia timer, Sleep and local time, each driven by the test clock when one is set.
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "platform/winbase.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <time.h>

namespace
{
// TestClockSet stores the thread and the time first and raises this flag last, with release order,
// so code that reads the flag as true with acquire also sees the other two. TestClockClear lowers
// only the flag and leaves the old values behind it.
std::atomic<bool> g_TestClockSet{false};
std::atomic<DWORD> g_TestClock{0};
// Only the thread that set the test clock moves it by sleeping; the others (a sound thread that
// sleeps a millisecond between passes) sleep for real, so the clock stays the test's alone.
std::atomic<DWORD> g_TestClockThread{0};

std::mutex& LocalTimeMutex()
{
    // A function-local static is built on first use, so the mutex is ready even for a call made
    // during static initialisation.
    static std::mutex m;
    return m;
}
bool g_TestLocalTimeSet = false;
SYSTEMTIME g_TestLocalTime;
} // namespace

DWORD timeGetTime()
{
    if (g_TestClockSet.load(std::memory_order_acquire))
        return g_TestClock.load(std::memory_order_acquire);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 5 s and 250000000 ns give 5250 ms. The sum is made in 64 bits and the cast keeps the low 32,
    // so the result wraps after about 49.7 days and callers should compare times by unsigned
    // subtraction.
    uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
    return DWORD(ms);
}

UINT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}

void Sleep(DWORD ms)
{
    if (g_TestClockSet.load(std::memory_order_acquire) &&
        g_TestClockThread.load(std::memory_order_acquire) == GetCurrentThreadId())
    {
        g_TestClock.fetch_add(ms, std::memory_order_acq_rel);
        // No real time passes here, so a loop that sleeps would otherwise keep the processor from
        // the threads it waits for.
        sched_yield();
        return;
    }
    timespec ts;
    ts.tv_sec = time_t(ms / 1000u);
    // The nanosecond part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    ts.tv_nsec = long(ms % 1000u) * 1000000L;
    // When a signal interrupts the sleep, nanosleep writes the time left into ts, so the next pass
    // sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}

void GetLocalTime(LPSYSTEMTIME st)
{
    if (!st)
        return;
    {
        std::lock_guard<std::mutex> lock(LocalTimeMutex());
        if (g_TestLocalTimeSet)
        {
            *st = g_TestLocalTime;
            return;
        }
    }
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm t;
    localtime_r(&ts.tv_sec, &t);
    // tm counts years from 1900 and months from 0, while SYSTEMTIME holds the full year and months
    // from 1: 124 and 0 become 2024 and 1.
    st->wYear = WORD(t.tm_year + 1900);
    st->wMonth = WORD(t.tm_mon + 1);
    st->wDayOfWeek = WORD(t.tm_wday);
    st->wDay = WORD(t.tm_mday);
    st->wHour = WORD(t.tm_hour);
    st->wMinute = WORD(t.tm_min);
    st->wSecond = WORD(t.tm_sec);
    st->wMilliseconds = WORD(ts.tv_nsec / 1000000L);
}

void TestClockSet(DWORD ms)
{
    g_TestClockThread.store(GetCurrentThreadId(), std::memory_order_release);
    g_TestClock.store(ms, std::memory_order_release);
    g_TestClockSet.store(true, std::memory_order_release);
}

void TestClockAdvance(DWORD ms)
{
    g_TestClock.fetch_add(ms, std::memory_order_acq_rel);
}

void TestClockClear()
{
    g_TestClockSet.store(false, std::memory_order_release);
}

bool TestClockIsSet()
{
    return g_TestClockSet.load(std::memory_order_acquire);
}

void TestLocalTimeSet(const SYSTEMTIME& st)
{
    std::lock_guard<std::mutex> lock(LocalTimeMutex());
    g_TestLocalTime = st;
    g_TestLocalTimeSet = true;
}

void TestLocalTimeClear()
{
    std::lock_guard<std::mutex> lock(LocalTimeMutex());
    g_TestLocalTimeSet = false;
}
