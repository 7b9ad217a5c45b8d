// Directory search: the matching entries of a folder, read at once and handed out in ascending
// order of their lower-cased names ("." and ".." first), so every run sees the same order.
#include "platform/kernel/kernelobject.h"
#include "platform/kernel/pathtranslate.h"
#include "platform/winbase.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// One search in progress. FindFirstFileA fills and sorts the entries before the handle exists, so
// files made or deleted afterwards do not change what FindNextFileA returns.
struct FindObject : KernelObject
{
    FindObject() : KernelObject(KIND_FIND) {}
    std::vector<WIN32_FIND_DATAA> entries;
    // Index of the entry FindNextFileA hands out next; it starts at 1 for callers, since
    // FindFirstFileA has already returned entry 0.
    size_t next = 0;
};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool Glob(const char* p, const char* s)
{
    // Iterative '*' backtracking; '?' is one character; letters match without regard to case.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s)
    {
        // Tested before the literal comparison, so a '*' in the pattern is a wildcard even where
        // the name itself holds a '*'.
        if (*p == '*')
        {
            star = p++;
            resume = s;
        }
        else if (*p == '?' || (*p && LowerAscii(*p) == LowerAscii(*s)))
        {
            ++p;
            ++s;
        }
        else if (star)
        {
            // Lets the last '*' swallow one more character and tries again. With "*.txt" on
            // "a.b.txt", the first '.' matches but 't' fails against 'b', so the search resumes at
            // index 2 and succeeds from the '.' at index 3.
            p = star + 1;
            s = ++resume;
        }
        else
            return false;
    }
    // The name is used up, so only further stars may remain: "a*" matches "a", "a?" does not.
    while (*p == '*')
        ++p;
    return *p == 0;
}

// Windows' reading of a trailing ".*": the extension may be absent, so "*.*" matches every name.
bool MatchPattern(const std::string& pattern, const char* name)
{
    if (Glob(pattern.c_str(), name))
        return true;
    size_t n = pattern.size();
    // "*.*" fails on "README" for want of a dot, then is cut to "*" and matches.
    if (n >= 2 && pattern[n - 2] == '.' && pattern[n - 1] == '*')
        return Glob(pattern.substr(0, n - 2).c_str(), name);
    return false;
}

// 100-nanosecond intervals since 1601.
FILETIME ToFileTime(const timespec& t)
{
    // A time before 1970 has a negative tv_sec; the unsigned sum wraps back to the right value.
    // The Unix epoch itself gives 116444736000000000.
    uint64_t v = (uint64_t(t.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(t.tv_nsec) / 100;
    return FILETIME{DWORD(v & 0xFFFFFFFFu), DWORD(v >> 32)};
}

// False makes the search leave the entry out: its name does not fit the Windows buffer with its
// terminator, or it vanished after readdir reported it.
bool FillEntry(int dirFd, const char* name, WIN32_FIND_DATAA* out)
{
    size_t len = std::strlen(name);
    if (len >= sizeof(out->cFileName))
        return false;
    struct stat st;
    // Looks at the link itself first, so a dangling link is still listed instead of failing here.
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    bool linkToFolder = false;
    if (S_ISLNK(st.st_mode))
    {
        struct stat target;
        if (fstatat(dirFd, name, &target, 0) == 0)
        {
            linkToFolder = S_ISDIR(target.st_mode);
            if (!linkToFolder)
                st = target; // a link to a file reads as that file
        }
        // A dangling link keeps the link's own mode, which reads as a system entry.
    }
    // Also leaves both size fields at zero for whatever is not a regular file.
    std::memset(out, 0, sizeof(*out));
    out->dwFileAttributes = FileAttributesFromStat(name, st.st_mode, linkToFolder);
    out->ftCreationTime = ToFileTime(st.st_mtim);
    out->ftLastAccessTime = ToFileTime(st.st_atim);
    out->ftLastWriteTime = ToFileTime(st.st_mtim);
    if (S_ISREG(st.st_mode))
    {
        // A file of 5368709120 bytes gives high 1 and low 1073741824.
        out->nFileSizeHigh = DWORD(uint64_t(st.st_size) >> 32);
        out->nFileSizeLow = DWORD(uint64_t(st.st_size) & 0xFFFFFFFFu);
    }
    std::memcpy(out->cFileName, name, len + 1);
    return true;
}

int DotRank(const char* name)
{
    if (std::strcmp(name, ".") == 0)
        return 0;
    if (std::strcmp(name, "..") == 0)
        return 1;
    return 2;
}

// Strict ordering, as std::sort requires. Comparing lower-cased bytes puts "_x" before "A",
// because '_' is below 'a' though above 'A'.
bool EntryBefore(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b)
{
    int ra = DotRank(a.cFileName), rb = DotRank(b.cFileName);
    if (ra != rb)
        return ra < rb;
    for (size_t i = 0;; ++i)
    {
        // Unsigned, so bytes above 0x7F sort after ASCII whether or not plain char is signed.
        unsigned char ca = (unsigned char)LowerAscii(a.cFileName[i]);
        unsigned char cb = (unsigned char)LowerAscii(b.cFileName[i]);
        if (ca != cb)
            return ca < cb;
        if (ca == 0)
            break;
    }
    // Names equal but for case: byte-wise, so the order still does not depend on the disk.
    return std::strcmp(a.cFileName, b.cFileName) < 0;
}
} // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (!lpFileName || !*lpFileName || !lpFindFileData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder, pattern;
    SplitTranslatedPath(lpFileName, &folder, &pattern);
    // Happens for a path of separators alone, such as "\", which has no last component.
    if (pattern.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    FindObject* find = new FindObject;
    // The descriptor belongs to dir and dies with closedir, so FillEntry has to run inside the
    // loop.
    int dirFd = dirfd(dir);
    while (dirent* e = readdir(dir))
    {
        if (!MatchPattern(pattern, e->d_name))
            continue;
        WIN32_FIND_DATAA data;
        if (FillEntry(dirFd, e->d_name, &data))
            find->entries.push_back(data);
    }
    closedir(dir);

    if (find->entries.empty())
    {
        // Not registered yet, so a plain delete is right here; DestroyKernelObject would not find
        // it.
        delete find;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(find->entries.begin(), find->entries.end(), EntryBefore);
    *lpFindFileData = find->entries[0];
    find->next = 1;
    SetLastError(ERROR_SUCCESS);
    return RegisterKernelObject(find);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    // Asking for the kind is what makes the cast valid: a live handle of another kind gives null.
    auto* find = static_cast<FindObject*>(LookupKernelObject(hFindFile, KernelObject::KIND_FIND));
    if (!find || !lpFindFileData)
    {
        SetLastError(find ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // next stays at the end, so further calls keep failing the same way and leave the caller's
    // buffer untouched.
    if (find->next >= find->entries.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = find->entries[find->next++];
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile)
{
    // The kind is checked first, so a file or event handle passed by mistake is refused and stays
    // open.
    if (!LookupKernelObject(hFindFile, KernelObject::KIND_FIND) || !DestroyKernelObject(hFindFile))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
