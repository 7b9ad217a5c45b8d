// The current folder, through the same path translation as the file calls (both separators,
// components resolved without regard to case).
#include "platform/kernel/pathtranslate.h"
#include "platform/winbase.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
// Win32's convention for a string result: the length copied, or the size needed (with the
// terminator) when the buffer is too small.
DWORD CopyResult(const std::string& text, DWORD size, LPSTR buffer)
{
    if (buffer && size > text.size())
    {
        memcpy(buffer, text.c_str(), text.size() + 1);
        return DWORD(text.size());
    }
    return DWORD(text.size() + 1);
}
} // namespace

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer)
{
    char* cwd = getcwd(nullptr, 0);
    if (!cwd)
    {
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
        return 0;
    }
    const std::string text(cwd);
    free(cwd);
    return CopyResult(text, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName)
{
    if (!lpPathName || !lpPathName[0])
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string path = TranslatePath(lpPathName);
    if (chdir(path.c_str()) != 0)
    {
        SetLastError(errno == ENOENT    ? ERROR_FILE_NOT_FOUND
                     : errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                        : ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
