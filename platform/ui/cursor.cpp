// Cursors, icons, the cursor position in the game's pixels, capture and the display counter.
#include "platform/testing.h"
#include "platform/ui/uistate.h"

#include <algorithm>
#include <cstring>

using namespace ui;

namespace
{
// A cursor or icon handle is a plain pointer to a struct that begins with one of these marks. The
// mark is compared before a handle is used, so an icon passed as a cursor is refused.
const uint32_t kCursorMagic = 0x52535543; // "CUSR"
const uint32_t kIconMagic = 0x4E4F4349;   // "ICON"

// The program's resources: the transparent cursor and the window icon.
const int kResourceTransparentCursor = 201;
const int kResourceIcon = 101;

struct Cursor
{
    uint32_t magic = kCursorMagic;
    int id = 0;
    bool shared = false; // a system cursor: lives for the whole run
    bool blank = false;  // hides the pointer
    SDL_Cursor* sdl = nullptr;
    // Set at the first attempt, even one that fails, so that ApplyCursor does not retry a failing
    // creation on every call.
    bool sdlTried = false;
};

struct Icon
{
    uint32_t magic = kIconMagic;
    SDL_Surface* surface = nullptr;
};

// The exported functions below hold State's recursive lock while they use this. CS, ApplyCursor,
// SetRelative and the NoteMouse functions take no lock themselves.
struct CursorState
{
    std::map<int, Cursor*> system;
    Cursor* current = nullptr;
    bool currentSet = false; // SetCursor was called (null then hides the pointer)
    int displayCount = 0;
    POINT tracked = {0, 0};   // the last position SDL reported, in screen coordinates
    bool overrideSet = false; // a SetCursorPos that no real movement has replaced yet
    POINT overridePos = {0, 0};
    HWND warpWindow = nullptr;
    POINT warpTarget = {0, 0};
    // A program that confines the pointer and cannot warp it gets relative motion instead: the
    // position it sets is the point the motion is counted from.
    bool clipped = false;
    RECT clip = {0, 0, 0, 0};
    bool relative = false;
    int warpOverride = -1; // tests: 1 a warp can be had, 0 it cannot, -1 the display decides
};

CursorState& CS()
{
    // Allocated once and never deleted, so it can still be used while static objects are destroyed
    // at exit.
    static CursorState* s = new CursorState;
    return *s;
}

Cursor* AsCursor(HCURSOR h)
{
    Cursor* c = (Cursor*)h;
    return c && c->magic == kCursorMagic ? c : nullptr;
}

int ResourceId(const void* name)
{
    // A name is either a small integer packed into the pointer or a real string. Strings and null
    // give -1, which no loader here accepts.
    return name && IS_INTRESOURCE(name) ? int((ULONG_PTR)name) : -1;
}

// SDL cursors need the video subsystem; made on first selection.
void RealiseCursor(Cursor* c)
{
    // Without video the attempt is not marked as made, so a cursor selected early gets its SDL
    // cursor at a later ApplyCursor.
    if (c->sdlTried || !VideoReady())
        return;
    c->sdlTried = true;
    if (c->blank)
    {
        // SDL takes one bit a pixel, so 32 pixels need 4 bytes a row and 32 rows need 128 bytes. A
        // pixel with both its data and mask bits at 0 is transparent.
        Uint8 data[32 * 4] = {};
        Uint8 mask[32 * 4] = {};
        c->sdl = SDL_CreateCursor(data, mask, 32, 32, 0, 0);
        return;
    }
    SDL_SystemCursor kind = SDL_SYSTEM_CURSOR_ARROW;
    switch (c->id)
    {
    case 32513:
        kind = SDL_SYSTEM_CURSOR_IBEAM;
        break;
    case 32514:
        kind = SDL_SYSTEM_CURSOR_WAIT;
        break;
    case 32515:
        kind = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
    case 32649:
        kind = SDL_SYSTEM_CURSOR_HAND;
        break;
    case 32650:
        kind = SDL_SYSTEM_CURSOR_WAITARROW;
        break;
    default:
        kind = SDL_SYSTEM_CURSOR_ARROW;
        break; // the arrow, and the help cursor's stand-in
    }
    c->sdl = SDL_CreateSystemCursor(kind);
}

HCURSOR LoadCursorById(HINSTANCE instance, int id)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    // A null instance asks for a system cursor. Each accepted id gets one object, made on first
    // request and returned by every later load, so its handles compare equal.
    if (!instance)
    {
        switch (id)
        {
        case 32512:
        case 32513:
        case 32514:
        case 32515:
        case 32649:
        case 32650:
        case 32651:
            break;
        default:
            return nullptr;
        }
        // The reference points into the map: a new id starts as a null entry, and the assignment
        // below fills it in place.
        Cursor*& c = cs.system[id];
        if (!c)
        {
            c = new Cursor;
            c->id = id;
            c->shared = true;
        }
        return (HCURSOR)c;
    }
    if (id != kResourceTransparentCursor)
        return nullptr;
    // Unlike a system cursor, each load makes a new object, which lives until DestroyCursor is
    // called on it.
    Cursor* c = new Cursor;
    c->id = id;
    c->blank = true;
    return (HCURSOR)c;
}

// A small generated picture: the program has no art of its own for the title bar.
SDL_Surface* MakeIconSurface()
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s)
        return nullptr;
    for (int y = 0; y < 32; ++y)
    {
        // The pitch is the length of a row in bytes and may include padding, so rows are found by
        // it and not by 32 * 4.
        Uint8* row = (Uint8*)s->pixels + y * s->pitch;
        for (int x = 0; x < 32; ++x)
        {
            int dx = x - 16, dy = y - 16;
            // A disc of radius 15 around (16, 16), rim excluded: at x = 16, y = 2 gives 196 and is
            // inside, y = 1 gives 225 and is not. Inside it y runs from 2 to 30, so the green
            // value below goes from 146 to 230 and fits its byte.
            bool inside = dx * dx + dy * dy < 15 * 15;
            row[x * 4 + 0] = Uint8(inside ? 200 : 0);
            row[x * 4 + 1] = Uint8(inside ? 140 + y * 3 : 0);
            row[x * 4 + 2] = Uint8(inside ? 40 : 0);
            row[x * 4 + 3] = Uint8(inside ? 255 : 0);
        }
    }
    return s;
}

// The window whose client a screen position is measured against.
Window* ReferenceWindow()
{
    // The window with the capture comes first, then the active one, then any that has an SDL
    // window and is not being destroyed. Null tells the caller to work in desktop coordinates.
    State& s = GetState();
    if (Window* w = Find(s.capture))
        if (w->sdl)
            return w;
    if (Window* w = Find(s.active))
        if (w->sdl)
            return w;
    for (auto& kv : s.windows)
        if (kv.second->sdl && !kv.second->destroying)
            return kv.second;
    return nullptr;
}

bool HasGlobalMouse()
{
    if (!VideoReady())
        return false;
    // These two drivers have no desktop pointer to ask about or capture, so GetCursorPos falls
    // back to the tracked position and the capture functions leave SDL alone.
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
}
} // namespace

SDL_Surface* PlatformIconSurface(HICON h)
{
    // The surface still belongs to the icon: DestroyIcon frees it for an icon that is not shared,
    // so the caller must not.
    Icon* icon = (Icon*)h;
    return icon && icon->magic == kIconMagic ? icon->surface : nullptr;
}

namespace ui
{
void ApplyCursor()
{
    if (!VideoReady())
        return;
    CursorState& cs = CS();
    // The pointer's look is worked out afresh from the counter and the selected cursor, so this
    // has to run after either changes. The counter starts at 0, which shows the pointer; one
    // ShowCursor(FALSE) makes it -1 and hides it.
    bool hide = cs.displayCount < 0;
    if (cs.currentSet)
    {
        Cursor* c = cs.current;
        if (!c)
            hide = true;
        else
        {
            RealiseCursor(c);
            // If no SDL cursor could be made, a blank cursor still hides the pointer through the
            // display switch, and any other falls back to SDL's default.
            if (c->sdl)
                SDL_SetCursor(c->sdl);
            else if (c->blank)
                hide = true;
            else
                SDL_SetCursor(SDL_GetDefaultCursor());
        }
    }
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
}

static bool CanWarp()
{
    CursorState& cs = CS();
    if (cs.warpOverride >= 0)
        return cs.warpOverride != 0;
    // Wayland gives programs no way to move the pointer.
    const char* d = VideoReady() ? SDL_GetCurrentVideoDriver() : nullptr;
    // With no video or no known driver a warp is assumed to work, so relative mode is not turned
    // on then.
    return !d || std::strcmp(d, "wayland") != 0;
}

static void SetRelative(bool on)
{
    CursorState& cs = CS();
    if (cs.relative == on)
        return;
    // The flag changes even when SDL is not told, because the position logic here follows the
    // flag. Under a test override SDL's own mode stays untouched, and the motion comes from the
    // events the test pushes.
    cs.relative = on;
    if (VideoReady() && cs.warpOverride < 0)
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void NoteMouseAt(const Window* w, int sdlX, int sdlY, bool)
{
    CursorState& cs = CS();
    // In relative mode the reported position means nothing: the motion alone counts.
    if (cs.relative)
        return;
    // SDL reports window coordinates. They are turned into client pixels, and the client origin is
    // added because tracked is kept in screen coordinates.
    POINT c = SdlToClient(w, sdlX, sdlY);
    POINT o = ClientOrigin(w);
    cs.tracked = {o.x + c.x, o.y + c.y};
    // The warp's own echo keeps the position that was set; any other movement replaces it.
    if (cs.overrideSet && !(w->handle == cs.warpWindow && sdlX == cs.warpTarget.x && sdlY == cs.warpTarget.y))
        cs.overrideSet = false;
}
bool NoteMouseRelative(const Window* w, int xrel, int yrel, POINT& client)
{
    CursorState& cs = CS();
    if (!cs.relative)
        return false;
    // The motion is in SDL window units, so the tracked position is converted to those, moved, and
    // converted back to client pixels. Outside relative mode the function returns false before
    // this and leaves client as it was.
    const POINT o = ClientOrigin(w);
    const POINT at = ClientToSdl(w, cs.tracked.x - o.x, cs.tracked.y - o.y);
    client = SdlToClient(w, at.x + xrel, at.y + yrel);
    POINT screen = {o.x + client.x, o.y + client.y};
    // The right and bottom edges are exclusive, as in any RECT: with a clip from 0 to 640, a
    // position of 650 becomes 639. Relative mode is only turned on while a clip is set, so clip
    // holds a real rectangle here.
    screen.x = std::max<LONG>(cs.clip.left, std::min<LONG>(cs.clip.right - 1, screen.x));
    screen.y = std::max<LONG>(cs.clip.top, std::min<LONG>(cs.clip.bottom - 1, screen.y));
    // Client is worked out again from the clamped position, so the caller and GetCursorPos agree
    // at the edge of the clip.
    client = {screen.x - o.x, screen.y - o.y};
    cs.tracked = screen;
    cs.overrideSet = false;
    return true;
}
} // namespace ui

void TestSetPointerWarp(bool available)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    cs.warpOverride = available ? 1 : 0;
    // Decided again at once, so a clip that is already in force switches mode without another
    // ClipCursor.
    SetRelative(cs.clipped && !CanWarp());
}

void TestPointerWarpClear()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // This comes before the override is lifted: while the override stands, SetRelative changes
    // only the flag and makes no SDL call.
    SetRelative(false);
    CS().warpOverride = -1;
}

bool TestPointerRelative()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return CS().relative;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorById(instance, ResourceId(name));
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    return LoadCursorById(instance, ResourceId(name));
}

BOOL DestroyCursor(HCURSOR h)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Cursor* c = AsCursor(h);
    if (!c || c->shared)
        return FALSE;
    CursorState& cs = CS();
    // The cursor has to leave the state before it is deleted, or GetCursor and ApplyCursor would
    // use freed memory. Clearing currentSet as well matters, because a null cursor that counts as
    // set would hide the pointer.
    if (cs.current == c)
    {
        cs.current = nullptr;
        cs.currentSet = false;
        if (VideoReady())
            SDL_SetCursor(SDL_GetDefaultCursor());
        ApplyCursor();
    }
    if (c->sdl)
        SDL_FreeCursor(c->sdl);
    c->magic = 0;
    delete c;
    return TRUE;
}

HCURSOR SetCursor(HCURSOR h)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    Cursor* c = AsCursor(h);
    // A handle that is not a cursor changes nothing and returns the current one. A null handle is
    // valid: it is stored and hides the pointer.
    if (h && !c)
        return (HCURSOR)cs.current;
    HCURSOR old = (HCURSOR)cs.current;
    cs.current = c;
    cs.currentSet = true;
    ApplyCursor();
    return old;
}

HCURSOR GetCursor()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return (HCURSOR)CS().current;
}

int ShowCursor(BOOL show)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    // Calls add up: after two hides the counter is -2, and one show brings it to -1, which still
    // hides the pointer.
    cs.displayCount += show ? 1 : -1;
    ApplyCursor();
    return cs.displayCount;
}

int TestCursorDisplayCount()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return CS().displayCount;
}

BOOL GetCursorPos(LPPOINT p)
{
    if (!p)
        return FALSE;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    // A position the program set itself wins until real movement replaces it, so a read straight
    // after SetCursorPos returns exactly what was set, even if the warp has not happened yet. Next
    // come the relative position, the desktop pointer, and last the position noted from events.
    if (cs.overrideSet)
    {
        *p = cs.overridePos;
        return TRUE;
    }
    if (cs.relative)
    {
        *p = cs.tracked;
        return TRUE;
    }
    if (HasGlobalMouse())
    {
        int gx = 0, gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        if (Window* w = ReferenceWindow())
        {
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(w->sdl, &wx, &wy);
            // The mouse state is in desktop coordinates. Taking off the window's position gives
            // the window coordinates that SdlToClient expects.
            POINT c = SdlToClient(w, gx - wx, gy - wy);
            POINT o = ClientOrigin(w);
            *p = {o.x + c.x, o.y + c.y};
        }
        else
            *p = {gx, gy};
        return TRUE;
    }
    *p = cs.tracked;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    cs.overrideSet = true;
    cs.overridePos = {x, y};
    // In relative mode this becomes the point from which NoteMouseRelative counts the next motion,
    // so no warp is needed there.
    cs.tracked = {x, y};
    cs.warpWindow = nullptr;
    if (cs.relative || !VideoReady())
        return TRUE;
    if (Window* w = ReferenceWindow())
    {
        POINT o = ClientOrigin(w);
        POINT target = ClientToSdl(w, x - o.x, y - o.y);
        // Window and target are stored before the warp so that NoteMouseAt can recognise the
        // movement event it causes and keep the position that was set. The target is in SDL
        // coordinates, like the events it is compared with.
        cs.warpWindow = w->handle;
        cs.warpTarget = target;
        SDL_WarpMouseInWindow(w->sdl, target.x, target.y);
    }
    else
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

BOOL ClipCursor(const RECT* r)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    CursorState& cs = CS();
    // A null rectangle lifts the clip, and with it relative mode. The old rectangle stays in clip
    // but is not read until relative mode is on again, which takes a new clip.
    cs.clipped = r != nullptr;
    if (r)
        cs.clip = *r;
    SetRelative(cs.clipped && !CanWarp());
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT p)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w || !p)
        return FALSE;
    POINT o = ClientOrigin(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT p)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w || !p)
        return FALSE;
    POINT o = ClientOrigin(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

HWND SetCapture(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // An unknown window leaves the capture as it is and returns the present holder; ReleaseCapture
    // is the way to give it up.
    if (!Find(hWnd))
        return s.capture;
    HWND old = s.capture;
    s.capture = hWnd;
    if (VideoReady() && HasGlobalMouse())
        SDL_CaptureMouse(SDL_TRUE);
    return old;
}

BOOL ReleaseCapture()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // SDL is told only when a window held the capture, so a release without one changes nothing.
    if (s.capture && VideoReady() && HasGlobalMouse())
        SDL_CaptureMouse(SDL_FALSE);
    s.capture = nullptr;
    return TRUE;
}

HWND GetCapture()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return s.capture;
}

// A resource icon is shared, as on Windows: every load returns the one made first, and it lives
// as long as the process (each new window loads it again).
Icon* g_pResourceIcon = nullptr;

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    if (!instance || ResourceId(name) != kResourceIcon)
        return nullptr;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (g_pResourceIcon)
        return (HICON)g_pResourceIcon;
    Icon* icon = new Icon;
    icon->surface = MakeIconSurface();
    // A failure is not remembered: g_pResourceIcon stays null and the next load tries again.
    if (!icon->surface)
    {
        delete icon;
        return nullptr;
    }
    g_pResourceIcon = icon;
    return (HICON)icon;
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    // The cast is harmless because the name is only tested as a packed integer and its characters
    // are never read. A real string fails in ResourceId.
    return LoadIconW(instance, (LPCWSTR)name);
}

BOOL DestroyIcon(HICON h)
{
    Icon* icon = (Icon*)h;
    if (!icon || icon->magic != kIconMagic)
        return FALSE;
    // Reported as success, unlike DestroyCursor, which returns FALSE for a shared cursor. The icon
    // has to survive because later loads return the same pointer.
    if (icon == g_pResourceIcon)
        return TRUE; // shared: nothing to destroy
    SDL_FreeSurface(icon->surface);
    icon->magic = 0;
    delete icon;
    return TRUE;
}
