// Shell folders on the XDG base directories.
#include "platform/shlobj.h"

#include <cstdlib>
#include <cstring>
#include <string>

HRESULT SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath)
{
    if (!pszPath)
        return E_INVALIDARG;
    // Cleared before the other checks, so later failures leave an empty string in the caller's
    // buffer.
    pszPath[0] = '\0';
    // Flag bits are masked off, so the folder id is recognised with or without them.
    if ((csidl & ~CSIDL_FLAG_MASK) != CSIDL_LOCAL_APPDATA)
        return E_INVALIDARG;

    std::string folder;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* data = getenv("XDG_DATA_HOME");
    const char* home = getenv("HOME");
    if (data && data[0] == '/')
        folder = data;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.local/share";
    else
        return E_FAIL;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The terminator needs a place too: MAX_PATH - 1 characters is the longest result, and the
    // caller's buffer must hold MAX_PATH.
    if (folder.size() >= MAX_PATH)
        return E_FAIL;
    memcpy(pszPath, folder.c_str(), folder.size() + 1);
    return S_OK;
}
