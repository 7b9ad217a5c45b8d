// Opens the game-sized window under a real X server (run it under xvfb-run), clicks into it
// through the server's input path and checks what the window procedure receives: a 1024 x 768
// client area and the button messages with the client coordinates of the click.
#include "platform/mmsystem.h"
#include "platform/testing.h"
#include "platform/win32.h"

#include <cstdio>
#include <vector>

namespace
{
struct Seen
{
    UINT msg;
    int x;
    int y;
};
std::vector<Seen> g_Seen;
bool g_Active = false;

LRESULT CheckProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_ACTIVATEAPP:
        g_Active = wParam != 0;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        g_Seen.push_back({msg, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CLOSE:
        return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

void PumpFor(DWORD ms)
{
    DWORD start = timeGetTime();
    do
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(10);
    } while (timeGetTime() - start < ms);
}

// Waits until the messages of a click have arrived.
bool WaitForClick(UINT down, UINT up, int x, int y)
{
    DWORD start = timeGetTime();
    while (timeGetTime() - start < 5000)
    {
        PumpFor(20);
        bool sawDown = false, sawUp = false;
        for (const Seen& s : g_Seen)
        {
            if (s.msg == down && s.x == x && s.y == y)
                sawDown = true;
            if (s.msg == up && sawDown)
                sawUp = true;
        }
        if (sawUp)
            return true;
    }
    return false;
}

bool Click(HWND hWnd, int x, int y, int button, UINT down, UINT up)
{
    g_Seen.clear();
    POINT p = {x, y};
    ClientToScreen(hWnd, &p);
    if (!TestSystemClick(p.x, p.y, button))
    {
        std::printf("wndcheck: no X server to click through\n");
        return false;
    }
    if (!WaitForClick(down, up, x, y))
    {
        std::printf("wndcheck: click at client (%d, %d) did not arrive as expected; saw", x, y);
        for (const Seen& s : g_Seen)
            std::printf(" 0x%04X(%d,%d)", s.msg, s.x, s.y);
        std::printf("\n");
        return false;
    }
    std::printf("wndcheck: button %d at client (%d, %d) arrived as 0x%04X/0x%04X\n", button, x, y, down, up);
    // The pointer itself is where the click was.
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(hWnd, &at);
    if (at.x != x || at.y != y)
    {
        std::printf("wndcheck: the cursor reads (%d, %d), expected (%d, %d)\n", int(at.x), int(at.y), x, y);
        return false;
    }
    return true;
}
// A set position reads back at once, and still after the server has moved the pointer there.
bool CursorReadsBack(HWND hWnd)
{
    POINT set = {512, 384};
    ClientToScreen(hWnd, &set);
    SetCursorPos(set.x, set.y);
    POINT now, later;
    GetCursorPos(&now);
    PumpFor(300);
    GetCursorPos(&later);
    ScreenToClient(hWnd, &later);
    bool ok = now.x == set.x && now.y == set.y && later.x == 512 && later.y == 384;
    std::printf("wndcheck: cursor set to client (512, 384) reads (%d, %d) after the move%s\n", int(later.x),
                int(later.y), ok ? "" : ", expected (512, 384)");
    return ok;
}
} // namespace

int main()
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_VREDRAW | CS_HREDRAW;
    wc.lpfnWndProc = CheckProc;
    wc.hInstance = module;
    wc.lpszClassName = u"MainWnd";
    if (!RegisterClassExW(&wc))
    {
        std::printf("wndcheck: cannot register the window class\n");
        return 1;
    }
    const DWORD windowed = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND hWnd =
        CreateWindowExW(0, u"MainWnd", u"", windowed, 0, 0, 1024, 768, nullptr, nullptr, module, nullptr);
    if (!hWnd)
    {
        std::printf("wndcheck: cannot create the window\n");
        return 1;
    }
    // As the game centres its window: grow it until the client area is 1024 x 768.
    RECT c;
    GetClientRect(hWnd, &c);
    int w = 2 * 1024 - c.right, h = 2 * 768 - c.bottom;
    RECT work = {0, 0, 1024, 768};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    MoveWindow(hWnd, (work.right - work.left - w) / 2, (work.bottom - work.top - h) / 2, w, h, TRUE);
    SetWindowTextW(hWnd, u"wndcheck");
    PumpFor(500);

    GetClientRect(hWnd, &c);
    std::printf("wndcheck: client area %d x %d, active %d\n", int(c.right), int(c.bottom), int(g_Active));
    bool ok = c.right == 1024 && c.bottom == 768 && g_Active;
    ok = Click(hWnd, 300, 200, 1, WM_LBUTTONDOWN, WM_LBUTTONUP) && ok;
    ok = Click(hWnd, 1000, 700, 3, WM_RBUTTONDOWN, WM_RBUTTONUP) && ok;
    ok = CursorReadsBack(hWnd) && ok;
    ok =
        Click(hWnd, 40, 30, 1, WM_LBUTTONDOWN, WM_LBUTTONUP) && ok; // real movement replaces the set position
    DestroyWindow(hWnd);
    std::printf("wndcheck: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
