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

class SyncObject;

// A thread's waiter. It stays on the waiter lists of the objects it waited on recently, and only
// the objects of the wait in progress notify it to look again. All fields under SyncLock().
struct SyncWaiter
{
    std::condition_variable cv;
    bool notified = false;
    SyncObject* const* waitingOn = nullptr; // the objects of the wait in progress
    DWORD waitingCount = 0;
    bool waitingForInput = false;

    bool WaitsFor(const SyncObject* object) const
    {
        for (DWORD i = 0; i < waitingCount; ++i)
            if (waitingOn[i] == object)
                return true;
        return false;
    }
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
    // Wakes every waiter that waits on this object now, so it tests its objects again.
    void NotifyWaiters();

    // Called without the lock after a wait this object satisfied returns (a thread is joined).
    virtual void OnWaitSatisfied() {}

    // Whether a waiting thread may keep this object after its handle is closed: true for
    // objects that hold nothing beyond their state (events), not for those whose end releases
    // something (a thread is let go, a named mutex's lock file unlocked).
    virtual bool MayOutliveHandle() const { return false; }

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
