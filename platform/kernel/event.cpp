// Events: auto-reset (a satisfied wait resets it, so one waiter is released per SetEvent) and
// manual-reset (stays signalled, releasing every waiter, until ResetEvent).
#include "platform/kernel/syncobject.h"
#include "platform/winbase.h"

namespace
{
class EventSync : public SyncObject
{
public:
    EventSync(bool manualReset, bool signalled) : m_ManualReset(manualReset), m_Signalled(signalled) {}

    bool IsSignalled(DWORD) const override { return m_Signalled; }
    bool MayOutliveHandle() const override { return true; }
    void Acquire(DWORD) override
    {
        if (!m_ManualReset)
            m_Signalled = false;
    }

    // The flag is raised before the waiters are notified, so a woken thread that tests IsSignalled
    // finds it true. Setting an event that is already signalled adds nothing: two calls before a
    // wait still leave one signal.
    void Set()
    {
        m_Signalled = true;
        NotifyWaiters();
    }
    void Reset() { m_Signalled = false; }

private:
    const bool m_ManualReset;
    bool m_Signalled;
};

// Names are ignored: the program only makes unnamed events.
HANDLE CreateEventCommon(BOOL bManualReset, BOOL bInitialState)
{
    // Comparing with FALSE turns every nonzero BOOL, such as 2, into true.
    auto sync = std::make_shared<EventSync>(bManualReset != FALSE, bInitialState != FALSE);
    return RegisterKernelObject(new SyncKernelObject(KernelObject::KIND_EVENT, std::move(sync)));
}

// The cast is unchecked, so the object must come from a lookup with KIND_EVENT, the kind that
// CreateEventCommon pairs with EventSync.
EventSync* Event(const std::shared_ptr<SyncObject>& s)
{
    return static_cast<EventSync*>(s.get());
}
} // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR)
{
    return CreateEventCommon(bManualReset, bInitialState);
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCWSTR)
{
    return CreateEventCommon(bManualReset, bInitialState);
}

BOOL SetEvent(HANDLE hEvent)
{
    std::shared_ptr<SyncObject> sync = LookupSyncObject(hEvent, KernelObject::KIND_EVENT);
    if (!sync)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // m_Signalled is a plain bool, so this lock is what orders Set against Reset. The local
    // shared_ptr keeps the event alive until the call ends.
    std::lock_guard<std::mutex> lock(SyncLock());
    Event(sync)->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE hEvent)
{
    std::shared_ptr<SyncObject> sync = LookupSyncObject(hEvent, KernelObject::KIND_EVENT);
    if (!sync)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(SyncLock());
    Event(sync)->Reset();
    return TRUE;
}
