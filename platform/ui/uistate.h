#pragma once
// Internal to the platform layer: the window manager's state, shared by the files of the
// user-interface half (windows, messages, SDL events, cursors).

#include "platform/winuser.h"

#include <SDL2/SDL.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace ui
{

struct WndClass
{
    std::u16string name;
    std::u16string key; // lower-cased name: class names ignore case
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH brush = nullptr;
    HICON iconSmall = nullptr;
    int windows = 0; // live windows of this class (it cannot be unregistered while any exist)
};

struct Window
{
    HWND handle = nullptr;
    WndClass* cls = nullptr;
    WNDPROC proc = nullptr;
    bool unicode = true;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    HFONT font = nullptr;
    std::u16string text;
    RECT rect = {}; // window rectangle: screen coordinates, or the parent's client ones for a child
    int clientW = 0;
    int clientH = 0;
    bool visible = false;
    bool minimised = false;
    bool fullscreen = false;
    bool destroying = false;
    SDL_Window* sdl = nullptr;
    std::thread::id thread;
};

struct Queue
{
    std::deque<MSG> msgs;
    bool quit = false;
    int quitCode = 0;
};

// The desktop's handle, below every handle the program's windows get.
inline const HWND kDesktopWindow = reinterpret_cast<HWND>(uintptr_t(0x8000));

struct State
{
    std::recursive_mutex lock;
    std::map<std::pair<HINSTANCE, std::u16string>, WndClass*> classes;
    std::unordered_map<HWND, Window*> windows;
    std::unordered_map<uint32_t, HWND> bySdlId;
    std::map<std::thread::id, Queue> queues;
    uintptr_t nextHandle = 0x10000;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
};

State& GetState();
// Null when the handle is not a live window. Call with the lock held.
Window* Find(HWND hWnd);

// Starts SDL's video on first use; false when no video driver works.
bool EnsureVideo();
bool VideoReady();
bool IsVideoThread();

// The decoration a style adds around the client area (our own fixed metrics).
RECT FrameOf(DWORD style, DWORD exStyle);
// The client area's top-left corner in screen coordinates.
POINT ClientOrigin(const Window* w);
// Window-relative SDL coordinates to client pixels (a scaled window maps back) and back.
POINT SdlToClient(const Window* w, int x, int y);
POINT ClientToSdl(const Window* w, int x, int y);

// Calls the window procedure without holding the lock.
LRESULT Call(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The calling thread's queue, which is removed when the thread ends (as on Windows). Call
// with the lock held.
Queue& OwnQueue(State& s);
// Sends (or, for SDL events, posts) the activation messages; nothing when nothing changes.
void Activate(HWND hWnd, bool post);
void Deactivate(HWND hWnd, bool post);
void PurgeMessages(HWND hWnd);

// Turns every pending SDL event into messages (on the video thread).
void PumpSdlEvents();
// Cursor bookkeeping the event translation feeds.
void NoteMouseAt(const Window* w, int sdlX, int sdlY, bool motion);
// While the pointer reports relative motion (a lock point set where a warp cannot be had): the
// motion moves the tracked position; client gets it. False otherwise.
bool NoteMouseRelative(const Window* w, int xrel, int yrel, POINT& client);
void ApplyCursor();

std::u16string Utf8ToUtf16(const char* s);
std::string Utf16ToUtf8(const char16_t* s, size_t n);
size_t Utf16Len(const char16_t* s);
std::u16string Lower(std::u16string s);

} // namespace ui
