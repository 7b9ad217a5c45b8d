// The program's module.
#include "platform/winbase.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
char g_ModuleMarker; // its address is the module handle
} // namespace

// Only the program's own module is known; on a short buffer the name is cut (and terminated)
// and the result is the buffer size, as on Windows.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (hModule && hModule != GetModuleHandleA(nullptr))
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || size_t(n) >= path.size())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    path.resize(size_t(n));
    if (!lpFilename || nSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= nSize)
    {
        memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    memcpy(lpFilename, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return DWORD(path.size());
}

HMODULE GetModuleHandleA(LPCSTR lpModuleName)
{
    if (lpModuleName)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(&g_ModuleMarker);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    return lpModuleName ? GetModuleHandleA("") : GetModuleHandleA(nullptr);
}
