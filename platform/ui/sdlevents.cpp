// SDL's video start and the translation of SDL events into window messages, in arrival order:
// keys with virtual-key codes, text as WM_CHAR UTF-16 units, buttons with client coordinates,
// focus, minimise and close.
#include "platform/d3d8/d3d8_internal.h"
#include "platform/ui/leakcheck.h"
#include "platform/testing.h"
#include "platform/ui/uistate.h"
#include "platform/winbase.h"

#include <atomic>
#include <cstring>

namespace
{
// Stored with release order after g_VideoThread is written, so a thread that loads true with
// acquire order also sees the thread id.
std::atomic<bool> g_VideoReady{false};
// Valid only once g_VideoReady is true.
std::thread::id g_VideoThread;

// Held keys by virtual-key code, and the lock keys' toggles, as of the events translated.
bool g_KeyDown[256];
// Indexed by virtual-key code; only the three lock keys are ever set here.
bool g_Toggled[256];
// Left, middle, right. The test hooks number their buttons in a different order.
bool g_Buttons[3];

// The ranges rely on SDL numbering these keys consecutively: SDL_SCANCODE_3 is two past
// SDL_SCANCODE_1 and gives '3'. A result of 0 means that there is no virtual key, and TranslateKey
// then ignores the event.
int VkFromScancode(SDL_Scancode sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return '1' + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24)
        return VK_F13 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return VK_NUMPAD1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc)
    {
    // Zero comes after nine in SDL's order but before one in the character codes, so the digit
    // range above cannot cover it.
    case SDL_SCANCODE_0:
        return '0';
    case SDL_SCANCODE_RETURN:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_MINUS:
        return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
        return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
        return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
        return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
        return VK_OEM_5;
    case SDL_SCANCODE_NONUSHASH:
        return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
        return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
        return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
        return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
        return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
        return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
        return VK_OEM_2;
    case SDL_SCANCODE_NONUSBACKSLASH:
        return VK_OEM_102;
    case SDL_SCANCODE_CAPSLOCK:
        return VK_CAPITAL;
    case SDL_SCANCODE_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDL_SCANCODE_SCROLLLOCK:
        return VK_SCROLL;
    case SDL_SCANCODE_PAUSE:
        return VK_PAUSE;
    case SDL_SCANCODE_INSERT:
        return VK_INSERT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDL_SCANCODE_KP_DIVIDE:
        return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    // Shares its code with the main Return key; IsExtended is what tells the two apart in lParam.
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_KP_0:
        return VK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD:
        return VK_DECIMAL;
    case SDL_SCANCODE_APPLICATION:
        return VK_APPS;
    // Both sides give the shared code that key messages carry. SidedVk supplies the separate one.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return VK_CONTROL;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LGUI:
        return VK_LWIN;
    case SDL_SCANCODE_RGUI:
        return VK_RWIN;
    default:
        return 0;
    }
}

// Letters follow the keyboard layout, as Windows' virtual keys do; the rest the key's place.
int VkFromKeysym(const SDL_Keysym& k)
{
    // On a French layout the key in the Q position has the symbol 'a' and so gives 'A', where its
    // scancode alone would give 'Q'.
    if (k.sym >= 'a' && k.sym <= 'z')
        return int('A' + (k.sym - 'a'));
    return VkFromScancode(k.scancode);
}

// The side-specific key whose state the shared one combines.
int SidedVk(SDL_Scancode sc)
{
    switch (sc)
    {
    case SDL_SCANCODE_LSHIFT:
        return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_LALT:
        return VK_LMENU;
    case SDL_SCANCODE_RALT:
        return VK_RMENU;
    // Zero also means that the key has no sides, which sends TranslateKey down its plain branch.
    default:
        return 0;
    }
}

// Tells which keys get bit 24 of lParam, the flag Windows uses to separate, for example, the arrow
// keys from those on the numeric keypad.
bool IsExtended(SDL_Scancode sc)
{
    switch (sc)
    {
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return true;
    default:
        return false;
    }
}

using namespace ui;

// The window an SDL event is for: its own window id, else the focused or active window.
HWND TargetOf(Uint32 windowID)
{
    // The caller holds s.lock, as the map and the window list are read here. The fallback also
    // serves events with window id 0, which the test hooks send for a window that has no SDL
    // window.
    State& s = GetState();
    auto it = s.bySdlId.find(windowID);
    if (it != s.bySdlId.end())
        return it->second;
    if (s.focus && Find(s.focus))
        return s.focus;
    if (s.active && Find(s.active))
        return s.active;
    return nullptr;
}

// Key state is updated before the missing target is checked, so GetKeyState stays right even when
// no window can take the message.
void TranslateKey(const SDL_KeyboardEvent& e)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    HWND target = TargetOf(e.windowID);
    int vk = VkFromKeysym(e.keysym);
    bool down = e.type == SDL_KEYDOWN;
    if (vk == 0)
        return;
    // Read before the state changes below, because lParam reports whether the key was down before
    // this event.
    bool wasDown = g_KeyDown[vk];
    if (int sided = SidedVk(e.keysym.scancode))
    {
        g_KeyDown[sided] = down;
        int other = sided ^ 1; // VK_LSHIFT ^ 1 == VK_RSHIFT and so on
        // With both Shift keys held, releasing the left one clears VK_LSHIFT but finds VK_RSHIFT
        // still down, so VK_SHIFT stays down until the second release.
        g_KeyDown[vk] = down || g_KeyDown[other];
    }
    else
        g_KeyDown[vk] = down;
    if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)
    {
        // The toggle is taken from the modifiers in the event rather than flipped here, so a
        // missed key press cannot leave it inverted.
        Uint16 bit = vk == VK_CAPITAL ? KMOD_CAPS : vk == VK_NUMLOCK ? KMOD_NUM : KMOD_SCROLL;
        g_Toggled[vk] = (e.keysym.mod & bit) != 0;
    }
    else
        g_Toggled[VK_CAPITAL] = (e.keysym.mod & KMOD_CAPS) != 0;

    // The last test matters when Alt itself is released: by then the modifier and the held state
    // may both be clear, yet the message must still be WM_SYSKEYUP with the Alt bit.
    bool alt = (e.keysym.mod & KMOD_ALT) != 0 || g_KeyDown[VK_MENU] || vk == VK_MENU;
    bool ctrl = (e.keysym.mod & KMOD_CTRL) != 0 || g_KeyDown[VK_CONTROL];
    // Ctrl with Alt counts as ordinary input, which covers layouts where AltGr arrives as that
    // pair. F10 is a system key even without Alt.
    bool sys = (alt && !ctrl) || vk == VK_F10;
    if (!target)
        return;

    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of one. Bit 24 marks an extended key, 29 Alt, 30 that the key
    // was already down and 31 a release. A first Alt+F4 press gives 0x20000001, and releasing the
    // left arrow gives 0xC1000001.
    LPARAM lp = 1;
    if (IsExtended(e.keysym.scancode))
        lp |= LPARAM(1) << 24;
    if (alt)
        lp |= LPARAM(1) << 29;
    if (!down || e.repeat || wasDown)
        lp |= LPARAM(1) << 30;
    if (!down)
        lp |= LPARAM(1) << 31;
    lp &= 0xFFFFFFFF;
    Post(target, msg, WPARAM(vk), lp);
}

// One message goes out for each UTF-16 unit, so a character outside the basic plane arrives as
// two, high surrogate first. The lock is held throughout, so no other thread's message can come
// between them.
void TranslateText(const SDL_TextInputEvent& e)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    HWND target = TargetOf(e.windowID);
    if (!target)
        return;
    // The same rule as for keys: Alt without Ctrl makes a system character.
    bool sys = g_KeyDown[VK_MENU] && !g_KeyDown[VK_CONTROL];
    std::u16string units = Utf8ToUtf16(e.text);
    for (char16_t u : units)
        Post(target, sys ? WM_SYSCHAR : WM_CHAR, WPARAM(u), 1);
}

// Read after g_Buttons has been updated, so a press carries its own button's flag and a release
// does not. The caller holds the lock.
WPARAM MouseKeys()
{
    WPARAM w = 0;
    if (g_Buttons[0])
        w |= MK_LBUTTON;
    if (g_Buttons[1])
        w |= MK_MBUTTON;
    if (g_Buttons[2])
        w |= MK_RBUTTON;
    if (g_KeyDown[VK_SHIFT])
        w |= MK_SHIFT;
    if (g_KeyDown[VK_CONTROL])
        w |= MK_CONTROL;
    return w;
}

// The window that takes a mouse message at SDL position (x, y) of window `from`, in its client
// coordinates: the capture window when one is set, else the window itself.
bool MouseTarget(Uint32 windowID, int x, int y, HWND& target, POINT& client)
{
    // The caller holds s.lock. The Window pointers found here are used only under it.
    State& s = GetState();
    auto it = s.bySdlId.find(windowID);
    Window* from = it != s.bySdlId.end() ? Find(it->second) : nullptr;
    // An unknown id falls back to the focused or active window, and the coordinates are then read
    // as if they belonged to that one.
    if (!from)
    {
        HWND t = TargetOf(windowID);
        from = t ? Find(t) : nullptr;
    }
    if (!from)
        return false;
    NoteMouseAt(from, x, y, true);
    client = SdlToClient(from, x, y);
    target = from->handle;
    if (s.capture && s.capture != target)
    {
        if (Window* cap = Find(s.capture))
        {
            // Moves the point from one client area to the other by way of the desktop: (10, 20) in
            // a window with its origin at (100, 50) becomes (-190, 20) for a capture window at
            // (300, 50). Points outside the capture window are expected.
            POINT a = ClientOrigin(from);
            POINT b = ClientOrigin(cap);
            client.x += a.x - b.x;
            client.y += a.y - b.y;
            target = s.capture;
        }
    }
    return true;
}

// Posts a press or release to the window under the pointer or the one holding the capture, after
// recording the button's new state.
void TranslateButton(const SDL_MouseButtonEvent& e)
{
    int index;
    switch (e.button)
    {
    case SDL_BUTTON_LEFT:
        index = 0;
        break;
    case SDL_BUTTON_MIDDLE:
        index = 1;
        break;
    case SDL_BUTTON_RIGHT:
        index = 2;
        break;
    default:
        return; // no extra buttons: the game knows three
    }
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    HWND target;
    POINT p;
    if (!MouseTarget(e.windowID, e.x, e.y, target, p))
        return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    g_Buttons[index] = down;
    static const UINT downMsg[3] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
    static const UINT upMsg[3] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
    // Each coordinate keeps only its low 16 bits, so -190 is stored as 0xFF42 and the receiver
    // must read it back as a signed value.
    Post(target, down ? downMsg[index] : upMsg[index], MouseKeys(), MAKELPARAM(p.x, p.y));
}

void TranslateMotion(const SDL_MouseMotionEvent& e)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    HWND target;
    POINT p;
    if (!MouseTarget(e.windowID, e.x, e.y, target, p))
        return;
    Window* w = Find(target);
    if (!w)
        return;
    // When NoteMouseRelative accepts the movement, its point takes the place of the one worked out
    // from the event's position.
    POINT moved;
    if (NoteMouseRelative(w, e.xrel, e.yrel, moved))
        p = moved;
    // Windows keeps one pending mouse move: a newer one replaces it.
    auto& q = s.queues[w->thread].msgs;
    // Only the newest entry may be replaced. In a move, a press and another move, the first move
    // stays, so the press keeps its place in the order.
    if (!q.empty() && q.back().message == WM_MOUSEMOVE && q.back().hwnd == target)
    {
        q.back().wParam = MouseKeys();
        q.back().lParam = MAKELPARAM(p.x, p.y);
        return;
    }
    Post(target, WM_MOUSEMOVE, MouseKeys(), MAKELPARAM(p.x, p.y));
}

// The lock is taken in short pieces, so this function does not hold it while calling the Direct3D
// layer, Activate or Deactivate. Each piece finds the window again, because it may be gone by
// then.
void TranslateWindowEvent(const SDL_WindowEvent& e)
{
    State& s = GetState();
    HWND target;
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        // Unlike keys and the mouse, a window event has no fallback: with an unknown id it is
        // ignored.
        auto it = s.bySdlId.find(e.windowID);
        if (it == s.bySdlId.end())
            return;
        target = it->second;
    }
    // A full-screen device is lost while its window is away (deactivated or minimised), as with
    // an exclusive full-screen device on Windows.
    {
        // Stays null for a window that is not full-screen, which skips both device calls. They
        // come before the switch, so the device's state has changed by the time messages about the
        // event are queued.
        SDL_Window* sdl = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(s.lock);
            Window* w = Find(target);
            if (w && w->fullscreen)
                sdl = w->sdl;
        }
        if (sdl && (e.event == SDL_WINDOWEVENT_FOCUS_LOST || e.event == SDL_WINDOWEVENT_MINIMIZED))
            D3D8WindowFullscreenLost(sdl);
        else if (sdl && (e.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.event == SDL_WINDOWEVENT_RESTORED))
            D3D8WindowFullscreenRegained(sdl);
    }
    switch (e.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        Post(target, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Activate(target, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Deactivate(target, true);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    {
        // SDL may report the same state twice. Only the first report posts WM_SIZE and deactivates
        // the window.
        bool changed = false;
        {
            std::lock_guard<std::recursive_mutex> lock(s.lock);
            Window* w = Find(target);
            if (w && !w->minimised)
            {
                w->minimised = true;
                changed = true;
            }
        }
        if (changed)
        {
            Post(target, WM_SIZE, SIZE_MINIMIZED, 0);
            Deactivate(target, true);
        }
        break;
    }
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    {
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(target);
        // Maximising or restoring a window that was not minimised posts nothing. The size sent is
        // the client size kept from before.
        if (w && w->minimised)
        {
            w->minimised = false;
            Post(target, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->clientW, w->clientH));
        }
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
    {
        // The window manager may place the window elsewhere than asked.
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(target);
        if (w && !w->fullscreen && !w->parent)
        {
            // SDL reports where the client area is, while rect includes the frame. With a frame of
            // 3 at the left, a reported x of 100 gives rect.left 97. The width and height are read
            // first, so the move cannot change the size.
            RECT f = FrameOf(w->style, w->exStyle);
            int width = w->rect.right - w->rect.left;
            int height = w->rect.bottom - w->rect.top;
            w->rect.left = e.data1 - f.left;
            w->rect.top = e.data2 - f.top;
            w->rect.right = w->rect.left + width;
            w->rect.bottom = w->rect.top + height;
        }
        break;
    }
    default:
        break;
    }
}

// Runs on the thread that pumps. Event types not listed, the mouse wheel among them, produce no
// message.
void Translate(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(e.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(e.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(e.button);
        break;
    case SDL_MOUSEMOTION:
        TranslateMotion(e.motion);
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
    default:
        break; // SDL_QUIT follows the close request, which is WM_CLOSE already
    }
}
} // namespace

namespace ui
{

// Starts SDL video on first need, and the thread that gets here first becomes the video thread,
// the only one for which Peek pumps events. A failure leaves the flag false, so the next call
// tries again.
bool EnsureVideo()
{
    if (g_VideoReady.load(std::memory_order_acquire))
        return true;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // Another thread may have finished the start while this one waited for the lock. The lock
    // already orders the memory, so a relaxed load is enough.
    if (g_VideoReady.load(std::memory_order_relaxed))
        return true;
    // The hints must be set before the video start to apply to it: SDL leaves the process's signal
    // handlers alone, the click that focuses a window is also delivered as a click, and a
    // full-screen window is not minimised just for losing focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    int failed;
    {
        // The pause ends with this block, so leaks from anything after the start are still
        // reported.
        LeakCheckPause pause; // the desktop's session bus keeps what it allocates
        failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (failed != 0)
    {
        std::string line = std::string("EnsureVideo: SDL video failed: ") + SDL_GetError() + "\n";
        OutputDebugStringA(line.c_str());
        return false;
    }
    g_VideoThread = std::this_thread::get_id();
    // The lock keys may already be on before the first key event arrives, so their toggles start
    // from SDL's current state.
    g_Toggled[VK_CAPITAL] = (SDL_GetModState() & KMOD_CAPS) != 0;
    g_Toggled[VK_NUMLOCK] = (SDL_GetModState() & KMOD_NUM) != 0;
    // Must follow the writes above, since other threads read the thread id without the lock once
    // they see true.
    g_VideoReady.store(true, std::memory_order_release);
    // Comes after the flag is set, so VideoReady is already true for anything called from here.
    ApplyCursor();
    return true;
}

bool VideoReady()
{
    return g_VideoReady.load(std::memory_order_acquire);
}

// The order of the two tests matters: the thread id may be read only after the acquiring load has
// returned true.
bool IsVideoThread()
{
    return VideoReady() && std::this_thread::get_id() == g_VideoThread;
}

// Empties SDL's queue completely. SDL wants this done on the thread that started video, so check
// IsVideoThread first, as Peek does.
void PumpSdlEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Translate(e);
}

} // namespace ui

// Answers from the events translated so far, not from the keyboard itself, so it changes only when
// events are pumped. The high bit means held and the low bit toggled: Caps Lock held down while on
// gives 0x8001, which is negative as a SHORT.
SHORT GetKeyState(int vk)
{
    if (vk < 0 || vk > 255)
        return 0;
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    SHORT r = 0;
    if (g_KeyDown[vk])
        r = SHORT(0x8000);
    if (g_Toggled[vk])
        r = SHORT(r | 1);
    return r;
}

// ---- Test hooks: SDL events pushed as a device would deliver them ---------------------

namespace
{
// Modifiers the pushed keys have left held or toggled. They last from one call to the next, as on
// a real keyboard.
Uint16 g_TestMods = 0;

// Gives 0 for an unknown window or one without an SDL window. Key, text and mouse events then go
// to the focused or active window, while window events are dropped.
Uint32 SdlIdOf(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    return w && w->sdl ? SDL_GetWindowID(w->sdl) : 0;
}
} // namespace

// Only queues the event: the message appears, and GetKeyState changes, when the video thread next
// pumps. A name that SDL does not know gives false.
bool TestPushKeyEvent(HWND hWnd, const char* keyName, bool down, bool repeat)
{
    if (!EnsureVideo())
        return false;
    SDL_Scancode sc = SDL_GetScancodeFromName(keyName);
    if (sc == SDL_SCANCODE_UNKNOWN)
        return false;
    Uint16 bit = 0;
    switch (sc)
    {
    case SDL_SCANCODE_LSHIFT:
        bit = KMOD_LSHIFT;
        break;
    case SDL_SCANCODE_RSHIFT:
        bit = KMOD_RSHIFT;
        break;
    case SDL_SCANCODE_LCTRL:
        bit = KMOD_LCTRL;
        break;
    case SDL_SCANCODE_RCTRL:
        bit = KMOD_RCTRL;
        break;
    case SDL_SCANCODE_LALT:
        bit = KMOD_LALT;
        break;
    case SDL_SCANCODE_RALT:
        bit = KMOD_RALT;
        break;
    default:
        break;
    }
    // Changed before the event is filled in, so a modifier's own press already carries its bit.
    // Left Shift down and then A down gives both events KMOD_LSHIFT.
    if (bit)
        g_TestMods = down ? Uint16(g_TestMods | bit) : Uint16(g_TestMods & ~bit);
    // Caps Lock flips on a fresh press only; neither its release nor a repeat changes it.
    if (sc == SDL_SCANCODE_CAPSLOCK && down && !repeat)
        g_TestMods ^= KMOD_CAPS;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SdlIdOf(hWnd);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = g_TestMods;
    // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
    // error, so only 1 counts as success.
    return SDL_PushEvent(&e) == 1;
}

bool TestPushTextEvent(HWND hWnd, const char* utf8)
{
    // The event holds the text in a fixed array. Refusing a length equal to its size leaves room
    // for the terminator that the copy below writes.
    if (!EnsureVideo() || !utf8 || std::strlen(utf8) >= SDL_TEXTINPUTEVENT_TEXT_SIZE)
        return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SdlIdOf(hWnd);
    std::strcpy(e.text.text, utf8);
    return SDL_PushEvent(&e) == 1;
}

bool TestPushMouseButtonEvent(HWND hWnd, int button, bool down, int x, int y)
{
    if (!EnsureVideo())
        return false;
    // Here 1 is right and 2 is middle, the reverse of g_Buttons. Numbers from 3 up become SDL's
    // extra buttons, which TranslateButton ignores.
    static const Uint8 sdlButton[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SdlIdOf(hWnd);
    e.button.button = button >= 0 && button < 3 ? sdlButton[button] : Uint8(SDL_BUTTON_X1 + (button - 3));
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return SDL_PushEvent(&e) == 1;
}

// Carries both the position and the movement; the two hooks below each fill one and leave the
// other at zero.
static bool PushMotion(HWND hWnd, int x, int y, int dx, int dy)
{
    if (!EnsureVideo())
        return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SdlIdOf(hWnd);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return SDL_PushEvent(&e) == 1;
}

bool TestPushMouseMotionEvent(HWND hWnd, int x, int y)
{
    return PushMotion(hWnd, x, y, 0, 0);
}

bool TestPushMouseRelativeEvent(HWND hWnd, int dx, int dy)
{
    return PushMotion(hWnd, 0, 0, dx, dy);
}

// The window needs an SDL window of its own, because the translation finds the target by id alone.
bool TestPushWindowEvent(HWND hWnd, TestWindowEvent kind)
{
    if (!EnsureVideo())
        return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SdlIdOf(hWnd);
    switch (kind)
    {
    case TEST_WINDOW_CLOSE:
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case TEST_WINDOW_FOCUS_GAINED:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case TEST_WINDOW_FOCUS_LOST:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case TEST_WINDOW_MINIMIZED:
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case TEST_WINDOW_RESTORED:
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    }
    return SDL_PushEvent(&e) == 1;
}
