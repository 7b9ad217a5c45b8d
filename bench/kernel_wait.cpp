// Cost of the sound thread's wait: MsgWaitForMultipleObjects over 4 auto-reset events, and a
// signal handed from one thread to another.
#include "platform/win32.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

static void BM_MsgWaitSignalled(benchmark::State& state)
{
    HANDLE events[4];
    for (HANDLE& h : events)
        h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD i = 0;
    for (auto _ : state)
    {
        SetEvent(events[i & 3]);
        benchmark::DoNotOptimize(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS));
        ++i;
    }
    for (HANDLE h : events)
        CloseHandle(h);
}
BENCHMARK(BM_MsgWaitSignalled);

// A time-out must sleep, not spin: the process time per 1 ms wait stays far below 1 ms.
static void BM_MsgWaitTimeOut(benchmark::State& state)
{
    HANDLE events[4];
    for (HANDLE& h : events)
        h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS));
    for (HANDLE h : events)
        CloseHandle(h);
}
BENCHMARK(BM_MsgWaitTimeOut)->UseRealTime();

static void BM_EventPingPong(benchmark::State& state)
{
    HANDLE ping = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE pong = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> stop{false};
    std::thread other(
        [&]
        {
            while (WaitForSingleObject(ping, INFINITE) == WAIT_OBJECT_0 && !stop)
                SetEvent(pong);
        });
    for (auto _ : state)
    {
        SetEvent(ping);
        WaitForSingleObject(pong, INFINITE);
    }
    stop = true;
    SetEvent(ping);
    other.join();
    CloseHandle(ping);
    CloseHandle(pong);
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

BENCHMARK_MAIN();
