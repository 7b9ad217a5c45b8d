// Threads on pthreads. The handle and the running thread share the thread's state, so closing
// the handle of a running thread only lets it go (it is detached, as on Windows), and a wait
// that sees the thread end joins it, so it is gone when the wait returns.
#include "platform/kernel/syncobject.h"
#include "platform/winbase.h"

#include "platform/testing.h"
#include <atomic>
#include <pthread.h>

namespace
{
std::atomic<DWORD> g_NextThreadId{1};
thread_local DWORD t_ThreadId = 0;

class ThreadSync : public SyncObject
{
public:
    explicit ThreadSync(DWORD threadId) : id(threadId) {}
    ~ThreadSync() override { Release(false); }

    bool IsSignalled(DWORD) const override { return done; }
    void OnWaitSatisfied() override { Release(true); }

    // Joins (the thread has ended) or detaches the pthread, once.
    void Release(bool join)
    {
        std::lock_guard<std::mutex> lock(m_JoinMutex);
        if (!started || m_Released)
            return;
        m_Released = true;
        if (join)
            pthread_join(thread, nullptr);
        else
            pthread_detach(thread);
    }

    const DWORD id;
    pthread_t thread{};
    bool started = false;          // set once pthread_create succeeded, before the handle exists
    bool done = false;             // under SyncLock()
    DWORD exitCode = STILL_ACTIVE; // under SyncLock()

private:
    std::mutex m_JoinMutex;
    bool m_Released = false;
};

struct ThreadHandle : SyncKernelObject
{
    explicit ThreadHandle(std::shared_ptr<ThreadSync> s) : SyncKernelObject(KIND_THREAD, std::move(s)) {}
    ~ThreadHandle() override { static_cast<ThreadSync*>(sync.get())->Release(false); }
};

struct StartContext
{
    std::shared_ptr<ThreadSync> sync;
    LPTHREAD_START_ROUTINE start;
    LPVOID parameter;
};

void* ThreadMain(void* p)
{
    StartContext* context = static_cast<StartContext*>(p);
    std::shared_ptr<ThreadSync> sync = std::move(context->sync);
    LPTHREAD_START_ROUTINE start = context->start;
    LPVOID parameter = context->parameter;
    delete context;

    t_ThreadId = sync->id;
    const DWORD code = start(parameter);
    {
        std::lock_guard<std::mutex> lock(SyncLock());
        sync->exitCode = code;
        sync->done = true;
        sync->NotifyWaiters();
    }
    return nullptr;
}

constexpr uintptr_t kCurrentProcessPseudoHandle = uintptr_t(-1);
constexpr uintptr_t kCurrentThreadPseudoHandle = uintptr_t(-2);
} // namespace

DWORD AllocateThreadId()
{
    DWORD id;
    do
        id = g_NextThreadId.fetch_add(1, std::memory_order_relaxed);
    while (id == 0);
    return id;
}

DWORD GetCurrentThreadId()
{
    if (t_ThreadId == 0)
        t_ThreadId = AllocateThreadId();
    return t_ThreadId;
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(kCurrentThreadPseudoHandle);
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(kCurrentProcessPseudoHandle);
}

namespace
{
std::atomic<bool> g_FailCreate{false};
}

void TestThreadFailCreate(bool fail)
{
    g_FailCreate.store(fail);
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (g_FailCreate.load())
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Suspended creation is not supported; the program never asks for it.
    if (!lpStartAddress || (dwCreationFlags & ~DWORD(STACK_SIZE_PARAM_IS_A_RESERVATION)) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Only ever grow the stack: a Windows-sized request is smaller than the default here.
    size_t defaultStack = 0;
    if (dwStackSize > 0 && pthread_attr_getstacksize(&attr, &defaultStack) == 0 && dwStackSize > defaultStack)
        pthread_attr_setstacksize(&attr, dwStackSize);

    auto sync = std::make_shared<ThreadSync>(AllocateThreadId());
    auto* context = new StartContext{sync, lpStartAddress, lpParameter};
    const int error = pthread_create(&sync->thread, &attr, ThreadMain, context);
    pthread_attr_destroy(&attr);
    if (error != 0)
    {
        delete context;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    sync->started = true;
    if (lpThreadId)
        *lpThreadId = sync->id;
    return RegisterKernelObject(new ThreadHandle(std::move(sync)));
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    std::shared_ptr<SyncObject> sync = LookupSyncObject(hThread, KernelObject::KIND_THREAD);
    if (!sync || !lpExitCode)
    {
        SetLastError(sync ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(SyncLock());
    *lpExitCode = static_cast<ThreadSync*>(sync.get())->exitCode;
    return TRUE;
}

// Priorities are accepted and ignored: changing them needs privileges on Linux.
BOOL SetThreadPriority(HANDLE hThread, int)
{
    if (hThread == GetCurrentThread() || LookupSyncObject(hThread, KernelObject::KIND_THREAD))
        return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
