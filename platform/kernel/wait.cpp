// WaitForSingleObject, WaitForMultipleObjects and MsgWaitForMultipleObjects over events,
// threads and mutexes. Each thread has one waiter, registered on the objects it waits on; it
// sleeps on its own condition variable until an object of the wait in progress changes, input
// arrives or the time-out ends.
#include "platform/kernel/msgwait.h"
#include "platform/kernel/syncobject.h"
#include "platform/winbase.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace
{
std::atomic<PlatformMessageProbe> g_MessageProbe{nullptr};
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

// A handle that a wait looked up, with its object, which the wait keeps alive while it runs.
struct LookedUp
{
    HANDLE handle;
    std::shared_ptr<SyncObject> object;
};

// The calling thread's waiter. It remembers the event handles of its recent waits with their
// objects and stays on those objects' waiter lists, so a thread that waits on the same events
// pass after pass (the sound thread) neither looks them up nor registers again. What it
// remembers is forgotten when any waitable handle is closed (the handle may since name another
// object), and when a wait brings in more events than it can hold.
class ThreadWaiter : public SyncWaiter
{
public:
    ~ThreadWaiter()
    {
        std::vector<std::shared_ptr<SyncObject>> dropped;
        std::lock_guard<std::mutex> lock(SyncLock());
        Forget(dropped);
        if (m_bInputListed)
            Unregister(g_MessageWaiters, this);
    } // the objects go after the lock

    // True when the handles remembered may no longer name their objects.
    bool IsStale(uint64_t generation) const { return generation != m_uGeneration; }

    // The object of a remembered handle, or null.
    SyncObject* Remembered(HANDLE h) const
    {
        for (const Entry& e : m_Entries)
            if (e.handle == h)
                return e.object.get();
        return nullptr;
    }

    bool Holds(const SyncObject* object) const
    {
        for (const Entry& e : m_Entries)
            if (e.object.get() == object)
                return true;
        return false;
    }

    // Under SyncLock(): remembers what this wait looked up and may be kept, and registers on it.
    // Objects let go are moved into dropped, to be released after the lock.
    void Adopt(uint64_t generation, const std::vector<LookedUp>& lookedUp,
               std::vector<std::shared_ptr<SyncObject>>& dropped)
    {
        if (IsStale(generation))
        {
            Forget(dropped);
            m_uGeneration = generation;
        }
        for (const LookedUp& l : lookedUp)
        {
            if (!l.object->MayOutliveHandle())
                continue;
            const Entry* known = Find(l.handle);
            if (known && known->object == l.object)
                continue;
            // A remembered handle that names another object now, or no room left: start afresh.
            if (known || m_Entries.size() == MAXIMUM_WAIT_OBJECTS)
                Forget(dropped);
            m_Entries.push_back({l.handle, l.object});
            Register(l.object.get(), this);
        }
    }

    void ListForInput()
    {
        if (!m_bInputListed)
            g_MessageWaiters.push_back(this);
        m_bInputListed = true;
    }

    static void Register(SyncObject* object, SyncWaiter* w)
    {
        // Two handles may share one object (a named mutex): once is enough.
        if (std::find(object->waiters.begin(), object->waiters.end(), w) == object->waiters.end())
            object->waiters.push_back(w);
    }

private:
    struct Entry
    {
        HANDLE handle;
        std::shared_ptr<SyncObject> object;
    };

    const Entry* Find(HANDLE h) const
    {
        for (const Entry& e : m_Entries)
            if (e.handle == h)
                return &e;
        return nullptr;
    }

    void Forget(std::vector<std::shared_ptr<SyncObject>>& dropped)
    {
        for (Entry& e : m_Entries)
        {
            Unregister(e.object->waiters, this);
            dropped.push_back(std::move(e.object));
        }
        m_Entries.clear();
    }

    std::vector<Entry> m_Entries; // at most MAXIMUM_WAIT_OBJECTS
    uint64_t m_uGeneration = 0;
    bool m_bInputListed = false;
};

thread_local ThreadWaiter t_Waiter;

DWORD WaitCore(DWORD nCount, const HANDLE* handles, bool waitAll, DWORD ms, bool messages)
{
    if (nCount > MAXIMUM_WAIT_OBJECTS || (nCount > 0 && !handles) || (nCount == 0 && !messages))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    ThreadWaiter& waiter = t_Waiter;
    const uint64_t generation = WaitableHandleGeneration();
    const bool stale = waiter.IsStale(generation);
    SyncObject* objects[MAXIMUM_WAIT_OBJECTS];
    std::vector<LookedUp> lookedUp; // stays empty while every handle is remembered
    for (DWORD i = 0; i < nCount; ++i)
    {
        objects[i] = stale ? nullptr : waiter.Remembered(handles[i]);
        if (!objects[i])
        {
            std::shared_ptr<SyncObject> o = LookupSyncObject(handles[i]);
            if (!o)
            {
                SetLastError(ERROR_INVALID_HANDLE);
                return WAIT_FAILED;
            }
            objects[i] = o.get();
            lookedUp.push_back({handles[i], std::move(o)});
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
    const auto deadline = ms == 0 || ms == INFINITE
                              ? std::chrono::steady_clock::time_point()
                              : std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PlatformMessageProbe probe = messages ? g_MessageProbe.load(std::memory_order_acquire) : nullptr;

    std::vector<std::shared_ptr<SyncObject>> dropped; // released after the lock
    std::unique_lock<std::mutex> lock(SyncLock());
    // Objects the waiter does not keep are registered for this wait only.
    const bool allRemembered = !stale && lookedUp.empty();
    if (!allRemembered)
    {
        waiter.Adopt(generation, lookedUp, dropped);
        for (DWORD i = 0; i < nCount; ++i)
            if (!waiter.Holds(objects[i]))
                ThreadWaiter::Register(objects[i], &waiter);
    }
    if (messages)
        waiter.ListForInput();
    waiter.waitingOn = objects;
    waiter.waitingCount = nCount;
    waiter.waitingForInput = messages;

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

    waiter.waitingOn = nullptr;
    waiter.waitingCount = 0;
    waiter.waitingForInput = false;
    if (!allRemembered)
        for (DWORD i = 0; i < nCount; ++i)
            if (!waiter.Holds(objects[i]))
                Unregister(objects[i]->waiters, &waiter);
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
        if (w->WaitsFor(this))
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
        if (w->waitingForInput)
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
