/*
 * Adds WS_CHILD and WS_VISIBLE to the caller's style and leaves the rest of the creation to
 * CBaseWnd. The flags are ORed in, so a caller cannot create the window hidden by omitting
 * WS_VISIBLE.
 */
#include "engine/ecore/cbasechildwnd.h"

bool CBaseChildWnd::CreateW(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width,
                            int height, HWND parent, uint32_t id, HFONT font)
{
    return CBaseWnd::CreateW(exStyle, className, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                             id, font);
}

bool CBaseChildWnd::CreateA(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height,
                            HWND parent, uint32_t id, HFONT font)
{
    return CBaseWnd::CreateA(exStyle, className, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                             id, font);
}
