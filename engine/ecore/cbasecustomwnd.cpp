/*
 * Registers a window class on first use, creates a window of it and routes the window's messages
 * to the object. Both creation methods pass the object as the creation parameter; StaticWndProc
 * picks it up at WM_NCCREATE, stores it in the window's user data and finds it there for later
 * messages. WindowProc therefore already runs before creation returns, so the object must be fully
 * constructed by then.
 */
#include "engine/ecore/cbasecustomwnd.h"

#include "engine/ecore/clog.h"

#include <cstring>

bool CBaseCustomWnd::CreateW(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width,
                             int height, HWND parent, uint32_t id, HFONT)
{
    // Set before the window exists, because StaticWndProc and WindowProc read it while
    // CreateWindowExW is still running.
    m_bUnicode = 1;
    // The id stays in the object: the window is created with a null menu argument, where CBaseWnd
    // would pass the id.
    m_uId = id;
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc;
    // A class name already registered for this module is reused, so FillWndClass runs only when
    // the lookup fails.
    if (!GetClassInfoExW(module, className, &wc))
    {
        std::memset(&wc, 0, sizeof(wc));
        FillWndClass(wc);
        // Assigned after FillWndClass so that it cannot replace the instance, the name or the
        // procedure that the routing depends on.
        wc.hInstance = module;
        wc.lpszClassName = className;
        wc.lpfnWndProc = StaticWndProc;
        if (!RegisterClassExW(&wc))
        {
            CLog::Print("%s: failed to register window class", "CBaseCustomWnd::CreateW");
            return false;
        }
    }
    // The static procedure stores the handle into this object while the window is created.
    HWND hWnd =
        CreateWindowExW(exStyle, className, u"", style, x, y, width, height, parent, nullptr, module, this);
    if (!hWnd)
    {
        CLog::Print("%s: failed to create window", "CBaseCustomWnd::CreateW");
        return false;
    }
    return true;
}

bool CBaseCustomWnd::CreateA(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width,
                             int height, HWND parent, uint32_t id, HFONT)
{
    m_bUnicode = 0;
    m_uId = id;
    HINSTANCE module = GetModuleHandleA(nullptr);
    WNDCLASSEXA wca;
    if (!GetClassInfoExA(module, className, &wca))
    {
        WNDCLASSEXW wc;
        std::memset(&wc, 0, sizeof(wc));
        // FillWndClass knows only the wide structure, so a temporary one is filled and its
        // settings are copied to the ANSI one.
        FillWndClass(wc);
        std::memset(&wca, 0, sizeof(wca));
        wca.cbSize = sizeof(wca);
        wca.style = wc.style;
        wca.cbClsExtra = wc.cbClsExtra;
        wca.cbWndExtra = wc.cbWndExtra;
        wca.hIcon = wc.hIcon;
        wca.hCursor = wc.hCursor;
        wca.hbrBackground = wc.hbrBackground;
        wca.hIconSm = wc.hIconSm;
        wca.hInstance = module;
        wca.lpszClassName = className;
        wca.lpfnWndProc = StaticWndProc;
        if (!RegisterClassExA(&wca))
        {
            CLog::Print("%s: failed to register window class", "CBaseCustomWnd::CreateA");
            return false;
        }
    }
    HWND hWnd =
        CreateWindowExA(exStyle, className, "", style, x, y, width, height, parent, nullptr, module, this);
    if (!hWnd)
    {
        CLog::Print("%s: failed to create window", "CBaseCustomWnd::CreateA");
        return false;
    }
    return true;
}

LRESULT CBaseCustomWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The default procedure has to match the character set the window was created with, or text
    // messages would be misread.
    if (m_bUnicode)
        return DefWindowProcW(m_hWnd, msg, wParam, lParam);
    return DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

LRESULT CBaseCustomWnd::StaticWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    CBaseCustomWnd* wnd;
    if (msg == WM_NCCREATE)
    {
        // The cast also serves ANSI windows: the two CREATESTRUCT forms differ only in the type of
        // their string pointers, so lpCreateParams has the same offset.
        wnd = (CBaseCustomWnd*)((CREATESTRUCTW*)lParam)->lpCreateParams;
        if (wnd)
        {
            wnd->m_hWnd = hWnd;
            if (wnd->m_bUnicode)
                SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)wnd);
            else
                SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)wnd);
        }
    }
    else
        wnd = (CBaseCustomWnd*)GetWindowLongPtrW(hWnd, GWLP_USERDATA);

    if (msg == WM_CREATE && !wnd)
        return 1;
    // The pointer is null for messages that arrive before WM_NCCREATE and after Destroy has
    // cleared the user data.
    if (wnd)
        return wnd->WindowProc(msg, wParam, lParam);
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}
