// Message boxes, the desktop's metrics, and the test hook that clicks through a real X server.
#include "platform/ui/sdlwindow.h"
#include "platform/testing.h"
#include "platform/ui/uistate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

using namespace ui;

namespace
{
// Built on first use, so it does not depend on the order in which the program's static objects are
// constructed.
std::mutex& BoxMutex()
{
    static std::mutex m;
    return m;
}
// Hold BoxMutex for as long as the returned list is used.
std::vector<TestMessageBox>& Boxes()
{
    static std::vector<TestMessageBox> v;
    return v;
}

// A write may accept only part of the buffer, so the loop goes on from where it stopped. An error
// or a zero count drops the rest.
void WriteAll(const char* s, size_t n)
{
    while (n > 0)
    {
        ssize_t k = write(2, s, n);
        if (k <= 0)
            return;
        s += k;
        n -= size_t(k);
    }
}

// Puts the box on standard error and records it for TestMessageBoxTake. The answer is IDOK
// whatever buttons the type asks for.
int HeadlessBox(const std::string& text, const std::string& caption, UINT type)
{
    std::string line = "MessageBox: " + caption + ": " + text + "\n";
    WriteAll(line.data(), line.size());
    std::lock_guard<std::mutex> lock(BoxMutex());
    Boxes().push_back(TestMessageBox{caption, text, type});
    return IDOK;
}

int ShowBox(HWND hWnd, const std::string& text, const std::string& caption, UINT type)
{
    if (PlatformIsHeadless())
        return HeadlessBox(text, caption, type);

    // Three is the largest set, used by MB_YESNOCANCEL. The helper below does not check the bound,
    // so a larger set needs a larger array.
    SDL_MessageBoxButtonData buttons[3];
    int n = 0;
    auto add = [&](int id, const char* label, Uint32 flags)
    {
        buttons[n].flags = flags;
        buttons[n].buttonid = id;
        buttons[n].text = label;
        ++n;
    };
    // The low four bits pick the buttons and the next four the icon: MB_YESNO with MB_ICONERROR is
    // 0x14, which splits into 4 and 0x10.
    switch (type & 0xF)
    {
    case MB_OKCANCEL:
        add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_YESNO:
        add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDNO, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_YESNOCANCEL:
        add(IDYES, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDNO, "No", 0);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    case MB_RETRYCANCEL:
        add(IDRETRY, "Retry", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(IDCANCEL, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    default:
        // A lone button answers both Return and Escape.
        add(IDOK, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    }
    SDL_MessageBoxData data = {};
    // Icons other than error and warning, and no icon at all, are shown as information.
    UINT icon = type & 0xF0;
    data.flags = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
    data.window = hWnd ? PlatformGetSdlWindow(hWnd) : nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = n;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
        return HeadlessBox(text, caption, type); // no way to show it: report it as headless does
    // SDL leaves -1 when the box is closed without a button. The last button added then counts as
    // pressed: No for MB_YESNO, Cancel where there is one, else OK.
    return pressed < 0 ? buttons[n - 1].buttonid : pressed;
}

// Asks about the first display only. The usable bounds leave out what the desktop reserves, such
// as panels.
bool DesktopBounds(SDL_Rect& r, bool usable)
{
    if (!EnsureVideo())
        return false;
    if (usable ? SDL_GetDisplayUsableBounds(0, &r) != 0 : SDL_GetDisplayBounds(0, &r) != 0)
        return false;
    return true;
}
} // namespace

// The SDL driver setting is looked at first and decides alone when it names a driver without a
// screen. Otherwise one non-empty display variable is enough. The environment is read on each
// call, so a change takes effect at once.
bool PlatformIsHeadless()
{
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0))
        return true;
    const char* x = getenv("DISPLAY");
    const char* wl = getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(wl && *wl);
}

// The narrow text is passed on unconverted, and SDL reads it as UTF-8. A null caption becomes
// "Error", as on Windows.
int MessageBoxA(HWND hWnd, LPCSTR text, LPCSTR caption, UINT type)
{
    return ShowBox(hWnd, text ? text : "", caption ? caption : "Error", type);
}

int MessageBoxW(HWND hWnd, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::string t = text ? Utf16ToUtf8(text, Utf16Len(text)) : std::string();
    std::string c = caption ? Utf16ToUtf8(caption, Utf16Len(caption)) : std::string("Error");
    return ShowBox(hWnd, t, c, type);
}

// Swapping empties the list under the lock, so each recorded box is handed out once.
std::vector<TestMessageBox> TestMessageBoxTake()
{
    std::lock_guard<std::mutex> lock(BoxMutex());
    std::vector<TestMessageBox> v;
    v.swap(Boxes());
    return v;
}

// Sizes that need the display give 0 when video cannot start, and so does an index not listed
// here.
int GetSystemMetrics(int index)
{
    SDL_Rect r = {0, 0, 0, 0};
    switch (index)
    {
    case SM_CXSCREEN:
        return DesktopBounds(r, false) ? r.w : 0;
    case SM_CYSCREEN:
        return DesktopBounds(r, false) ? r.h : 0;
    case SM_CXFULLSCREEN:
        return DesktopBounds(r, true) ? r.w : 0;
    case SM_CYFULLSCREEN:
        // Takes off the caption height that SM_CYCAPTION reports: a usable height of 1080 gives
        // 1057.
        return DesktopBounds(r, true) ? r.h - 23 : 0;
    case SM_CYCAPTION:
        return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
        return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CMONITORS:
        return EnsureVideo() ? SDL_GetNumVideoDisplays() : 0;
    }
    return 0;
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID param, UINT)
{
    if (action != SPI_GETWORKAREA || !param)
        return FALSE;
    SDL_Rect r;
    if (!DesktopBounds(r, true))
        return FALSE;
    // SDL gives a size where RECT wants the far edges: y = 27 with h = 1053 becomes top 27, bottom
    // 1080.
    RECT* out = (RECT*)param;
    *out = {r.x, r.y, r.x + r.w, r.y + r.h};
    return TRUE;
}

// XTest through the libraries at run time: the build needs no X headers for one test hook.
bool TestSystemClick(int x, int y, int button)
{
    const char* display = getenv("DISPLAY");
    if (!display || !*display)
        return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !xtst)
        return false;
    // The X display is handled as a plain pointer, since the real types would need the X headers.
    typedef void* (*OpenFn)(const char*);
    typedef int (*CloseFn)(void*);
    typedef int (*FlushFn)(void*);
    typedef int (*SyncFn)(void*, int);
    typedef int (*MotionFn)(void*, int, int, int, unsigned long);
    typedef int (*ButtonFn)(void*, unsigned int, int, unsigned long);
    OpenFn open = (OpenFn)dlsym(x11, "XOpenDisplay");
    CloseFn close = (CloseFn)dlsym(x11, "XCloseDisplay");
    SyncFn sync = (SyncFn)dlsym(x11, "XSync");
    MotionFn motion = (MotionFn)dlsym(xtst, "XTestFakeMotionEvent");
    ButtonFn press = (ButtonFn)dlsym(xtst, "XTestFakeButtonEvent");
    (void)(FlushFn) nullptr;
    if (!open || !close || !sync || !motion || !press)
        return false;
    void* d = open(display);
    if (!d)
        return false;
    // Screen -1 means the one the pointer is on. The sync makes the server handle the move before
    // the button is pressed, so the click lands at the new place.
    motion(d, -1, x, y, 0);
    sync(d, 0);
    // Press, then release, both without delay. X numbers the buttons 1 left, 2 middle and 3 right.
    press(d, unsigned(button), 1, 0);
    press(d, unsigned(button), 0, 0);
    // Waits until the server has handled both before the connection closes. A true result says
    // that the click was sent, not that a window took it.
    sync(d, 0);
    close(d);
    return true;
}
