// Window classes and windows: one SDL window per top-level window, created with an OpenGL
// pixel format so the Direct3D stand-in can draw into it; the creation and destruction
// messages go to the window procedure synchronously, as on Windows.
#include "platform/ui/leakcheck.h"
#include "platform/ui/sdlwindow.h"
#include "platform/ui/uistate.h"
#include "platform/winbase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui
{

// Hands out the one State that the window code works on. The functions here share a pattern: take
// its recursive lock, find the Window by handle, change the record and note which messages are
// due, then release the lock and deliver them through Call. A window procedure may therefore
// re-enter this code or destroy its own window, so a Window pointer must not be kept across a
// Call; look the handle up again instead.
State& GetState()
{
    static State* s = new State; // never destroyed: windows may outlive static destruction
    return *s;
}

Window* Find(HWND hWnd)
{
    State& s = GetState();
    auto it = s.windows.find(hWnd);
    return it == s.windows.end() ? nullptr : it->second;
}

// Decodes byte by byte: the lead byte gives the number of continuation bytes, each of which adds
// six bits. Malformed input becomes U+FFFD and decoding goes on, so the conversion itself never
// fails. Null gives an empty string.
std::u16string Utf8ToUtf16(const char* s)
{
    std::u16string out;
    if (!s)
        return out;
    const unsigned char* p = (const unsigned char*)s;
    while (*p)
    {
        uint32_t c = *p++;
        int extra = 0;
        if (c >= 0xF0 && c < 0xF8)
        {
            c &= 0x07;
            extra = 3;
        }
        else if (c >= 0xE0)
        {
            c &= 0x0F;
            extra = 2;
        }
        else if (c >= 0xC0)
        {
            c &= 0x1F;
            extra = 1;
        }
        else if (c >= 0x80)
        {
            // A continuation byte with no lead byte before it: one replacement character for each
            // such byte.
            out.push_back(0xFFFD);
            continue;
        }
        bool bad = false;
        for (int i = 0; i < extra; ++i)
        {
            // The byte that breaks a sequence is not consumed, so it is decoded afresh as the next
            // character. The terminating zero fails this test too, which keeps a truncated
            // sequence from running past the end of the string.
            if ((*p & 0xC0) != 0x80)
            {
                bad = true;
                break;
            }
            c = (c << 6) | (*p++ & 0x3F);
        }
        // Surrogate code points have no valid UTF-8 form, and anything above 0x10FFFF cannot be
        // written as a surrogate pair.
        if (bad || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        {
            out.push_back(0xFFFD);
            continue;
        }
        if (c >= 0x10000)
        {
            // Splits the 20 bits above 0x10000 into a pair. U+1F600 leaves 0xF600: the upper ten
            // bits are 0x3D, giving 0xD83D, and the lower ten are 0x200, giving 0xDE00.
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        }
        else
            out.push_back(char16_t(c));
    }
    return out;
}

// Takes a length rather than a terminator, so embedded zeros are converted as well. The four
// branches at the end pick the shortest encoding for the code point, one to four bytes.
std::string Utf16ToUtf8(const char16_t* s, size_t n)
{
    std::string out;
    for (size_t i = 0; i < n; ++i)
    {
        uint32_t c = s[i];
        // A high surrogate counts only with a low one after it inside the n units; both are then
        // consumed. 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A half on its own
        // becomes U+FFFD below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x80)
            out.push_back(char(c));
        else if (c < 0x800)
        {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

size_t Utf16Len(const char16_t* s)
{
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

// Folds A to Z only; other letters keep their case, so class names that differ in the case of an
// accented letter are different classes.
std::u16string Lower(std::u16string s)
{
    for (auto& c : s)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return s;
}

// Each field holds the thickness of one side, not a coordinate. A captioned window has 3 pixels on
// the left, right and bottom and 26 on top, so an outer 640 x 480 leaves a client area of 634 x
// 451. A child has no frame, whatever its other style bits.
RECT FrameOf(DWORD style, DWORD)
{
    RECT r = {0, 0, 0, 0};
    if (style & WS_CHILD)
        return r;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be compared, and before
    // the two single-bit tests, which a captioned style would also pass.
    if ((style & WS_CAPTION) == WS_CAPTION)
    {
        r.left = r.right = r.bottom = 3;
        r.top = 3 + 23;
    }
    else if (style & WS_DLGFRAME)
        r.left = r.right = r.top = r.bottom = 3;
    else if (style & WS_BORDER)
        r.left = r.right = r.top = r.bottom = 1;
    return r;
}

// Climbs the parent chain, since a child's rectangle is relative to its parent's client area. With
// a captioned parent at (100, 50), whose client area starts at (103, 76), a child at (10, 20)
// comes out at (113, 96). Call with the lock held, because it uses Find.
POINT ClientOrigin(const Window* w)
{
    RECT f = FrameOf(w->style, w->exStyle);
    POINT p = {w->rect.left + f.left, w->rect.top + f.top};
    if (w->parent)
    {
        State& s = GetState();
        if (Window* parent = Find(w->parent))
        {
            POINT o = ClientOrigin(parent);
            p.x += o.x;
            p.y += o.y;
        }
        (void)s;
    }
    return p;
}

namespace
{
// The letterbox that a logical client of cw x ch takes inside an SDL window of ww x wh.
void Letterbox(const Window* w, int& ox, int& oy, double& scale)
{
    // The identity mapping is set first and stands for a child, an empty client area, or an SDL
    // window whose size already equals the client's. The scale is therefore never zero, and
    // SdlToClient can divide by it.
    ox = oy = 0;
    scale = 1.0;
    if (!w->sdl || w->clientW <= 0 || w->clientH <= 0)
        return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w->sdl, &ww, &wh);
    if (ww <= 0 || wh <= 0 || (ww == w->clientW && wh == w->clientH))
        return;
    // The smaller ratio fits both sides and keeps the aspect. A 640 x 480 client in a 1920 x 1080
    // window has ratios 3 and 2.25, so the scale is 2.25, the picture is 1440 wide, and ox is 240
    // with oy 0.
    scale = std::min(double(ww) / w->clientW, double(wh) / w->clientH);
    ox = int(std::lround((ww - w->clientW * scale) / 2));
    oy = int(std::lround((wh - w->clientH * scale) / 2));
}
} // namespace

POINT SdlToClient(const Window* w, int x, int y)
{
    int ox, oy;
    double scale;
    Letterbox(w, ox, oy, scale);
    // Rounding down, not towards zero, keeps the border outside the client area: with an offset of
    // 240 and a scale of 2.25, x = 239 gives -1, where truncation would give 0. The result is not
    // clamped, so callers can see negative values or ones past the client size.
    POINT p = {LONG(std::floor((x - ox) / scale)), LONG(std::floor((y - oy) / scale))};
    return p;
}

POINT ClientToSdl(const Window* w, int x, int y)
{
    int ox, oy;
    double scale;
    Letterbox(w, ox, oy, scale);
    // Aims at the middle of the scaled pixel so that SdlToClient maps the result back to the same
    // client pixel. With offset 240 and scale 2.25, client x = 0 gives 240.625, rounded to 241,
    // which maps back to 0.
    POINT p = {LONG(std::lround(ox + (x + 0.5) * scale - 0.5)),
               LONG(std::lround(oy + (y + 0.5) * scale - 0.5))};
    if (scale == 1.0)
        p = {x + ox, y + oy};
    return p;
}

// Reads the procedure afresh on each call, so a replacement set through GWLP_WNDPROC takes effect
// with the next message. A handle that is no longer live gives 0, which callers cannot tell from a
// procedure that returned 0. The mutex is recursive: a caller that still holds it keeps holding it
// while the procedure runs.
LRESULT Call(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        if (!w)
            return 0;
        proc = w->proc;
    }
    if (!proc)
        return 0;
    return proc(hWnd, msg, wParam, lParam);
}

void Activate(HWND hWnd, bool post)
{
    State& s = GetState();
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        // Children are never the active window, and activating the active one again sends nothing.
        // This second test also ends the recursion when a procedure activates its own window from
        // within these messages.
        if (!w || w->parent || s.active == hWnd)
            return;
        old = s.active;
        // Switched before any message goes out, so GetActiveWindow already answers with the new
        // window inside the handlers.
        s.active = hWnd;
    }
    auto deliver = [post](HWND h, UINT m, WPARAM wp, LPARAM lp)
    {
        if (post)
            Post(h, m, wp, lp);
        else
            Call(h, m, wp, lp);
    };
    // With a previous window, the activation moves inside the program and that window is told
    // first. With none, the whole program is becoming active, so WM_ACTIVATEAPP precedes
    // WM_ACTIVATE.
    if (old)
        deliver(old, WM_ACTIVATE, WA_INACTIVE, (LPARAM)hWnd);
    else
        deliver(hWnd, WM_ACTIVATEAPP, TRUE, 0);
    deliver(hWnd, WM_ACTIVATE, WA_ACTIVE, (LPARAM)old);
    // SetFocus calls the window procedures at once, which would overtake the messages just queued,
    // so it is left out when posting.
    if (!post)
        SetFocus(hWnd);
}

// The counterpart of Activate for when no other window of the program takes over: WM_ACTIVATE,
// then WM_ACTIVATEAPP with FALSE, then WM_KILLFOCUS to whichever window held the focus, which may
// be a child.
void Deactivate(HWND hWnd, bool post)
{
    State& s = GetState();
    HWND lostFocus = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // The null test matters: with no active window, a null handle would otherwise equal
        // s.active and messages would be sent to it.
        if (!hWnd || s.active != hWnd)
            return;
        s.active = nullptr;
        if (s.focus)
        {
            // The focus leaves with the activation.
            lostFocus = s.focus;
            s.focus = nullptr;
        }
    }
    auto deliver = [post](HWND h, UINT m, WPARAM wp, LPARAM lp)
    {
        if (post)
            Post(h, m, wp, lp);
        else
            Call(h, m, wp, lp);
    };
    deliver(hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    deliver(hWnd, WM_ACTIVATEAPP, FALSE, 0);
    if (lostFocus)
        deliver(lostFocus, WM_KILLFOCUS, 0, 0);
}

} // namespace ui

using namespace ui;

namespace
{
const uint32_t kClassNameMax = 256;

// Both registration forms end here with the name already in UTF-16. A name may have at most 255
// units. The key pairs the module with the lower-cased name, so two modules can each register the
// same name, while "Main" and "MAIN" collide within one module.
ATOM RegisterClassCommon(const WNDCLASSEXW& wc, const std::u16string& name)
{
    if (wc.cbSize != sizeof(WNDCLASSEXW) || !wc.lpfnWndProc || name.empty() || name.size() >= kClassNameMax)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    auto key = std::make_pair(wc.hInstance, Lower(name));
    if (s.classes.count(key))
    {
        SetLastError(1410); // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    WndClass* c = new WndClass;
    c->name = name;
    c->key = key.second;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->cursor = wc.hCursor;
    c->brush = wc.hbrBackground;
    c->iconSmall = wc.hIconSm;
    s.classes[key] = c;
    static ATOM nextAtom = 0xC000;
    // The atom only tells success from failure: it is not stored with the class, and the functions
    // here that take a class name refuse atoms. The counter stops at 0xFFFF rather than wrapping
    // to 0, which would read as failure.
    return nextAtom < 0xFFFF ? nextAtom++ : ATOM(0xFFFF);
}

// Windows looks the class up for the given module first, then among every module's classes.
WndClass* FindClass(HINSTANCE instance, const std::u16string& name)
{
    // Takes no lock itself; the caller must hold it, and must go on holding it while using the
    // returned pointer, since unregistering deletes the class.
    State& s = GetState();
    std::u16string key = Lower(name);
    auto it = s.classes.find(std::make_pair(instance, key));
    if (it != s.classes.end())
        return it->second;
    // The fallback takes the first class of that name in map order, so when several other modules
    // have registered it, the order of their instance handles decides.
    for (auto& kv : s.classes)
        if (kv.first.second == key)
            return kv.second;
    return nullptr;
}

bool UnregisterClassCommon(const std::u16string& name, HINSTANCE instance)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    auto it = s.classes.find(std::make_pair(instance, Lower(name)));
    // Each Window keeps a raw pointer to its class, so the class may be deleted only when its
    // count of live windows is zero. Unlike FindClass, this matches the given module alone.
    if (it == s.classes.end() || it->second->windows > 0)
        return false;
    delete it->second;
    s.classes.erase(it);
    return true;
}

void FillClassInfo(const WndClass* c, WNDCLASSEXW* out)
{
    // Zeroing first leaves the menu name null, as the class record does not keep one.
    std::memset(out, 0, sizeof(*out));
    out->cbSize = sizeof(WNDCLASSEXW);
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->brush;
    // Points into the class's own string, so it stays valid only until the class is unregistered.
    out->lpszClassName = c->name.c_str();
    out->hIconSm = c->iconSmall;
}

// A popup without a full caption counts as full screen whatever its size: WS_POPUP alone does, and
// so does WS_POPUP with WS_BORDER, but not WS_POPUP with WS_CAPTION.
bool IsFullScreenStyle(DWORD style)
{
    return !(style & WS_CHILD) && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

void ApplyTitle(Window* w)
{
    if (w->sdl)
        SDL_SetWindowTitle(w->sdl, Utf16ToUtf8(w->text.data(), w->text.size()).c_str());
}

void ApplyIcon(Window* w);
void RemoveWindow(HWND hWnd);

// Builds the SDL window for a record whose style, text, rectangle and client size are already
// filled in. SDL gets the client origin and size, as its coordinates leave out the decoration.
// Returns null when both attempts fail; the caller stores the result and registers its id.
SDL_Window* CreateSdlWindow(Window* w)
{
    POINT o = ClientOrigin(w);
    // Created hidden so that nothing shows until ShowWindow runs, after the creation messages.
    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why the viewport code asks for both sizes.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    // Desktop full screen takes the desktop's size and leaves the video mode alone, while clientW
    // and clientH keep what was asked for. Letterbox bridges the difference.
    if (w->fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    else if ((w->style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    // The client area may be empty, but SDL needs at least one pixel each way.
    int cw = std::max(1, w->clientW);
    int ch = std::max(1, w->clientH);
    std::string title = Utf16ToUtf8(w->text.data(), w->text.size());

    // SDL reads these attributes when it creates the window, so they must be set before
    // SDL_CreateWindow. The reset drops whatever values were set earlier.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    LeakCheckPause pause; // the drivers' own surfaces outlive their windows
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), o.x, o.y, cw, ch, flags | SDL_WINDOW_OPENGL);
    if (!sdl)
    {
        std::string line =
            "CreateWindowEx: no OpenGL window (" + std::string(SDL_GetError()) + "), creating one without\n";
        OutputDebugStringA(line.c_str());
        // The second attempt drops only the OpenGL flag, so the program still gets a window and
        // its messages where no matching pixel format exists.
        sdl = SDL_CreateWindow(title.c_str(), o.x, o.y, cw, ch, flags);
    }
    return sdl;
}

// Works in two halves. Under the lock it checks the arguments, then builds and registers the
// record; without the lock it sends WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE,
// and shows the window last if asked. A handler may destroy the window at any step, hence the
// repeated liveness checks. The raw name pointers serve only the creation record.
HWND CreateWindowCommon(DWORD exStyle, const std::u16string& className, const std::u16string& title,
                        LPCVOID titleRaw, LPCVOID classRaw, bool unicode, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    State& s = GetState();
    HWND handle;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        WndClass* cls = FindClass(instance, className);
        if (!cls)
        {
            SetLastError(1407); // ERROR_CANNOT_FIND_WND_CLASS
            return nullptr;
        }
        if ((style & WS_CHILD) && !Find(parent))
        {
            SetLastError(1406); // ERROR_TLW_WITH_WSCHILD
            return nullptr;
        }
        if (parent && !Find(parent))
        {
            SetLastError(1400); // ERROR_INVALID_WINDOW_HANDLE
            return nullptr;
        }
        bool topLevel = !(style & WS_CHILD);
        // Only a top-level window needs SDL, so video starts with the first of them. A child has a
        // parent that has already been through this.
        if (topLevel && !EnsureVideo())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }

        Window* w = new Window;
        handle = (HWND)s.nextHandle;
        // Handles only count upwards, so a stale one does not come to mean a newer window. The
        // start of 0x10000 keeps them above the desktop's handle.
        s.nextHandle += 4;
        w->handle = handle;
        w->cls = cls;
        w->proc = cls->proc;
        w->unicode = unicode;
        // Visibility is tracked in w->visible alone; the bit is stripped here and put back when
        // the style is read. The caller's style still holds it for the ShowWindow at the end.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        // A top-level window's owner was checked above but is not recorded: it appears in the
        // creation record only, and GetParent gives null. For a child, the menu argument carries
        // its id.
        w->parent = (style & WS_CHILD) ? parent : nullptr;
        w->id = (style & WS_CHILD) ? LONG_PTR(menu) : 0;
        w->instance = instance;
        w->text = title;
        w->thread = std::this_thread::get_id();
        OwnQueue(s); // the window's messages go to this thread's queue
        // A default x replaces y too, and a default width replaces the height. This happens before
        // the creation record is filled, so the procedure sees the resolved numbers.
        if (x == CW_USEDEFAULT)
        {
            x = 64;
            y = 64;
        }
        if (width == CW_USEDEFAULT)
        {
            width = 640;
            height = 480;
        }
        width = std::max(0, width);
        height = std::max(0, height);
        w->rect = {x, y, x + width, y + height};
        RECT f = FrameOf(w->style, exStyle);
        w->clientW = std::max(0, width - f.left - f.right);
        w->clientH = std::max(0, height - f.top - f.bottom);
        w->fullscreen = IsFullScreenStyle(style);
        if (topLevel)
        {
            w->sdl = CreateSdlWindow(w);
            if (!w->sdl)
            {
                // Nothing needs undoing but the record itself: the class count and the handle
                // tables are touched only after this point.
                delete w;
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            s.bySdlId[SDL_GetWindowID(w->sdl)] = handle;
        }
        cls->windows++;
        // The record must be in the table before the first message, because Call finds the
        // procedure through it.
        s.windows[handle] = w;
        ApplyIcon(w);
    }

    if (!(style & WS_CHILD))
    {
        // The procedure gets the screen size as its starting values. What it writes back is not
        // read, so the requested size stands.
        MINMAXINFO mmi = {};
        mmi.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        mmi.ptMaxTrackSize = mmi.ptMaxSize;
        Call(handle, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
    }

    // Both forms start with the creation parameter; the strings are those of the call.
    CREATESTRUCTW cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = LONG(style);
    cs.lpszName = (LPCWSTR)titleRaw;
    cs.lpszClass = (LPCWSTR)classRaw;
    cs.dwExStyle = exStyle;
    static_assert(sizeof(CREATESTRUCTA) == sizeof(CREATESTRUCTW), "creation records share a layout");

    // A refusal here ends the window with WM_NCDESTROY alone, without WM_DESTROY, as WM_CREATE was
    // never sent. Marking it first makes a DestroyWindow from that last handler return FALSE
    // instead of starting a second teardown.
    if (!Call(handle, WM_NCCREATE, 0, (LPARAM)&cs))
    {
        {
            std::lock_guard<std::recursive_mutex> lock(s.lock);
            if (Window* w = Find(handle))
                w->destroying = true;
        }
        Call(handle, WM_NCDESTROY, 0, 0);
        RemoveWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;
    // By now the window counts as created, so a refusal goes through the full destruction
    // sequence.
    if (Call(handle, WM_CREATE, 0, (LPARAM)&cs) == -1)
    {
        DestroyWindow(handle);
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;

    int cw, ch;
    POINT origin;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(handle);
        if (!w)
            return nullptr;
        // Read again from the record, because the WM_CREATE handler may have moved or resized the
        // window.
        cw = w->clientW;
        ch = w->clientH;
        RECT f = FrameOf(w->style, w->exStyle);
        // Unlike ClientOrigin, this adds no parent offset: a child's WM_MOVE carries a position in
        // its parent's client area.
        origin = {w->rect.left + f.left, w->rect.top + f.top};
    }
    Call(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    Call(handle, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if ((style & WS_VISIBLE) && IsWindow(handle))
        ShowWindow(handle, SW_SHOWNORMAL);
    return IsWindow(handle) ? handle : nullptr;
}

// Forgets the window and its SDL window (the destruction messages were sent already).
void RemoveWindow(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w)
        return;
    if (w->sdl)
    {
        // The id has to be looked up while the SDL window still exists, so the table entry goes
        // first.
        s.bySdlId.erase(SDL_GetWindowID(w->sdl));
        SDL_DestroyWindow(w->sdl);
    }
    w->cls->windows--;
    s.windows.erase(hWnd);
    // Queued messages for the handle go along with the record, so none is dispatched to a dead
    // window.
    PurgeMessages(hWnd);
    delete w;
}

// Takes a window down with its children. The parent hears WM_DESTROY before its children do and
// WM_NCDESTROY after they are gone, and its record lives until the end so that Call can still
// reach its procedure.
void DestroyOne(HWND hWnd)
{
    State& s = GetState();
    bool wasActive;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        // The flag guards against re-entry: a destroy from one of the handlers below, or of a
        // child that is already going, stops here.
        if (!w || w->destroying)
            return;
        w->destroying = true;
        if (w->visible && w->sdl)
            SDL_HideWindow(w->sdl);
        w->visible = false;
        wasActive = s.active == hWnd;
    }
    // Must come while the record still exists, since the window itself receives the deactivation
    // messages. It also takes the focus away from a child that holds it.
    if (wasActive)
        Deactivate(hWnd, false);
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // Covers a window that held the focus without being active; it is cleared without a
        // WM_KILLFOCUS.
        if (s.focus == hWnd)
            s.focus = nullptr;
        if (s.capture == hWnd)
            ReleaseCapture();
    }
    Call(hWnd, WM_DESTROY, 0, 0);

    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // Collected only after WM_DESTROY, so children that the handler destroyed itself are not
        // listed. The handles are copied out because each DestroyOne erases from the table being
        // walked.
        for (auto& kv : s.windows)
            if (kv.second->parent == hWnd)
                children.push_back(kv.first);
    }
    for (HWND child : children)
        DestroyOne(child);

    Call(hWnd, WM_NCDESTROY, 0, 0);
    RemoveWindow(hWnd);
}

// Serves both the wide and the narrow form and returns the previous value, which for the window
// procedure lets a subclass chain to the one it replaced.
LONG_PTR SetLongCommon(HWND hWnd, int index, LONG_PTR value)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w)
    {
        SetLastError(1400);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index)
    {
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        break;
    case GWLP_WNDPROC:
        old = (LONG_PTR)w->proc;
        w->proc = (WNDPROC)value;
        break;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        break;
    case GWL_STYLE:
        old = LONG_PTR(w->style | (w->visible ? WS_VISIBLE : 0));
        // Setting WS_VISIBLE here does not show the window; that takes ShowWindow. The client size
        // is not recomputed either: the new frame counts from the next SetWindowPos.
        w->style = DWORD(value) & ~WS_VISIBLE;
        break;
    case GWL_EXSTYLE:
        old = w->exStyle;
        w->exStyle = DWORD(value);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The old value may itself be 0, so the cleared error code is what tells success from failure.
    SetLastError(0);
    return old;
}

LONG_PTR GetLongCommon(HWND hWnd, int index)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w)
    {
        SetLastError(1400);
        return 0;
    }
    switch (index)
    {
    case GWLP_USERDATA:
        return w->userData;
    case GWLP_WNDPROC:
        return (LONG_PTR)w->proc;
    case GWLP_ID:
        return w->id;
    case GWLP_HINSTANCE:
        return (LONG_PTR)w->instance;
    case GWL_STYLE:
        // The visible and minimised bits are put together from the record's flags, so they follow
        // ShowWindow rather than the stored style.
        return LONG_PTR(w->style | (w->visible ? WS_VISIBLE : 0) | (w->minimised ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
        return w->exStyle;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Changes the class, and so every window of it. A new icon is handed to each of their SDL windows
// at once, while a new cursor is only stored. Any other index changes nothing and returns 0.
ULONG_PTR SetClassLongCommon(HWND hWnd, int index, LONG_PTR value)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w)
        return 0;
    ULONG_PTR old = 0;
    if (index == GCLP_HICON)
    {
        old = (ULONG_PTR)w->cls->icon;
        w->cls->icon = (HICON)value;
        for (auto& kv : s.windows)
            if (kv.second->cls == w->cls)
                ApplyIcon(kv.second);
    }
    else if (index == GCLP_HCURSOR)
    {
        old = (ULONG_PTR)w->cls->cursor;
        w->cls->cursor = (HCURSOR)value;
    }
    return old;
}

} // namespace

// The icon objects live in the cursor file; this one hands their surface to SDL.
SDL_Surface* PlatformIconSurface(HICON icon);

namespace
{
void ApplyIcon(Window* w)
{
    // Children have no SDL window to carry an icon. With a null class icon nothing is sent to SDL,
    // so the window keeps the icon it had.
    if (!w->sdl || !w->cls->icon)
        return;
    if (SDL_Surface* surface = PlatformIconSurface(w->cls->icon))
        SDL_SetWindowIcon(w->sdl, surface);
}
} // namespace

SDL_Window* PlatformGetSdlWindow(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    // A window being destroyed counts as gone here, although its handlers still run and the SDL
    // window may still exist.
    return w && !w->destroying ? w->sdl : nullptr;
}

bool PlatformGetClientViewport(HWND hWnd, int* x, int* y, int* width, int* height)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w || !w->sdl || w->destroying)
        return false;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w->sdl, &ww, &wh);
    SDL_GL_GetDrawableSize(w->sdl, &dw, &dh);
    if (dw <= 0 || dh <= 0)
    {
        dw = ww;
        dh = wh;
    }
    // The letterbox in window coordinates, scaled to the drawable's pixels.
    int ox, oy;
    double scale;
    Letterbox(w, ox, oy, scale);
    // Drawable pixels per window unit, above 1 on a high-DPI display. For a 640 x 480 client in a
    // 1920 x 1080 window with a 3840 x 2160 drawable, the factor is 2: x = 240 * 2 = 480, width =
    // 640 * 2.25 * 2 = 2880, height = 2160.
    double sx = ww > 0 ? double(dw) / ww : 1.0;
    double sy = wh > 0 ? double(dh) / wh : 1.0;
    int vx = int(std::lround(ox * sx)), vy = int(std::lround(oy * sy));
    int vw = int(std::lround(w->clientW * scale * sx)), vh = int(std::lround(w->clientH * scale * sy));
    // Without scaling the viewport is the whole drawable, taken directly so that rounding cannot
    // leave an edge uncovered.
    if (ww == w->clientW && wh == w->clientH)
    {
        vx = vy = 0;
        vw = dw;
        vh = dh;
    }
    if (x)
        *x = vx;
    if (y)
        *y = vy;
    if (width)
        *width = vw;
    if (height)
        *height = vh;
    return true;
}

bool PlatformGetSdlViewport(SDL_Window* window, int* x, int* y, int* width, int* height)
{
    HWND hWnd = nullptr;
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // A null window is sent straight to the "not found" case without asking SDL for its id.
        auto it = window ? s.bySdlId.find(SDL_GetWindowID(window)) : s.bySdlId.end();
        if (it == s.bySdlId.end())
            return false;
        hWnd = it->second;
    }
    // The window may go away between the two lookups; the second one then returns false by itself.
    return PlatformGetClientViewport(hWnd, x, y, width, height);
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return RegisterClassCommon(*wc, std::u16string(wc->lpszClassName));
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    // The size is checked before the copy below, which reads the whole record.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW w;
    static_assert(sizeof(WNDCLASSEXA) == sizeof(WNDCLASSEXW), "class records share a layout");
    std::memcpy(&w, wc, sizeof(w));
    w.cbSize = sizeof(WNDCLASSEXW);
    // The copied pointers refer to narrow text and must not be read as wide. The name is passed
    // separately, converted from UTF-8, and the 255-unit limit applies to the converted form.
    w.lpszClassName = nullptr;
    w.lpszMenuName = nullptr;
    return RegisterClassCommon(w, Utf8ToUtf16(wc->lpszClassName));
}

BOOL UnregisterClassW(LPCWSTR name, HINSTANCE instance)
{
    if (!name || IS_INTRESOURCE(name))
        return FALSE;
    return UnregisterClassCommon(name, instance);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance)
{
    if (!name || IS_INTRESOURCE(name))
        return FALSE;
    return UnregisterClassCommon(Utf8ToUtf16(name), instance);
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR name, LPWNDCLASSEXW out)
{
    if (!name || IS_INTRESOURCE(name) || !out)
        return FALSE;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Looks in the given module only, without the search through other modules that window
    // creation falls back on.
    auto it = s.classes.find(std::make_pair(instance, Lower(name)));
    if (it == s.classes.end())
    {
        SetLastError(1411); // ERROR_CLASS_DOES_NOT_EXIST
        return FALSE;
    }
    FillClassInfo(it->second, out);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, LPWNDCLASSEXA out)
{
    if (!name || IS_INTRESOURCE(name) || !out)
        return FALSE;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    auto it = s.classes.find(std::make_pair(instance, Lower(Utf8ToUtf16(name))));
    if (it == s.classes.end())
    {
        SetLastError(1411);
        return FALSE;
    }
    WNDCLASSEXW w;
    FillClassInfo(it->second, &w);
    // The shared layout lets the record be filled in its wide form and copied over; the size and
    // the name are then replaced, as the copied name pointer refers to UTF-16 text.
    std::memcpy(out, &w, sizeof(*out));
    out->cbSize = sizeof(WNDCLASSEXA);
    out->lpszClassName = name; // the caller's own text: we keep no narrow copy
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!className || IS_INTRESOURCE(className))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A string cannot be built from a null pointer, so a missing title becomes an empty one. The
    // original pointer still goes into the creation record, where the procedure sees the null.
    std::u16string title = windowName ? std::u16string(windowName) : std::u16string();
    return CreateWindowCommon(exStyle, className, title, windowName, className, true, style, x, y, width,
                              height, parent, menu, instance, param);
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    if (!className || IS_INTRESOURCE(className))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateWindowCommon(exStyle, Utf8ToUtf16(className), Utf8ToUtf16(windowName), windowName, className,
                              false, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hWnd)
{
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        if (!w)
        {
            SetLastError(1400);
            return FALSE;
        }
        if (w->destroying)
            return FALSE; // already on its way out (a destroy from its own WM_DESTROY)
    }
    // Called with the lock released, since it runs window procedures. The repeated check inside
    // DestroyOne covers a change in between.
    DestroyOne(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    // The desktop has no Window record, so a TRUE from here does not promise that Find will
    // succeed.
    if (hWnd == kDesktopWindow)
        return TRUE;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return Find(hWnd) != nullptr;
}

BOOL IsWindowVisible(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    return w && w->visible;
}

BOOL IsIconic(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    return w && w->minimised;
}

// Updates the record and SDL under the lock, noting what changed, and sends the matching messages
// afterwards. Only real changes produce messages: showing a window that is already visible and not
// minimised can at most activate it. Returns whether it was visible before, not whether the call
// worked.
BOOL ShowWindow(HWND hWnd, int cmd)
{
    State& s = GetState();
    bool wasVisible, showMsg = false, hideMsg = false, minimise = false, restore = false;
    int cw = 0, ch = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        if (!w || w->destroying)
            return FALSE;
        wasVisible = w->visible;
        if (cmd == SW_HIDE)
        {
            if (w->visible)
            {
                w->visible = false;
                hideMsg = true;
                if (w->sdl)
                    SDL_HideWindow(w->sdl);
            }
        }
        else
        {
            if (!w->visible)
            {
                w->visible = true;
                showMsg = true;
                if (w->sdl)
                    SDL_ShowWindow(w->sdl);
            }
            // Any command other than hiding and these three also restores a minimised window, so
            // SW_SHOW brings it back as SW_RESTORE does.
            bool wantMin = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
            if (wantMin && !w->minimised)
            {
                w->minimised = true;
                minimise = true;
                if (w->sdl)
                    SDL_MinimizeWindow(w->sdl);
            }
            else if (!wantMin && w->minimised)
            {
                w->minimised = false;
                restore = true;
                if (w->sdl)
                    SDL_RestoreWindow(w->sdl);
            }
            cw = w->clientW;
            ch = w->clientH;
        }
    }
    if (showMsg)
        Call(hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (hideMsg)
    {
        Call(hWnd, WM_SHOWWINDOW, FALSE, 0);
        // Does nothing unless this was the active window. No other window is activated in its
        // place.
        Deactivate(hWnd, false);
    }
    if (minimise)
    {
        Call(hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
        Deactivate(hWnd, false);
    }
    if (restore)
        Call(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    bool activate = cmd == SW_SHOWNORMAL || cmd == SW_SHOW || cmd == SW_RESTORE || cmd == SW_SHOWMAXIMIZED;
    // The handlers above may have destroyed the window. Commands outside this list, such as
    // SW_SHOWNA, leave the activation alone.
    if (activate && IsWindow(hWnd))
        Activate(hWnd, false);
    return wasVisible;
}

BOOL UpdateWindow(HWND hWnd)
{
    return IsWindow(hWnd);
}

// Takes the outer rectangle, frame included, and derives the client size from it: a captioned
// window set to 646 x 509 gets a client area of 640 x 480. The stacking argument is ignored.
// WM_SIZE goes out before WM_MOVE, and showing or hiding comes last.
BOOL SetWindowPos(HWND hWnd, HWND, int x, int y, int cx, int cy, UINT flags)
{
    State& s = GetState();
    bool sized = false, moved = false;
    int cw = 0, ch = 0;
    POINT origin = {};
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        if (!w || w->destroying)
            return FALSE;
        RECT r = w->rect;
        // The flags put the current values in place of the arguments, so the comparisons below
        // then find no change on that side.
        if (flags & SWP_NOMOVE)
        {
            x = r.left;
            y = r.top;
        }
        if (flags & SWP_NOSIZE)
        {
            cx = r.right - r.left;
            cy = r.bottom - r.top;
        }
        cx = std::max(0, cx);
        cy = std::max(0, cy);
        moved = x != r.left || y != r.top;
        w->rect = {x, y, x + cx, y + cy};
        RECT f = FrameOf(w->style, w->exStyle);
        int ncw = std::max(0, cx - f.left - f.right);
        int nch = std::max(0, cy - f.top - f.bottom);
        // Compares client sizes, not outer ones, so a changed frame style alone can bring a
        // WM_SIZE here.
        sized = ncw != w->clientW || nch != w->clientH;
        w->clientW = ncw;
        w->clientH = nch;
        cw = ncw;
        ch = nch;
        origin = ClientOrigin(w);
        // A full-screen SDL window keeps the desktop's size; only the logical client area changes,
        // and Letterbox scales the new size from then on.
        if (w->sdl && !w->fullscreen)
        {
            if (sized)
                SDL_SetWindowSize(w->sdl, std::max(1, ncw), std::max(1, nch));
            if (moved)
                SDL_SetWindowPosition(w->sdl, origin.x, origin.y);
        }
    }
    if (sized)
        Call(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    if (moved)
        Call(hWnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hWnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(hWnd, SW_HIDE);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetClientRect(HWND hWnd, LPRECT r)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w || !r)
        return FALSE;
    *r = {0, 0, w->clientW, w->clientH};
    return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT r)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w || !r)
        return FALSE;
    *r = w->rect;
    // A child's stored rectangle is relative to its parent's client area, while callers expect
    // screen coordinates.
    if (w->parent)
    {
        if (Window* parent = Find(w->parent))
        {
            POINT o = ClientOrigin(parent);
            r->left += o.x;
            r->right += o.x;
            r->top += o.y;
            r->bottom += o.y;
        }
    }
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT r, DWORD style, BOOL, DWORD exStyle)
{
    if (!r)
        return FALSE;
    // The inverse of the client size calculation: {0, 0, 640, 480} with a caption becomes {-3,
    // -26, 643, 483}, which is 646 x 509 and gives a 640 x 480 client area when passed to
    // SetWindowPos.
    RECT f = FrameOf(style, exStyle);
    r->left -= f.left;
    r->top -= f.top;
    r->right += f.right;
    r->bottom += f.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT r, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(r, style, menu, 0);
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR text)
{
    if (!IsWindow(hWnd))
        return FALSE;
    // Goes through the window procedure so that it can see or replace the text; null is sent as an
    // empty string.
    return BOOL(SendMessageW(hWnd, WM_SETTEXT, 0, (LPARAM)(text ? text : u"")));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text)
{
    if (!IsWindow(hWnd))
        return FALSE;
    return BOOL(SendMessageA(hWnd, WM_SETTEXT, 0, (LPARAM)(text ? text : "")));
}

int GetWindowTextW(HWND hWnd, LPWSTR out, int max)
{
    if (!out || max <= 0)
        return 0;
    return int(SendMessageW(hWnd, WM_GETTEXT, WPARAM(max), (LPARAM)out));
}

HWND GetParent(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    // Gives a child's parent only; a top-level window gives null even when it was created with an
    // owner.
    return w ? w->parent : nullptr;
}

// The text lives here so that DefWindowProc (in the message file) can keep it.
void PlatformSetWindowText(HWND hWnd, const std::u16string& text)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (Window* w = Find(hWnd))
    {
        w->text = text;
        ApplyTitle(w);
    }
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int index, LONG_PTR value)
{
    return SetLongCommon(hWnd, index, value);
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value)
{
    return SetLongCommon(hWnd, index, value);
}

LONG_PTR GetWindowLongPtrW(HWND hWnd, int index)
{
    return GetLongCommon(hWnd, index);
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int index)
{
    return GetLongCommon(hWnd, index);
}

ULONG_PTR SetClassLongPtrW(HWND hWnd, int index, LONG_PTR value)
{
    return SetClassLongCommon(hWnd, index, value);
}

ULONG_PTR SetClassLongPtrA(HWND hWnd, int index, LONG_PTR value)
{
    return SetClassLongCommon(hWnd, index, value);
}

// Moves the keyboard focus and returns its previous holder. A null handle clears the focus; a dead
// one changes nothing and returns null. It does not activate the window.
HWND SetFocus(HWND hWnd)
{
    State& s = GetState();
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        if (hWnd && !Find(hWnd))
            return nullptr;
        old = s.focus;
        if (old == hWnd)
            return old;
        // Stored before the messages go out, so GetFocus inside either handler names the new
        // window, and a repeated SetFocus to it returns without sending more.
        s.focus = hWnd;
    }
    if (old)
        Call(old, WM_KILLFOCUS, (WPARAM)hWnd, 0);
    if (hWnd)
        Call(hWnd, WM_SETFOCUS, (WPARAM)old, 0);
    return old;
}

HWND GetFocus()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return s.focus;
}

HWND GetActiveWindow()
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    return s.active;
}

HWND GetForegroundWindow()
{
    // Knows only this program's windows: null when none of them is active, whatever other program
    // is in front.
    return GetActiveWindow();
}

HWND GetDesktopWindow()
{
    return kDesktopWindow;
}
