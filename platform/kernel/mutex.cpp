// Mutexes. A named mutex exists across processes as an flock held on a lock file in
// $XDG_RUNTIME_DIR (else the temporary folder): the kernel drops the lock when the holding
// process ends, even by a crash, so no stale lock survives it. Ownership (initial owner,
// waits, ReleaseMutex) is tracked within this process only.
#include "platform/kernel/syncobject.h"
#include "platform/winbase.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class MutexSync : public SyncObject
{
public:
    // lockFd: the open lock file whose flock this process holds, or -1.
    MutexSync(std::string key, int lockFd) : m_Key(std::move(key)), m_LockFd(lockFd) {}
    ~MutexSync() override;

    bool IsSignalled(DWORD threadId) const override { return count == 0 || owner == threadId; }
    void Acquire(DWORD threadId) override
    {
        owner = threadId;
        ++count;
    }

    DWORD owner = 0;    // under SyncLock()
    unsigned count = 0; // under SyncLock()

private:
    const std::string m_Key;
    const int m_LockFd;
};

// The named mutexes this process holds, by lock-file path, so every handle to one name in
// this process shares one lock. The lock also orders creation against a handle's release.
std::mutex& NamedMutex()
{
    static std::mutex m;
    return m;
}
std::map<std::string, std::weak_ptr<MutexSync>>& Named()
{
    static std::map<std::string, std::weak_ptr<MutexSync>> m;
    return m;
}

MutexSync::~MutexSync()
{
    if (m_LockFd < 0)
        return;
    std::lock_guard<std::mutex> lock(NamedMutex());
    close(m_LockFd); // drops the flock
    auto it = Named().find(m_Key);
    if (it != Named().end() && it->second.expired())
        Named().erase(it);
}

std::string LockFolder()
{
    for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"})
    {
        const char* dir = getenv(var);
        struct stat st;
        if (dir && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode))
            return dir;
    }
    return "/tmp";
}

// A file name that only this mutex name maps to: letters, digits, '_' and '-' stay, every
// other byte becomes "%XX", so no name can reach outside the folder. Empty when too long.
std::string LockFilePath(const char* name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string file = "vp3-mutex-";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    {
        const unsigned char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
            c == '-')
            file += char(c);
        else
        {
            file += '%';
            file += hex[c >> 4];
            file += hex[c & 15];
        }
    }
    file += ".lock";
    if (file.size() + 6 > 255) // room for the guard's suffix within NAME_MAX
        return std::string();
    return LockFolder() + "/" + file;
}

// Held while a process creates or probes one name, so a probe's momentary lock never makes a
// creator in another process believe the name is taken.
class Guard
{
public:
    explicit Guard(const std::string& lockPath)
    {
        m_Fd = open((lockPath + ".guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_Fd >= 0)
            while (flock(m_Fd, LOCK_EX) != 0 && errno == EINTR)
            {
            }
    }
    ~Guard()
    {
        if (m_Fd >= 0)
            close(m_Fd);
    }
    bool Ok() const { return m_Fd >= 0; }

private:
    int m_Fd;
};

HANDLE MakeHandle(std::shared_ptr<MutexSync> sync)
{
    return RegisterKernelObject(new SyncKernelObject(KernelObject::KIND_MUTEX, std::move(sync)));
}

std::shared_ptr<MutexSync> LiveNamed(const std::string& path)
{
    auto it = Named().find(path);
    return it == Named().end() ? nullptr : it->second.lock();
}

bool TryLock(int fd, int operation)
{
    int r;
    while ((r = flock(fd, operation | LOCK_NB)) != 0 && errno == EINTR)
    {
    }
    return r == 0;
}
} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName)
{
    const DWORD self = GetCurrentThreadId();
    if (!lpName || !lpName[0])
    {
        auto sync = std::make_shared<MutexSync>(std::string(), -1);
        if (bInitialOwner)
            sync->Acquire(self);
        SetLastError(ERROR_SUCCESS);
        return MakeHandle(std::move(sync));
    }

    const std::string path = LockFilePath(lpName);
    if (path.empty())
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(NamedMutex());
    if (std::shared_ptr<MutexSync> existing = LiveNamed(path))
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return MakeHandle(std::move(existing));
    }

    Guard guard(path);
    const int fd = guard.Ok() ? open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
    if (fd < 0)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (!TryLock(fd, LOCK_EX))
    {
        // Another process holds it: hand out a handle that only knows the name exists.
        close(fd);
        SetLastError(ERROR_ALREADY_EXISTS);
        return MakeHandle(std::make_shared<MutexSync>(std::string(), -1));
    }
    auto sync = std::make_shared<MutexSync>(path, fd);
    if (bInitialOwner)
        sync->Acquire(self);
    Named()[path] = sync;
    SetLastError(ERROR_SUCCESS);
    return MakeHandle(std::move(sync));
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR lpName)
{
    if (!lpName || !lpName[0])
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string path = LockFilePath(lpName);
    if (path.empty())
    {
        SetLastError(ERROR_INVALID_NAME);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(NamedMutex());
    if (std::shared_ptr<MutexSync> existing = LiveNamed(path))
        return MakeHandle(std::move(existing));

    Guard guard(path);
    const int fd = guard.Ok() ? open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW) : -1;
    if (fd < 0)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // A shared lock is refused only while a live process holds the name.
    const bool free = TryLock(fd, LOCK_SH);
    close(fd);
    if (free)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return MakeHandle(std::make_shared<MutexSync>(std::string(), -1));
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    std::shared_ptr<SyncObject> sync = LookupSyncObject(hMutex, KernelObject::KIND_MUTEX);
    if (!sync)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* mutex = static_cast<MutexSync*>(sync.get());
    std::lock_guard<std::mutex> lock(SyncLock());
    if (mutex->count == 0 || mutex->owner != GetCurrentThreadId())
    {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--mutex->count == 0)
    {
        mutex->owner = 0;
        mutex->NotifyWaiters();
    }
    return TRUE;
}
