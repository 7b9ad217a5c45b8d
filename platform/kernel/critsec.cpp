// Critical sections: recursive pthread mutexes kept inside the caller's structure.
#include "platform/winbase.h"

#include <cerrno>
#include <new>
#include <pthread.h>

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::opaque), "CRITICAL_SECTION too small");

static pthread_mutex_t* Mutex(LPCRITICAL_SECTION cs)
{
    return reinterpret_cast<pthread_mutex_t*>(cs->opaque);
}

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(Mutex(cs), &attr);
    pthread_mutexattr_destroy(&attr);
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    // Undefined on Windows; here the section stays as it was, and the fault is told.
    if (pthread_mutex_destroy(Mutex(cs)) == EBUSY)
        OutputDebugStringA("DeleteCriticalSection: the critical section is still entered\n");
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_lock(Mutex(cs));
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    pthread_mutex_unlock(Mutex(cs));
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs)
{
    return pthread_mutex_trylock(Mutex(cs)) == 0 ? TRUE : FALSE;
}
