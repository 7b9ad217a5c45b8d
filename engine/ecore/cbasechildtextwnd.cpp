/*
 * Sets and reads a window's text by sending WM_SETTEXT and WM_GETTEXT to it, in a wide and an ANSI
 * form.
 */
#include "engine/ecore/cbasechildtextwnd.h"

void CBaseChildTextWnd::SetTextW(LPCWSTR text)
{
    SendMessageW(m_hWnd, WM_SETTEXT, 0, (LPARAM)text);
}

void CBaseChildTextWnd::SetTextA(LPCSTR text)
{
    SendMessageA(m_hWnd, WM_SETTEXT, 0, (LPARAM)text);
}

int CBaseChildTextWnd::GetTextW(LPWSTR buffer, int size)
{
    // Rejected before the cast to WPARAM, which would turn a negative size into a huge one.
    if (!buffer || size <= 0)
        return 0;
    return int(SendMessageW(m_hWnd, WM_GETTEXT, WPARAM(size), (LPARAM)buffer));
}

int CBaseChildTextWnd::GetTextA(LPSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    return int(SendMessageA(m_hWnd, WM_GETTEXT, WPARAM(size), (LPARAM)buffer));
}
