// The current folder, through the same path translation as the file calls.
#include "platform/pathtranslate.h"
#include "platform/winbase.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer)
{
    std::string cwd;
    for (size_t size = 256;; size *= 2)
    {
        cwd.resize(size);
        if (getcwd(cwd.data(), size))
            break;
        if (errno != ERANGE)
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    cwd.resize(std::strlen(cwd.c_str()));
    // As on Windows: the length without the terminator when it fits, else the size needed.
    if (!lpBuffer || nBufferLength <= cwd.size())
        return DWORD(cwd.size() + 1);
    std::memcpy(lpBuffer, cwd.c_str(), cwd.size() + 1);
    return DWORD(cwd.size());
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName)
{
    std::string path = TranslatePath(lpPathName);
    if (path.empty() || chdir(path.c_str()) != 0)
    {
        SetLastErrorFromErrno(path.empty() ? ENOENT : errno, path);
        return FALSE;
    }
    return TRUE;
}
