// Files on POSIX descriptors: create/open with Windows dispositions and in-process share modes,
// read, write, seek, size, flush; deleting, renaming, attributes and folders.
#include "platform/kernel/kernelobject.h"
#include "platform/kernel/pathtranslate.h"
#include "platform/testing.h"
#include "platform/winbase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

namespace
{
// Bytes WriteFile may still write, or -1 without a limit (tests of full disks).
std::atomic<int64_t> g_WriteBudget{-1};

struct FileObject;

// Open files by identity, so that share modes are honoured between handles of this process.
std::mutex g_OpenMutex;
// Holds plain pointers without owning them: OpenFile adds an entry and the destructor of
// FileObject takes it out, both under g_OpenMutex.
std::vector<FileObject*> g_OpenFiles;

// Owns the descriptor. The device and inode pair identifies the file itself, so two spellings of a
// path, or two hard links, count as the same file in the share check.
struct FileObject : KernelObject
{
    FileObject(int f, DWORD acc, DWORD shr, dev_t d, ino_t i)
        : KernelObject(KIND_FILE), fd(f), access(acc), share(shr), dev(d), ino(i)
    {
    }
    // The entry leaves the list before the descriptor is closed. While the descriptor is open the
    // inode number can't be reused, so the list never holds a number that might already belong to
    // another file. The inner scope releases the mutex before close.
    ~FileObject() override
    {
        {
            std::lock_guard<std::mutex> lock(g_OpenMutex);
            for (size_t k = 0; k < g_OpenFiles.size(); ++k)
                if (g_OpenFiles[k] == this)
                {
                    g_OpenFiles.erase(g_OpenFiles.begin() + long(k));
                    break;
                }
        }
        close(fd);
    }

    int fd;
    // The rights asked for at opening. ReadFile, WriteFile and FlushFileBuffers test these rather
    // than the descriptor's mode, because an open with neither read nor write access still gets a
    // readable descriptor.
    DWORD access;
    DWORD share;
    dev_t dev;
    ino_t ino;
};

// Windows' rule: each side must share what the other side uses.
bool ConflictsLocked(const struct stat& st, DWORD access, DWORD share)
{
    // The caller must hold g_OpenMutex. For example, a file is open for reading with
    // FILE_SHARE_READ, and a second open asks for GENERIC_WRITE: the first handle does not share
    // writing, so the second test returns true, whatever the newcomer offers to share.
    for (FileObject* f : g_OpenFiles)
    {
        if (f->dev != st.st_dev || f->ino != st.st_ino)
            continue;
        if ((access & GENERIC_READ) && !(f->share & FILE_SHARE_READ))
            return true;
        if ((access & GENERIC_WRITE) && !(f->share & FILE_SHARE_WRITE))
            return true;
        if ((f->access & GENERIC_READ) && !(share & FILE_SHARE_READ))
            return true;
        if ((f->access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))
            return true;
    }
    return false;
}

// On failure the last error is already set, so callers just return their own failure value.
FileObject* LookupFile(HANDLE h)
{
    KernelObject* o = LookupKernelObject(h, KernelObject::KIND_FILE);
    if (!o)
        SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<FileObject*>(o);
}

HANDLE OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition)
{
    if (path.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The range test relies on the dispositions being consecutive, from CREATE_NEW to
    // TRUNCATE_EXISTING. Truncating needs write access because ftruncate works only on a writable
    // descriptor.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    // Tested before open, since opening a pipe for reading could block until a writer appears. The
    // result also decides the last error reported on success.
    struct stat before;
    bool existed = stat(path.c_str(), &before) == 0;
    if (existed && !S_ISREG(before.st_mode))
    {
        // Folders, pipes, sockets and devices do not open as files.
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }

    int flags = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (access & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    // O_EXCL makes the existence test and the creation one step, so of two racing CREATE_NEW calls
    // one fails. The dispositions that add no flag fail on a missing file.
    if (disposition == CREATE_NEW)
        flags |= O_CREAT | O_EXCL;
    else if (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
        flags |= O_CREAT;

    int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
    {
        SetLastErrorFromErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // Checks the descriptor itself, because the path may have come to name something else since
    // the first stat. The device and inode recorded below come from here too.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }

    // Held from the share check until the new entry is in the list. Otherwise two conflicting
    // opens could both pass the check before either was listed.
    std::lock_guard<std::mutex> lock(g_OpenMutex);
    if (ConflictsLocked(st, access, share))
    {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    // Truncate only once the share check passed, so a refused open leaves the file alone.
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && st.st_size > 0 &&
        ftruncate(fd, 0) != 0)
    {
        // The error is translated before close, which may change errno.
        SetLastErrorFromErrno(errno, path);
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    FileObject* file = new FileObject(fd, access, share, st.st_dev, st.st_ino);
    g_OpenFiles.push_back(file);
    // A successful open sets the last error too: CREATE_ALWAYS on an existing file returns a valid
    // handle together with ERROR_ALREADY_EXISTS.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return RegisterKernelObject(file);
}

DWORD AttributesOf(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link reports the attributes of its target, while the hidden test
    // below uses the link's own name.
    if (stat(path.c_str(), &st) != 0)
    {
        SetLastErrorFromErrno(errno, path);
        return INVALID_FILE_ATTRIBUTES;
    }
    size_t cut = path.find_last_of('/');
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return FileAttributesFromStat(name.c_str(), st.st_mode, false);
}
} // namespace

DWORD FileAttributesFromStat(const char* name, unsigned mode, bool linkToFolder)
{
    DWORD attributes = 0;
    if (linkToFolder)
        attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_SYSTEM;
    else if (S_ISDIR(mode))
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    else if (!S_ISREG(mode))
        attributes = FILE_ATTRIBUTE_SYSTEM;
    // A leading dot means hidden, except for the entries "." and "..". A folder named ".cache"
    // thus gets the directory and hidden bits together.
    if (name[0] == '.' && !(name[1] == 0 || (name[1] == '.' && name[2] == 0)))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // Only the owner's write bit counts: a regular file with mode 0444 is read-only, one with 0644
    // is not.
    if (S_ISREG(mode) && !(mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    // FILE_ATTRIBUTE_NORMAL stands alone, so it is returned only when no other bit was set.
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE)
{
    return OpenFile(TranslatePath(lpFileName), dwDesiredAccess, dwShareMode, dwCreationDisposition);
}

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE)
{
    std::string utf8 = WideToUtf8(lpFileName);
    return OpenFile(TranslatePath(utf8.c_str()), dwDesiredAccess, dwShareMode, dwCreationDisposition);
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    // Cleared first, so that every early failure reports zero bytes.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    FileObject* file = LookupFile(hFile);
    if (!file)
        return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(file->access & GENERIC_READ))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A short count means the end of the file, as on Windows.
    DWORD total = 0;
    // One read may return less than was asked, so the loop goes on until the count is met or the
    // file ends. Asking for 100 bytes with 60 left reads 60, then 0, and returns TRUE with a count
    // of 60.
    while (total < nNumberOfBytesToRead)
    {
        ssize_t n = read(file->fd, static_cast<char*>(lpBuffer) + total, nNumberOfBytesToRead - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            // Bytes read before the failure are still reported, as the file position has moved
            // past them.
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = total;
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (n == 0)
            break;
        total += DWORD(n);
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    FileObject* file = LookupFile(hFile);
    if (!file)
        return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(file->access & GENERIC_WRITE))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD total = 0;
    while (total < nNumberOfBytesToWrite)
    {
        size_t chunk = nNumberOfBytesToWrite - total;
        // With a budget of 10 and 25 bytes to write, the first pass writes 10 and brings the
        // budget to 0. The second pass has an empty chunk, skips the write and fails with
        // ERROR_DISK_FULL and a count of 10.
        int64_t budget = g_WriteBudget.load();
        if (budget >= 0 && int64_t(chunk) > budget)
            chunk = size_t(budget);
        ssize_t n = chunk ? write(file->fd, static_cast<const char*>(lpBuffer) + total, chunk) : 0;
        if (n > 0 && budget >= 0)
            g_WriteBudget -= n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = total;
            // errno is consulted only when n is negative; a zero result made no failing call and
            // counts as a full disk.
            SetLastError(n < 0 && errno != ENOSPC && errno != EDQUOT ? ERROR_ACCESS_DENIED : ERROR_DISK_FULL);
            return FALSE;
        }
        total += DWORD(n);
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    FileObject* file = LookupFile(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // With a high part, the two halves form one signed 64-bit distance: high 1 and low 0 give
    // 4294967296, high -1 and low -10 give -10. Casting the low half to uint32_t keeps its sign
    // from spilling into the high half. Without a high part, the low value is itself signed.
    int64_t distance =
        lpDistanceToMoveHigh
            ? int64_t((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
            : int64_t(lDistanceToMove);
    int64_t base = 0;
    if (dwMoveMethod == FILE_CURRENT)
        base = lseek(file->fd, 0, SEEK_CUR);
    else if (dwMoveMethod == FILE_END)
    {
        struct stat st;
        // The size comes from fstat instead of a seek to the end, so a move refused further down
        // leaves the file position untouched.
        base = fstat(file->fd, &st) == 0 ? int64_t(st.st_size) : -1;
    }
    else if (dwMoveMethod != FILE_BEGIN)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + distance;
    if (base < 0 || target < 0)
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the result must fit the return value, and 0xFFFFFFFF is kept for
    // INVALID_SET_FILE_POINTER, so 0xFFFFFFFE is the last position allowed.
    if (!lpDistanceToMoveHigh && target > int64_t(0xFFFFFFFEu))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek(file->fd, off_t(target), SEEK_SET) < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = LONG(uint64_t(target) >> 32);
    // With a high part, a valid low half may equal INVALID_SET_FILE_POINTER; the cleared last
    // error tells the caller it is no failure.
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(target) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    FileObject* file = LookupFile(hFile);
    struct stat st;
    if (!file || fstat(file->fd, &st) != 0)
        return INVALID_FILE_SIZE;
    // A size of 5368709120 gives high 1 and low 1073741824. Without the pointer the caller sees
    // just the low half.
    if (lpFileSizeHigh)
        *lpFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(st.st_size) & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    FileObject* file = LookupFile(hFile);
    if (!file)
        return FALSE;
    if (!(file->access & GENERIC_WRITE))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // EINVAL means the descriptor does not support syncing, which counts as success.
    if (fsync(file->fd) != 0 && errno != EINVAL)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

static BOOL DeleteTranslated(const std::string& path)
{
    struct stat st;
    // lstat looks at the link itself, so a link to a folder is not refused as a folder; unlink
    // then removes the link and leaves its target.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0)
    {
        SetLastErrorFromErrno(errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName)
{
    return DeleteTranslated(TranslatePath(lpFileName));
}

BOOL DeleteFileW(LPCWSTR lpFileName)
{
    std::string utf8 = WideToUtf8(lpFileName);
    return DeleteTranslated(TranslatePath(utf8.c_str()));
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    std::string from = TranslatePath(lpExistingFileName);
    std::string to = TranslatePath(lpNewFileName);
    if (from.empty() || to.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    int rc;
    if (dwFlags & MOVEFILE_REPLACE_EXISTING)
        rc = rename(from.c_str(), to.c_str()); // atomic: readers see the old or the new file
    else
    {
        // The kernel tests for the target and renames in one step, so a file created meanwhile by
        // someone else is not overwritten.
        rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL)
        {
            // A file system without the no-replace rename.
            struct stat st;
            // lstat also finds a link whose target is gone, so such a name counts as taken.
            if (lstat(to.c_str(), &st) == 0)
            {
                SetLastError(ERROR_ALREADY_EXISTS);
                return FALSE;
            }
            rc = rename(from.c_str(), to.c_str());
        }
        else if (rc != 0 && errno == EEXIST)
        {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    if (rc != 0)
    {
        SetLastErrorFromErrno(errno, from);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    return AttributesOf(TranslatePath(lpFileName));
}

static BOOL CreateDirectoryTranslated(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) != 0)
    {
        // EEXIST covers any entry of that name, a file as well as a folder. ENOENT from mkdir
        // concerns the parent path, hence the path error.
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else if (errno == ENOENT)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetLastErrorFromErrno(errno, path);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    return CreateDirectoryTranslated(TranslatePath(lpPathName));
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    std::string utf8 = WideToUtf8(lpPathName);
    return CreateDirectoryTranslated(TranslatePath(utf8.c_str()));
}

// The budget is shared by all handles and replaces what was left of an earlier one. Zero makes the
// next non-empty write fail. Widening to 64 bits keeps even 0xFFFFFFFF a real limit, distinct from
// -1.
void TestFileWriteLimitSet(DWORD bytes)
{
    g_WriteBudget = int64_t(bytes);
}

void TestFileWriteLimitClear()
{
    g_WriteBudget = -1;
}
