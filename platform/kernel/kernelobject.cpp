/*
 * Keeps the set of live kernel objects and each thread's last error. A handle is the object's own
 * address, and it is compared with the registered pointers before anything is read through it, so
 * a value outside the set just yields null or false. Registering passes ownership to the set;
 * destroying takes the object out and deletes it. One mutex guards the set, and the generation
 * counter is raised under it.
 */
#include "platform/kernel/kernelobject.h"
#include "platform/winbase.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace
{
std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}
std::unordered_set<KernelObject*>& Registry()
{
    static std::unordered_set<KernelObject*> s;
    return s;
}
std::atomic<uint64_t> g_WaitableGeneration{0};
} // namespace

uint64_t WaitableHandleGeneration()
{
    return g_WaitableGeneration.load(std::memory_order_acquire);
}

HANDLE RegisterKernelObject(KernelObject* object)
{
    if (!object)
        return nullptr;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().insert(object);
    return object;
}

KernelObject* LookupKernelObject(HANDLE h)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(static_cast<KernelObject*>(h));
    return it == Registry().end() ? nullptr : *it;
}

KernelObject* LookupKernelObject(HANDLE h, KernelObject::Kind kind)
{
    KernelObject* o = LookupKernelObject(h);
    return o && o->kind == kind ? o : nullptr;
}

bool DestroyKernelObject(HANDLE h)
{
    KernelObject* o = nullptr;
    {
        std::lock_guard<std::mutex> lock(RegistryMutex());
        auto it = Registry().find(static_cast<KernelObject*>(h));
        if (it == Registry().end())
            return false;
        o = *it;
        Registry().erase(it);
        // Files and searches are not counted, so closing one does not make waiting threads repeat
        // their look-ups.
        if (o->kind == KernelObject::KIND_EVENT || o->kind == KernelObject::KIND_THREAD ||
            o->kind == KernelObject::KIND_MUTEX)
            g_WaitableGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    // Deleted after the registry lock is released: a named mutex's destructor takes the
    // NamedMutex() lock, which CreateMutexA holds while registering, so deleting under the lock
    // could deadlock.
    delete o;
    return true;
}

BOOL CloseHandle(HANDLE hObject)
{
    if (!DestroyKernelObject(hObject))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

namespace
{
thread_local DWORD t_LastError = 0;
}

DWORD GetLastError()
{
    return t_LastError;
}

void SetLastError(DWORD dwErrCode)
{
    t_LastError = dwErrCode;
}

bool VisitKernelObject(HANDLE h, void (*visit)(KernelObject* object, void* context), void* context)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    auto it = Registry().find(static_cast<KernelObject*>(h));
    if (it == Registry().end())
        return false;
    visit(*it, context);
    return true;
}
