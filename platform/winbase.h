/*
 * Declares the kernel side of the Win32 API with its usual names and signatures, so that code
 * written for Windows builds on POSIX. Events, threads, mutexes, files and searches all travel as
 * the untyped HANDLE, so the compiler cannot catch one kind passed where another belongs. Event,
 * thread and mutex handles go from their create call through the wait functions to CloseHandle,
 * while a directory search ends with FindClose. Results come back as return values, with the
 * reason for a failure read from GetLastError before another call can replace it.
 */
#pragma once
// Win32 kernel calls on POSIX: heap, synchronisation, threads, files, directories, time.

#include "platform/wintypes.h"

// ---- Process heap -------------------------------------------------------------
#define HEAP_ZERO_MEMORY 0x00000008u

HANDLE GetProcessHeap();
// The block is zero-filled only when HEAP_ZERO_MEMORY is passed. Give it back through HeapFree
// with the same heap, not through free or delete.
LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes); // 16-byte aligned
BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);

// ---- Debug output -------------------------------------------------------------
void OutputDebugStringA(LPCSTR lpOutputString);

// ---- Critical sections (recursive on the owning thread, as on Windows) -------
struct CRITICAL_SECTION
{
    // Callers embed this storage in their own objects, so the real lock has to fit in 64 bytes at
    // 16-byte alignment. Changing either number changes the layout of every structure that holds a
    // section.
    alignas(16) unsigned char opaque[64];
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

// The structure has no constructor, so a declared section is only raw bytes until this has run. It
// must come before the first enter, and the section must then stay at its address.
void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Each successful enter needs its own leave: a thread that enters twice keeps others out until it
// has left twice.
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
// Returns zero instead of blocking when another thread holds the section. Call
// LeaveCriticalSection only after a nonzero result.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// ---- Sleep, last error --------------------------------------------------------
void Sleep(DWORD dwMilliseconds);
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_NO_MORE_FILES 18
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_EOF 38
#define ERROR_FILE_EXISTS 80
#define ERROR_INVALID_PARAMETER 87
#define ERROR_NEGATIVE_SEEK 131
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_NAME 123
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_ALREADY_EXISTS 183
#define ERROR_NOT_OWNER 288

// ---- Handles, events, threads, waits ------------------------------------------
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

BOOL CloseHandle(HANDLE hObject);

struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

// With bManualReset nonzero the event stays signalled until ResetEvent. Otherwise a satisfied wait
// resets it, so one SetEvent releases a single waiter.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCWSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// The returned value becomes the exit code that GetExitCodeThread reports.
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);
DWORD GetCurrentThreadId();
// Pseudo handles, as on Windows: (HANDLE)-2 and (HANDLE)-1; closing them is not needed.
HANDLE GetCurrentThread();
// This pseudo handle has the same bits as INVALID_HANDLE_VALUE, so a comparison with that constant
// cannot tell them apart.
HANDLE GetCurrentProcess();
BOOL SetThreadPriority(HANDLE hThread, int nPriority);

// A thread that itself returns 259 looks as if it were still running, so wait on its handle to
// learn whether it has ended.
#define STILL_ACTIVE 259
#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

// The limit keeps result ranges apart: signalled indexes end at 63, abandoned ones run from 128 to
// 191, and WAIT_TIMEOUT is 258.
#define MAXIMUM_WAIT_OBJECTS 64
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Over events, threads and mutexes. Time-outs are real time, also while the test clock is set.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

#define QS_KEY 0x0001u
#define QS_MOUSEMOVE 0x0002u
#define QS_MOUSEBUTTON 0x0004u
#define QS_POSTMESSAGE 0x0008u
#define QS_TIMER 0x0010u
#define QS_PAINT 0x0020u
#define QS_SENDMESSAGE 0x0040u
// Differs from QS_ALLINPUT only by 0x0040, which is QS_SENDMESSAGE.
#define QS_ALLEVENTS 0x04BFu
#define QS_ALLINPUT 0x04FFu

// Waits for the objects or, with a wake mask, for a message posted to this thread's queue
// (WAIT_OBJECT_0 + nCount).
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD dwMilliseconds,
                                DWORD dwWakeMask);

// ---- Named mutex (spans processes; gone when its process dies) ----------------
// CreateMutexA of a name that exists (here or in another process) returns a handle with
// ERROR_ALREADY_EXISTS. Ownership and waits on a mutex work between this process's threads.
#define SYNCHRONIZE 0x00100000u
#define MUTEX_ALL_ACCESS 0x001F0001u

// A valid handle does not prove that this call created the mutex. A single-instance check must
// read GetLastError straight afterwards.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
HANDLE OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCSTR lpName);
// Must be called by the owning thread, once for each time it acquired the mutex.
BOOL ReleaseMutex(HANDLE hMutex);

// ---- Files ----------------------------------------------------------------------
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// These are alternatives, not flags: CREATE_NEW | CREATE_ALWAYS would give 3, which is
// OPEN_EXISTING.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
// 0xFFFFFFFF can also be the low half of a valid large position, so with a high pointer only
// GetLastError settles whether the call failed.
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
// Test for this before testing single bits: it has all bits set, so a failed query would otherwise
// pass as a directory.
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// At the end of a file the call succeeds with zero bytes read, so a read loop must check the count
// as well as the result.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
// The distance is signed: -16 with FILE_END lands 16 bytes before the end. When the high pointer
// is given, both halves form one 64-bit distance, so the high half must then be -1.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL FlushFileBuffers(HANDLE hFile);
BOOL DeleteFileA(LPCSTR lpFileName);
BOOL DeleteFileW(LPCWSTR lpFileName);
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
DWORD GetFileAttributesA(LPCSTR lpFileName);
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);

// ---- Directory search (entries in ascending order of their lower-cased names) -
struct FILETIME
{
    // Widen the high half to 64 bits before shifting it by 32, as shifting a DWORD that far is
    // undefined.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The high half comes first here, unlike in FILETIME. A 5 GiB file has high 1 and low
    // 0x40000000.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[260]; // a name, not a path: Linux names have at most 255 bytes
    CHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAA* LPWIN32_FIND_DATAA;

// Already fills in the first entry, so use it before calling FindNextFileA. Failure is
// INVALID_HANDLE_VALUE, not null.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// ---- Current folder, module ---------------------------------------------------
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);

// ---- Local time ----------------------------------------------------------------
struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;     // 1..12
    // Sits between month and day, so a positional initialiser of year, month, day would put the
    // day here.
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
