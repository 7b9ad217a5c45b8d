/*
 * Creates, moves and destroys a native window and keeps it linked with its object: m_hWnd leads to
 * the window, GWLP_USERDATA back to the object. Creation sets both links and Destroy cuts both.
 * The character set chosen at creation is remembered, so that Destroy calls the matching
 * functions.
 */
#include "engine/ecore/cbasewnd.h"

#include "engine/ecore/clog.h"

CBaseWnd::CBaseWnd() : m_hWnd(nullptr), m_uId(0), m_bUnicode(0)
{
}

CBaseWnd::~CBaseWnd()
{
    // The derived part is already gone here, so an override of Destroy could not run; the base
    // version is named outright.
    if (m_hWnd)
        CBaseWnd::Destroy();
}

bool CBaseWnd::CreateW(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                       HWND parent, uint32_t id, HFONT font)
{
    // For a child window the menu argument carries the control id, hence the cast of id to HMENU.
    HWND hWnd = CreateWindowExW(exStyle, className, u"", style, x, y, width, height, parent,
                                (HMENU)(uintptr_t)id, GetModuleHandleW(nullptr), nullptr);
    if (!hWnd)
    {
        CLog::Print("%s: failed to create window", "CBaseWnd::CreateW");
        return false;
    }
    // The fields change only after success, so a failed call leaves the object as it was.
    m_hWnd = hWnd;
    m_bUnicode = 1;
    m_uId = id;
    if (font)
        SendMessageW(hWnd, WM_SETFONT, (WPARAM)font, TRUE);
    // Stored after creation, so messages sent while CreateWindowExW runs cannot find the object
    // through the user data.
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)this);
    return true;
}

bool CBaseWnd::CreateA(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height,
                       HWND parent, uint32_t id, HFONT font)
{
    HWND hWnd = CreateWindowExA(exStyle, className, "", style, x, y, width, height, parent,
                                (HMENU)(uintptr_t)id, GetModuleHandleA(nullptr), nullptr);
    if (!hWnd)
    {
        CLog::Print("%s: failed to create window", "CBaseWnd::CreateA");
        return false;
    }
    m_hWnd = hWnd;
    m_bUnicode = 0;
    m_uId = id;
    if (font)
        SendMessageA(hWnd, WM_SETFONT, (WPARAM)font, TRUE);
    SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)this);
    return true;
}

bool CBaseWnd::Destroy()
{
    if (!m_hWnd)
        return false;
    // Cleared first, so the destruction messages no longer reach this object.
    if (m_bUnicode)
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    else
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    bool ok = DestroyWindow(m_hWnd) != FALSE;
    // Dropped even if DestroyWindow fails, so a second call returns false and the destructor does
    // not try again.
    m_hWnd = nullptr;
    return ok;
}

void CBaseWnd::Show(bool show)
{
    ShowWindow(m_hWnd, show ? SW_SHOWNORMAL : SW_HIDE);
}

void CBaseWnd::Move(int x, int y, int width, int height)
{
    MoveWindow(m_hWnd, x, y, width, height, TRUE);
}

void CBaseWnd::GetClientSize(int& width, int& height) const
{
    RECT r = {0, 0, 0, 0};
    GetClientRect(m_hWnd, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
}
