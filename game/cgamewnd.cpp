/*
 * Turns window messages into calls on the static keyboard and mouse classes and into the three
 * state flags. WM_CREATE sets input up and WM_DESTROY tears it down, so key and button messages
 * count on arriving between the two. A message that returns 0 is done with; one that breaks out of
 * the switch goes on to the system's default handling.
 */
#include "game/cgamewnd.h"

#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmouse.h"
#include "engine/sound/csoundmanager.h"
#include "game/cgameapp.h"

#include <cstring>

// Running holds from construction, before a window exists; active waits for the first
// WM_ACTIVATEAPP.
CGameWnd::CGameWnd() : m_uRunning(1), m_uActive(0), m_uMinimized(0)
{
}

bool CGameWnd::Create(bool windowed)
{
    if (!CreateW(0, u"MainWnd", windowed ? STYLE_WINDOWED : STYLE_FULL_SCREEN, 0, 0, CLIENT_WIDTH,
                 CLIENT_HEIGHT, nullptr, 0, nullptr))
        return false;
    CenterWindow();
    return true;
}

void CGameWnd::FillWndClass(WNDCLASSEXW& wc)
{
    std::memset(&wc, 0, sizeof(wc));
    wc.cbSize = sizeof(wc);
    wc.style = CS_VREDRAW | CS_HREDRAW;
    // Without a module this finds no icon; CenterWindow sets the class icon.
    wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(ICON_ID));
}

void CGameWnd::CenterWindow()
{
    if (!m_hWnd)
        return;
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ICON_ID));
    HICON old = (HICON)SetClassLongPtrW(m_hWnd, GCL_HICON, (LONG_PTR)icon);
    // A window made again (the mode switch) replaces the icon its class had.
    if (old && old != icon)
        DestroyIcon(old);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    // Example: a frame of 16 x 39 pixels leaves a client area of 1008 x 729, so the new outer size
    // is 2048 - 1008 = 1040 by 1536 - 729 = 807. Without a frame it stays 1024 x 768.
    int cw = 0, ch = 0;
    GetClientSize(cw, ch);
    // The window was made 1024 x 768 outside, so this makes its client area 1024 x 768.
    int width = 2 * CLIENT_WIDTH - cw;
    int height = 2 * CLIENT_HEIGHT - ch;
    RECT work = {0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // In a work area of 1920 x 1040 the window of 1040 x 807 goes to x = 440, y = 116.
    int x = (work.right - work.left - width) / 2;
    int y = (work.bottom - work.top - height) / 2;
    MoveWindow(m_hWnd, x, y, width, height, TRUE);
}

void CGameWnd::SetCaption(const char16_t* caption)
{
    if (m_hWnd)
        SetWindowTextW(m_hWnd, caption ? caption : u"");
}

LRESULT CGameWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_CREATE:
        CMouse::Initialize(m_hWnd);
        CKeyboard::Initialize();
        return 0;
    case WM_DESTROY:
        CKeyboard::Deinitialize();
        CMouse::Deinitialize();
        m_uRunning = 0;
        return 0;
    case WM_SIZE:
        m_uMinimized = wParam == SIZE_MINIMIZED ? 1 : 0;
        return 0;
    case WM_ACTIVATE:
        if (wParam != 0)
        {
            SetFocus(m_hWnd);
            // Keys released while another window had the focus sent nothing here, hence the flush
            // on return.
            CKeyboard::Flush();
        }
        return 0;
    case WM_CLOSE:
        // The close box never closes the window: it asks the exit question.
        CGameApp::OpenExitQuestion();
        return 0;
    case WM_ACTIVATEAPP:
        m_uActive = wParam == 1 ? 1 : 0;
        if (CSoundManager* sound = CGameApp::GetSoundManager())
            sound->SetMasterVolume(m_uActive ? 1.0f : 0.0f);
        return 0;
    case WM_KEYDOWN:
        CKeyboard::OnKeyDown(uint8_t(wParam & 0xFF));
        return 0;
    case WM_KEYUP:
        CKeyboard::OnKeyUp(uint8_t(wParam & 0xFF));
        return 0;
    case WM_CHAR:
        CKeyboard::OnChar(uint16_t(wParam & 0xFFFF));
        return 0;
    case WM_SYSKEYDOWN:
        CKeyboard::OnSysKeyDown(uint8_t(wParam & 0xFF));
        // Passed on to the default handling, which turns Alt+F4 into WM_CLOSE and so into the exit
        // question.
        break;
    case WM_SYSKEYUP:
        CKeyboard::OnSysKeyUp(uint8_t(wParam & 0xFF));
        break;
    case WM_SYSCOMMAND:
        // No screen saver and no monitor power-down while the game runs.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    // Buttons are numbered 0 left, 1 right, 2 middle.
    case WM_LBUTTONDOWN:
        CMouse::OnButtonDown(0);
        return 0;
    case WM_LBUTTONUP:
        CMouse::OnButtonUp(0);
        return 0;
    case WM_RBUTTONDOWN:
        CMouse::OnButtonDown(1);
        return 0;
    case WM_RBUTTONUP:
        CMouse::OnButtonUp(1);
        return 0;
    case WM_MBUTTONDOWN:
        CMouse::OnButtonDown(2);
        return 0;
    case WM_MBUTTONUP:
        CMouse::OnButtonUp(2);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hWnd, msg, wParam, lParam);
}
