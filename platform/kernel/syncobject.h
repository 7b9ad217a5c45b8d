#pragma once
// Internal to the platform layer: the state behind every handle a wait can wait on (events,
// threads, mutexes). The state is shared, so a wait keeps it alive even if another thread
// closes the handle meanwhile. One lock guards the signal state of all of them, which lets a
// wait over several objects test and take them all at once.

#include "platform/kernel/kernelobject.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// One thread blocked in a wait; signalled objects notify it to look again.
struct SyncWaiter
{
    std::condition_variable cv;
    bool notified = false; // under SyncLock()
};

class SyncObject
{
public:
    virtual ~SyncObject() = default;

    // All below are called with SyncLock() held.
    // Whether a wait by thread `threadId` would be satisfied now.
    virtual bool IsSignalled(DWORD threadId) const = 0;
    // The satisfied wait takes the object (an auto-reset event resets, a mutex is owned).
    virtual void Acquire(DWORD threadId) { (void)threadId; }
    // Wakes every waiter so it tests its objects again.
    void NotifyWaiters();

    // Called without the lock after a wait this object satisfied returns (a thread is joined).
    virtual void OnWaitSatisfied() {}

    std::vector<SyncWaiter*> waiters;
};

std::mutex& SyncLock();

// A kernel handle whose object can be waited on.
struct SyncKernelObject : KernelObject
{
    SyncKernelObject(Kind k, std::shared_ptr<SyncObject> s) : KernelObject(k), sync(std::move(s)) {}
    std::shared_ptr<SyncObject> sync;
};

// The state behind a live waitable handle (of the given kind, unless kind < 0), or null.
std::shared_ptr<SyncObject> LookupSyncObject(HANDLE h, int kind = -1);

// Thread ids of this layer: small, non-zero, stable for the thread's life.
DWORD AllocateThreadId();
