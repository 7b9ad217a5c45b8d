// WaitForSingleObject, WaitForMultipleObjects and MsgWaitForMultipleObjects over events,
// threads and mutexes. A waiter registers itself on each object and sleeps on its own
// condition variable until an object it waits on changes, input arrives or the time-out ends.
#include "platform/kernel/msgwait.h"
#include "platform/kernel/syncobject.h"
#include "platform/winbase.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
std::atomic<bool (*)()> g_MessageProbe{nullptr};
std::vector<SyncWaiter*> g_MessageWaiters; // under SyncLock()

struct LookupContext
{
    int kind;
    std::shared_ptr<SyncObject> result;
};

void TakeSync(KernelObject* object, void* context)
{
    auto* c = static_cast<LookupContext*>(context);
    if (c->kind >= 0 && object->kind != c->kind)
        return;
    if (auto* waitable = dynamic_cast<SyncKernelObject*>(object))
        c->result = waitable->sync;
}

void Unregister(std::vector<SyncWaiter*>& list, SyncWaiter* w)
{
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

DWORD WaitCore(DWORD nCount, const HANDLE* handles, bool waitAll, DWORD ms, bool messages)
{
    if (nCount > MAXIMUM_WAIT_OBJECTS || (nCount > 0 && !handles) || (nCount == 0 && !messages))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::shared_ptr<SyncObject> objects[MAXIMUM_WAIT_OBJECTS];
    for (DWORD i = 0; i < nCount; ++i)
    {
        objects[i] = LookupSyncObject(handles[i]);
        if (!objects[i])
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Waiting for all of one object twice cannot be satisfied consistently.
        if (waitAll)
            for (DWORD j = 0; j < i; ++j)
                if (objects[j] == objects[i])
                {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
    }

    const DWORD self = GetCurrentThreadId();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    bool (*probe)() = messages ? g_MessageProbe.load(std::memory_order_acquire) : nullptr;

    SyncWaiter waiter;
    std::unique_lock<std::mutex> lock(SyncLock());
    for (DWORD i = 0; i < nCount; ++i)
        objects[i]->waiters.push_back(&waiter);
    if (messages)
        g_MessageWaiters.push_back(&waiter);

    DWORD result = WAIT_TIMEOUT;
    int satisfied = -1; // object index taken, or nCount for all of them
    for (;;)
    {
        waiter.notified = false;
        bool askProbe = probe != nullptr;
        if (waitAll)
        {
            bool all = true;
            for (DWORD i = 0; i < nCount && all; ++i)
                all = objects[i]->IsSignalled(self);
            if (all && !messages)
            {
                for (DWORD i = 0; i < nCount; ++i)
                    objects[i]->Acquire(self);
                result = WAIT_OBJECT_0;
                satisfied = int(nCount);
                break;
            }
            askProbe = askProbe && all; // all objects and input are needed together
        }
        else
        {
            for (DWORD i = 0; i < nCount; ++i)
                if (objects[i]->IsSignalled(self))
                {
                    objects[i]->Acquire(self);
                    result = WAIT_OBJECT_0 + i;
                    satisfied = int(i);
                    break;
                }
            if (satisfied >= 0)
                break;
        }

        if (askProbe)
        {
            // The probe takes the window layer's own locks: never call it under ours.
            lock.unlock();
            const bool input = probe();
            lock.lock();
            if (input)
            {
                if (!waitAll)
                {
                    result = WAIT_OBJECT_0 + nCount;
                    break;
                }
                bool all = true;
                for (DWORD i = 0; i < nCount && all; ++i)
                    all = objects[i]->IsSignalled(self);
                if (all)
                {
                    for (DWORD i = 0; i < nCount; ++i)
                        objects[i]->Acquire(self);
                    result = WAIT_OBJECT_0;
                    satisfied = int(nCount);
                    break;
                }
            }
            if (waiter.notified)
                continue; // something changed while the lock was dropped
        }

        if (ms == 0)
            break;
        if (ms == INFINITE)
            waiter.cv.wait(lock, [&] { return waiter.notified; });
        else if (!waiter.cv.wait_until(lock, deadline, [&] { return waiter.notified; }))
            break;
    }

    for (DWORD i = 0; i < nCount; ++i)
        Unregister(objects[i]->waiters, &waiter);
    if (messages)
        Unregister(g_MessageWaiters, &waiter);
    lock.unlock();

    if (satisfied >= 0 && DWORD(satisfied) < nCount)
        objects[satisfied]->OnWaitSatisfied();
    else if (satisfied >= 0)
        for (DWORD i = 0; i < nCount; ++i)
            objects[i]->OnWaitSatisfied();
    return result;
}
} // namespace

std::mutex& SyncLock()
{
    static std::mutex m;
    return m;
}

void SyncObject::NotifyWaiters()
{
    for (SyncWaiter* w : waiters)
    {
        w->notified = true;
        w->cv.notify_one();
    }
}

std::shared_ptr<SyncObject> LookupSyncObject(HANDLE h, int kind)
{
    LookupContext context{kind, nullptr};
    VisitKernelObject(h, TakeSync, &context);
    return std::move(context.result);
}

PlatformMessageProbe PlatformSetMessageProbe(PlatformMessageProbe hasInput)
{
    const PlatformMessageProbe previous = g_MessageProbe.exchange(hasInput, std::memory_order_acq_rel);
    PlatformWakeMessageWaiters();
    return previous;
}

void PlatformWakeMessageWaiters()
{
    std::lock_guard<std::mutex> lock(SyncLock());
    for (SyncWaiter* w : g_MessageWaiters)
    {
        w->notified = true;
        w->cv.notify_one();
    }
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    return WaitCore(1, &hHandle, false, dwMilliseconds, false);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds)
{
    return WaitCore(nCount, lpHandles, bWaitAll != FALSE, dwMilliseconds, false);
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask)
{
    return WaitCore(nCount, pHandles, fWaitAll != FALSE, dwMilliseconds, dwWakeMask != 0);
}
