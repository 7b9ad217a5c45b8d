#pragma once
// Shell folders: the local application-data folder.

#include "platform/wintypes.h"

#define CSIDL_APPDATA 0x001A
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// CSIDL_LOCAL_APPDATA is $XDG_DATA_HOME, else $HOME/.local/share, with no trailing separator.
// E_FAIL (and an empty path) when neither is known or the folder does not fit in MAX_PATH;
// E_INVALIDARG for other folders.
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
