// Events, threads and the waits over them.
#include "platform/kernel/msgwait.h"
#include "platform/testing.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Generous bound for things that must happen "soon"; only reached when the code is broken.
constexpr DWORD kLong = 5000;

// Polls about once a millisecond on the calling thread. The condition is tested before the clock,
// so one that already holds succeeds whatever the limit; values that other threads change must be
// atomic.
bool WaitUntil(const std::function<bool()>& condition, int ms = int(kLong))
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The first two fields create the event, the others are the results of two waits in a row with no
// time-out.
struct EventWaitCase
{
    BOOL manualReset;
    BOOL initialState;
    DWORD first;
    DWORD second;
};

TEST(KernelEvent, InitialStateAndReset)
{
    const EventWaitCase cases[] = {
        {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT}, // auto-reset: the first wait takes it
        {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0}, // manual: stays signalled
    };
    for (const EventWaitCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "manual " << c.manualReset << " initial " << c.initialState);
        HANDLE e = CreateEventA(nullptr, c.manualReset, c.initialState, nullptr);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(WaitForSingleObject(e, 0), c.first);
        EXPECT_EQ(WaitForSingleObject(e, 0), c.second);
        EXPECT_TRUE(SetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
        // The wait above has reset an auto-reset event, so it is set once more to give ResetEvent
        // a signal to clear in every case.
        EXPECT_TRUE(SetEvent(e));
        EXPECT_TRUE(ResetEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
        EXPECT_TRUE(CloseHandle(e));
    }
    HANDLE w = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(w, 0), WAIT_OBJECT_0);
    CloseHandle(w);
}

TEST(KernelEvent, BadHandles)
{
    // A valid address that no Create call returned. It has to be refused as a handle, not read as
    // if an object lay there.
    int notAHandle = 0;
    EXPECT_FALSE(SetEvent(&notAHandle));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ResetEvent(nullptr));
    EXPECT_EQ(WaitForSingleObject(&notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
    HANDLE e = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE twice[] = {e, e};
    // The event is signalled, so the failure can only come from naming it twice in a wait for all.
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A closed handle is dead; a mutex is waitable but is no event.
    EXPECT_TRUE(CloseHandle(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(e));
    HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
    EXPECT_FALSE(SetEvent(m));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    CloseHandle(m);
}

TEST(KernelEvent, AutoResetWakesOneWaiterOfTwo)
{
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::atomic<int> waiting{0};
    auto waiter = [&]
    {
        // Counted just before the wait starts, so a count of two doesn't yet mean that both
        // threads are blocked; the sleep further down covers the gap.
        ++waiting;
        if (WaitForSingleObject(e, kLong) == WAIT_OBJECT_0)
            ++woken;
    };
    std::thread a(waiter), b(waiter);
    ASSERT_TRUE(WaitUntil([&] { return waiting == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let both block
    EXPECT_TRUE(SetEvent(e));
    EXPECT_TRUE(WaitUntil([&] { return woken >= 1; }));
    // Gives a second waiter time to wake wrongly before the count is checked; the loop above ends
    // at the first one.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT); // it reset itself
    // Frees the waiter that is left. Without this signal its thread would sit out kLong and the
    // last count would stay at 1.
    EXPECT_TRUE(SetEvent(e));
    a.join();
    b.join();
    EXPECT_EQ(woken.load(), 2);
    CloseHandle(e);
}

TEST(KernelEvent, ManualResetWakesAllWaiters)
{
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
        threads.emplace_back(
            [&]
            {
                if (WaitForSingleObject(e, kLong) == WAIT_OBJECT_0)
                    ++woken;
            });
    // Lets the threads block first. One that comes late still passes, because a manual-reset event
    // stays signalled.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(SetEvent(e));
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(woken.load(), 3);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    CloseHandle(e);
}

TEST(KernelWait, TimesOutAfterTheTimeOut)
{
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    const auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(e, 30), WAIT_TIMEOUT);
    // Accepts one millisecond less than the time-out. There is no upper limit, so a busy machine
    // can't fail the test.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(29));
    CloseHandle(e);
}

TEST(KernelWait, SignalFromAnotherThreadEndsTheWait)
{
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread t(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            SetEvent(e);
        });
    EXPECT_EQ(WaitForSingleObject(e, kLong), WAIT_OBJECT_0);
    t.join();
    CloseHandle(e);
}

TEST(KernelWait, CloseWhileAnotherThreadWaits)
{
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> started{false};
    DWORD result = 0;
    std::thread t(
        [&]
        {
            started = true;
            // Nobody can signal the event once its handle is closed, so the wait needs a limit of
            // its own to end.
            result = WaitForSingleObject(e, 100);
        });
    ASSERT_TRUE(WaitUntil([&] { return started.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(CloseHandle(e));
    t.join();
    // The wait must run to its time-out and not fail when the handle goes. result starts as 0, the
    // value of WAIT_OBJECT_0, so an early success would show; the join makes the plain variable
    // safe to read.
    EXPECT_EQ(result, WAIT_TIMEOUT);
}

TEST(KernelWait, MultipleAnyAndAll)
{
    HANDLE e[3];
    for (HANDLE& h : e)
        h = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_TIMEOUT);
    // Signalled in the order 2, 1, so that getting 1 first proves the choice goes by index and not
    // by time.
    SetEvent(e[2]);
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 1); // the lowest index first
    // The wait before took e[1] alone, which leaves the signal of e[2] for this one.
    EXPECT_EQ(WaitForMultipleObjects(3, e, FALSE, 0), WAIT_OBJECT_0 + 2);

    // Wait-all takes nothing until every object is signalled.
    SetEvent(e[0]);
    SetEvent(e[1]);
    EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, 0), WAIT_TIMEOUT);
    // Finds e[0] still signalled after the failed wait for all, but takes the signal by looking,
    // so it is set again below. e[1] was not touched and needs no second SetEvent.
    EXPECT_EQ(WaitForSingleObject(e[0], 0), WAIT_OBJECT_0);
    SetEvent(e[0]);
    std::thread t(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            SetEvent(e[2]);
        });
    EXPECT_EQ(WaitForMultipleObjects(3, e, TRUE, kLong), WAIT_OBJECT_0);
    t.join();
    // The successful wait for all must have reset the three auto-reset events together.
    for (HANDLE h : e)
        EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    for (HANDLE h : e)
        CloseHandle(h);
}

// ---- Critical sections ----------------------------------------------------------------

// Deleting a section that is still entered (by a thread that ended inside it, say) is told.
TEST(KernelCriticalSection, DeletingAnEnteredSectionIsTold)
{
    TestDebugOutputCapture(true);
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    // The thread ends without leaving the section, and the join makes sure that it has entered
    // before the delete.
    std::thread([&] { EnterCriticalSection(&cs); }).join();
    DeleteCriticalSection(&cs);
    EXPECT_NE(TestDebugOutputTake().find("DeleteCriticalSection: the critical section is still entered"),
              std::string::npos);
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // Entered twice and left twice, the section is free again, so this delete must add no text.
    // The comparison with an empty string also relies on the earlier take having emptied the
    // capture.
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    EXPECT_EQ(TestDebugOutputTake(), "");
    TestDebugOutputCapture(false);
}

// ---- A waiter keeps the events of its recent waits ------------------------------------

// A handle closed and handed out again (the allocator reuses the address at once) names the new
// event for the next wait, not the one the thread waited on before.
TEST(KernelWaitKeepsHandles, AClosedAndReusedHandleNamesTheNewEvent)
{
    for (int round = 0; round < 8; ++round)
    {
        // The old event is auto-reset and unsignalled, the fresh one manual-reset and signalled. A
        // wait that mixed them up would time out. Address reuse is up to the allocator, hence
        // several rounds and the note in the failure message.
        HANDLE old = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        EXPECT_EQ(WaitForSingleObject(old, 0), WAIT_TIMEOUT);
        CloseHandle(old);
        HANDLE fresh = CreateEventA(nullptr, TRUE, TRUE, nullptr);
        EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0)
            << "round " << round << (fresh == old ? " (reused)" : "");
        CloseHandle(fresh);
    }
}

// Events a thread waited on before stay registered, but only the wait in progress may take one.
TEST(KernelWaitKeepsHandles, AnEarlierEventNeitherEndsNorIsTakenByAnotherWait)
{
    HANDLE a = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE b = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // This short wait is what makes the thread known to a before it turns to b.
    EXPECT_EQ(WaitForSingleObject(a, 1), WAIT_TIMEOUT);
    std::thread t(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            SetEvent(a);
        });
    // a is signalled about 5 ms into this wait. Ending early would mean that the signal of a was
    // taken for one of b.
    EXPECT_EQ(WaitForSingleObject(b, 60), WAIT_TIMEOUT);
    t.join();
    // The signal set during the other wait must still be there, unused.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    // And the earlier event still wakes its own waiter at once.
    std::thread u(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            SetEvent(b);
        });
    const auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(b, kLong), WAIT_OBJECT_0);
    // The signal comes after about 10 ms. Staying under half of kLong, 2500 ms, shows that it woke
    // the thread, and not a late look at the event near the time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kLong / 2));
    u.join();
    CloseHandle(a);
    CloseHandle(b);
}

// More events than a waiter keeps, over many waits, and signals after the waiting thread ended
// (its waiter must be gone from every event it stayed on).
TEST(KernelWaitKeepsHandles, ManyEventsAndAnEndedWaiter)
{
    std::vector<HANDLE> events;
    for (int i = 0; i < 3 * MAXIMUM_WAIT_OBJECTS; ++i)
        events.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    std::thread t(
        [&]
        {
            // The second pass returns to events that many others have followed since, so a waiter
            // with limited room has to register on them anew.
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = 0; i < events.size(); ++i)
                {
                    SetEvent(events[i]);
                    EXPECT_EQ(WaitForMultipleObjects(1, &events[i], FALSE, 0), WAIT_OBJECT_0) << i;
                    // The wait above must have taken the signal. This also leaves the events
                    // unsignalled for the long wait after the loops.
                    EXPECT_EQ(WaitForSingleObject(events[i], 0), WAIT_TIMEOUT) << i;
                }
            // The thread's last act is a wait on as many events as one call allows, so it ends
            // shortly after being registered on them.
            EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events.data(), FALSE, 1), WAIT_TIMEOUT);
        });
    t.join();
    // Each SetEvent would reach for the ended thread's waiter if that were still listed on the
    // event.
    for (HANDLE h : events)
        EXPECT_TRUE(SetEvent(h));
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, events.data(), TRUE, 0), WAIT_OBJECT_0);
    for (HANDLE h : events)
        CloseHandle(h);
}

// ---- Threads ----------------------------------------------------------------------

struct ThreadArgs
{
    HANDLE go;
    // Written by the new thread without a lock, so it is read only after a wait has shown that the
    // thread ended.
    DWORD seenId;
    DWORD code;
};

// The result of the wait is ignored: if go is never signalled, the thread still returns its code
// after kLong.
DWORD WaitThenReturn(LPVOID p)
{
    auto* args = static_cast<ThreadArgs*>(p);
    args->seenId = GetCurrentThreadId();
    WaitForSingleObject(args->go, kLong);
    return args->code;
}

TEST(KernelThread, ExitCodeAndWait)
{
    // args lives on this stack and the thread uses it through a pointer, so the test must not
    // return before the thread has ended.
    ThreadArgs args{CreateEventA(nullptr, FALSE, FALSE, nullptr), 0, 42};
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, WaitThenReturn, &args, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());

    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    // The thread is held at go, so it is certain to be running for the checks up to SetEvent.
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_TIME_CRITICAL));

    SetEvent(args.go);
    EXPECT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(args.seenId, id);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0); // an ended thread stays signalled
    EXPECT_TRUE(CloseHandle(t));
    EXPECT_FALSE(GetExitCodeThread(t, &code));
    CloseHandle(args.go);
}

TEST(KernelThread, WaitForAllThreads)
{
    // Manual-reset, because both threads wait on this one event; an auto-reset event would let
    // just one of them through.
    ThreadArgs a{CreateEventA(nullptr, TRUE, FALSE, nullptr), 0, 1};
    // Shares the event of a, which is why it is closed once at the end.
    ThreadArgs b{a.go, 0, 2};
    HANDLE t[2] = {CreateThread(nullptr, 0, WaitThenReturn, &a, 0, nullptr),
                   CreateThread(nullptr, 0, WaitThenReturn, &b, 0, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, t, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(a.go);
    EXPECT_EQ(WaitForMultipleObjects(2, t, TRUE, kLong), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t[1], &code);
    EXPECT_EQ(code, 2u);
    CloseHandle(t[0]);
    CloseHandle(t[1]);
    CloseHandle(a.go);
}

// Takes a pair of events: it waits for the first, then signals the second to show that it got that
// far.
DWORD SignalDone(LPVOID p)
{
    auto* events = static_cast<HANDLE*>(p);
    WaitForSingleObject(events[0], kLong);
    SetEvent(events[1]);
    return 0;
}

TEST(KernelThread, CloseHandleOfRunningThreadLetsItRun)
{
    HANDLE events[2] = {CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    HANDLE t = CreateThread(nullptr, 0, SignalDone, events, 0, nullptr);
    ASSERT_NE(t, nullptr);
    // The thread can't have finished yet, as its first event is set only after this close. The
    // second event then proves that it ran on without a handle.
    EXPECT_TRUE(CloseHandle(t));
    SetEvent(events[0]);
    EXPECT_EQ(WaitForSingleObject(events[1], kLong), WAIT_OBJECT_0);
    CloseHandle(events[0]);
    CloseHandle(events[1]);
}

TEST(KernelThread, BadArgumentsAndPseudoHandles)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // These are fixed values, not handles from a table, and calls that take a thread handle have
    // to accept them, as the next SetThreadPriority does.
    EXPECT_EQ(GetCurrentThread(), (HANDLE)(intptr_t)-2);
    EXPECT_EQ(GetCurrentProcess(), (HANDLE)(intptr_t)-1);
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    EXPECT_NE(GetCurrentThreadId(), 0u);
}

// ---- MsgWaitForMultipleObjects ------------------------------------------------------

std::atomic<bool> g_Input{false};
// The probe that the waits ask for pending input. The flag is atomic because a test sets it from
// another thread.
bool HasInput()
{
    return g_Input.load();
}

class KernelMsgWait : public testing::Test
{
protected:
    // The window layer's probe, when an earlier test brought it in, goes back afterwards:
    // the message tests that follow rely on it.
    void SetUp() override
    {
        // The call returns the probe it replaces; null leaves the waits with none.
        windowProbe = PlatformSetMessageProbe(nullptr);
        for (HANDLE& h : events)
            h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
    void TearDown() override
    {
        PlatformSetMessageProbe(windowProbe);
        g_Input = false;
        for (HANDLE h : events)
            CloseHandle(h);
    }
    HANDLE events[4];
    PlatformMessageProbe windowProbe = nullptr;
};

TEST_F(KernelMsgWait, TimesOutAndReportsTheSignalledEvent)
{
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS), WAIT_TIMEOUT);
    for (DWORD i = 0; i < 4; ++i)
    {
        SetEvent(events[i]);
        EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS), WAIT_OBJECT_0 + i);
        // Reporting an event also resets it, so the same call finds nothing the second time.
        EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS), WAIT_TIMEOUT);
    }
    std::thread t(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            SetEvent(events[3]);
        });
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, kLong, QS_ALLEVENTS), WAIT_OBJECT_0 + 3);
    t.join();
}

TEST_F(KernelMsgWait, MessageProbe)
{
    // Input is pending from the start, so the time-out below can only come from the missing probe.
    g_Input = true;
    // No probe: never input.
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS), WAIT_TIMEOUT);
    PlatformSetMessageProbe(HasInput);
    // Input is reported as one past the last handle: index 4 for four handles, and index 0 in the
    // next call, which passes none.
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS), WAIT_OBJECT_0 + 4);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT), WAIT_OBJECT_0);
    // A signalled object comes before the input; no wake mask, no input.
    SetEvent(events[2]);
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, QS_ALLEVENTS), WAIT_OBJECT_0 + 2);
    // The flag is still true and the probe still set, so the empty mask alone keeps the input from
    // ending this wait. The time-out also shows that the signal of events[2] was taken.
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, 1, 0), WAIT_TIMEOUT);

    // Input posted while the thread waits wakes it.
    g_Input = false;
    std::thread t(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The flag is set before the wake-up. A thread woken first could ask the probe, find
            // no input and go back to waiting.
            g_Input = true;
            PlatformWakeMessageWaiters();
        });
    EXPECT_EQ(MsgWaitForMultipleObjects(4, events, FALSE, kLong, QS_ALLEVENTS), WAIT_OBJECT_0 + 4);
    t.join();
}
} // namespace
