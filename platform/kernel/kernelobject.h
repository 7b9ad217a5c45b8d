#pragma once
// Internal to the platform layer: every kernel handle (file, find, event, thread, mutex) is a
// registered KernelObject, so CloseHandle and the waits can tell a live handle from garbage.

#include "platform/wintypes.h"

struct KernelObject
{
    enum Kind
    {
        KIND_FILE,
        KIND_FIND,
        KIND_EVENT,
        KIND_THREAD,
        KIND_MUTEX
    };

    explicit KernelObject(Kind k) : kind(k) {}
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    const Kind kind;
};

// Registers a new object and returns it as a handle.
HANDLE RegisterKernelObject(KernelObject* object);
// The live object behind a handle, or null. With a kind, only an object of that kind.
KernelObject* LookupKernelObject(HANDLE h);
KernelObject* LookupKernelObject(HANDLE h, KernelObject::Kind kind);
// Unregisters and deletes; false when the handle is not live.
bool DestroyKernelObject(HANDLE h);

// Counts the destructions of waitable handles (events, threads, mutexes). While it stands
// still, a handle that was looked up before still names the same object, which lets a waiting
// thread keep its look-ups.
uint64_t WaitableHandleGeneration();

// Calls visit with the live object behind h while the registry is locked, so a concurrent
// CloseHandle cannot delete it meanwhile; false when the handle is not live. Keep visit short
// and do not touch the registry from it.
bool VisitKernelObject(HANDLE h, void (*visit)(KernelObject* object, void* context), void* context);
