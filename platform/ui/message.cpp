// The message queue of each thread, the pump and the default window procedure.
#include "platform/mmsystem.h"
#include "platform/kernel/msgwait.h"
#include "platform/ui/uistate.h"
#include "platform/winbase.h"

#include <algorithm>
#include <cstring>

// DefProc calls this for WM_SETTEXT with UTF-16, converting first when the message came in through
// the narrow entry point.
void PlatformSetWindowText(HWND hWnd, const std::u16string& text);

namespace ui
{

namespace
{
// Set only by OwnQueue, so a thread counts as having a queue once it has peeked, posted to a null
// window or posted a quit.
thread_local bool t_HasQueue = false;

// Removes the queue of the thread it belongs to when that thread ends.
struct QueueOwner
{
    // The lock is needed here because other threads may be posting into the same map. A pending
    // quit goes away with the queue.
    ~QueueOwner()
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        s.queues.erase(std::this_thread::get_id());
    }
};
} // namespace

// Call with s.lock held, as it may insert into the shared map. The first call on a thread builds
// its owner, and that is what ties the queue's removal to the end of the thread.
Queue& OwnQueue(State& s)
{
    // Thread ids are reused: a later thread must not inherit what an ended one left unread.
    thread_local QueueOwner owner;
    (void)owner;
    t_HasQueue = true;
    return s.queues[std::this_thread::get_id()];
}

// Queues the message for the thread that owns the window, not for the caller. A handle that no
// longer exists drops the message silently, and nobody is woken: PostCommon does that for the
// public calls.
void Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(hWnd);
    if (!w)
        return;
    MSG m = {};
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = timeGetTime();
    s.queues[w->thread].msgs.push_back(m);
}

// Walks the queues of all threads, so that no message for this window is left to be handed out. A
// pending quit survives, since it is a flag beside the list and not an entry in it.
void PurgeMessages(HWND hWnd)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    for (auto& kv : s.queues)
    {
        auto& q = kv.second.msgs;
        q.erase(std::remove_if(q.begin(), q.end(), [hWnd](const MSG& m) { return m.hwnd == hWnd; }), q.end());
    }
}

} // namespace ui

using namespace ui;

namespace
{
// MsgWaitForMultipleObjects asks this whether the waiting thread has a message queued.
bool HasQueuedInput()
{
    // Every wait of the sound thread asks: a thread that never had a queue answers at once.
    if (!t_HasQueue)
        return false;
    // Looks the queue up with find, so that merely asking creates no entry. A pending quit counts
    // as input too, or a waiting thread would sleep through it.
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    auto it = s.queues.find(std::this_thread::get_id());
    return it != s.queues.end() && (!it->second.msgs.empty() || it->second.quit);
}

void RegisterProbe()
{
    // The static's initialiser runs once even if several threads get here together, so later calls
    // cost only the check.
    static bool registered = (PlatformSetMessageProbe(HasQueuedInput), true);
    (void)registered;
}

// With both bounds zero every message number passes. Otherwise the range is inclusive: lo = hi =
// WM_CHAR takes that one message.
bool Matches(const MSG& m, HWND hWnd, UINT lo, UINT hi)
{
    if (hWnd && m.hwnd != hWnd)
    {
        // A filter window also takes the messages of its children.
        HWND p = m.hwnd;
        bool child = false;
        while ((p = GetParent(p)) != nullptr)
            if (p == hWnd)
            {
                child = true;
                break;
            }
        if (!child)
            return false;
    }
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

// SDL events are translated before the queue is searched, so input that has just arrived can be
// returned by the same call. Only the video thread pumps, and it does so before taking the lock.
// The oldest message that passes the filter wins, and without PM_REMOVE it stays queued.
BOOL Peek(LPMSG out, HWND hWnd, UINT lo, UINT hi, UINT remove)
{
    if (!out)
        return FALSE;
    RegisterProbe();
    if (IsVideoThread())
        PumpSdlEvents();
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Queue& q = OwnQueue(s);
    for (auto it = q.msgs.begin(); it != q.msgs.end(); ++it)
    {
        if (!Matches(*it, hWnd, lo, hi))
            continue;
        *out = *it;
        // The cursor position is filled in when the message is read, not when it was posted.
        GetCursorPos(&out->pt);
        if (remove & PM_REMOVE)
            q.msgs.erase(it);
        return TRUE;
    }
    // The quit is reported only after the search above found nothing, so messages already queued
    // come out first. A window filter hides it, and so does a range without WM_QUIT.
    if (q.quit && !hWnd && ((lo == 0 && hi == 0) || (WM_QUIT >= lo && WM_QUIT <= hi)))
    {
        std::memset(out, 0, sizeof(*out));
        out->message = WM_QUIT;
        out->wParam = WPARAM(q.quitCode);
        out->time = timeGetTime();
        if (remove & PM_REMOVE)
            q.quit = false;
        return TRUE;
    }
    return FALSE;
}

// Returns with the lock released, which lets PostCommon wake the waiters without holding it. A
// null window means the calling thread's own queue.
BOOL PostLocked(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (!hWnd)
    {
        MSG m = {};
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        m.time = timeGetTime();
        OwnQueue(s).msgs.push_back(m);
        return TRUE;
    }
    if (!Find(hWnd))
    {
        SetLastError(1400); // ERROR_INVALID_WINDOW_HANDLE
        return FALSE;
    }
    Post(hWnd, msg, wParam, lParam);
    return TRUE;
}

// Registers the probe before anything is queued, so a thread woken by this post can be told that
// it has a message.
BOOL PostCommon(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    RegisterProbe();
    BOOL ok = PostLocked(hWnd, msg, wParam, lParam);
    if (ok)
        PlatformWakeMessageWaiters(); // a thread may be waiting for this message
    return ok;
}

// Messages without a window, such as WM_QUIT or those posted to a null handle, have no procedure
// to run and give 0.
LRESULT Dispatch(const MSG* m)
{
    if (!m || !m->hwnd)
        return 0;
    return Call(m->hwnd, m->message, m->wParam, m->lParam);
}

// Alt+F4 travels through here in steps: WM_SYSKEYDOWN sends SC_CLOSE, that sends WM_CLOSE, and
// that destroys the window. Each step is a message of its own, so a window procedure can stop the
// chain by handling it.
LRESULT DefProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool unicode)
{
    switch (msg)
    {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 asks the window to close, through the system menu's command.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a system command itself, so they are masked off before
        // comparing.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            SendMessageW(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        }
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            SetFocus(hWnd);
        return 0;
    case WM_SETTEXT:
        if (unicode)
        {
            const char16_t* t = (const char16_t*)lParam;
            PlatformSetWindowText(hWnd, t ? std::u16string(t) : std::u16string());
        }
        else
            PlatformSetWindowText(hWnd, Utf8ToUtf16((const char*)lParam));
        return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    {
        // The text is copied under the lock and converted after it is released.
        std::u16string text;
        {
            State& s = GetState();
            std::lock_guard<std::recursive_mutex> lock(s.lock);
            Window* w = Find(hWnd);
            if (!w)
                return 0;
            text = w->text;
        }
        if (unicode)
        {
            if (msg == WM_GETTEXTLENGTH)
                return LRESULT(text.size());
            if (wParam == 0 || !lParam)
                return 0;
            // wParam is the buffer size including the terminator. With a size of 4, "Hello" is cut
            // to "Hel", the zero goes to index 3 and 3 is returned.
            size_t n = std::min<size_t>(text.size(), wParam - 1);
            std::memcpy((char16_t*)lParam, text.data(), n * sizeof(char16_t));
            ((char16_t*)lParam)[n] = 0;
            return LRESULT(n);
        }
        // The narrow length and the copy count UTF-8 bytes, so "é" is 1 for a wide caller and 2
        // for a narrow one.
        std::string narrow = Utf16ToUtf8(text.data(), text.size());
        if (msg == WM_GETTEXTLENGTH)
            return LRESULT(narrow.size());
        if (wParam == 0 || !lParam)
            return 0;
        size_t n = std::min<size_t>(narrow.size(), wParam - 1);
        std::memcpy((char*)lParam, narrow.data(), n);
        ((char*)lParam)[n] = 0;
        return LRESULT(n);
    }
    case WM_SETFONT:
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        if (Window* w = Find(hWnd))
            w->font = (HFONT)wParam;
        return 0;
    }
    case WM_GETFONT:
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Window* w = Find(hWnd);
        return w ? (LRESULT)w->font : 0;
    }
    }
    return 0;
}
} // namespace

BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT lo, UINT hi, UINT remove)
{
    return Peek(msg, hWnd, lo, hi, remove);
}

BOOL PeekMessageW(LPMSG msg, HWND hWnd, UINT lo, UINT hi, UINT remove)
{
    return Peek(msg, hWnd, lo, hi, remove);
}

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostCommon(hWnd, msg, wParam, lParam);
}

BOOL PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostCommon(hWnd, msg, wParam, lParam);
}

// Goes straight to Call, like a dispatched message, with no text conversion at this point in
// either the A or the W form.
LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Call(hWnd, msg, wParam, lParam);
}

LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Call(hWnd, msg, wParam, lParam);
}

// Makes characters only for the four control keys below. The copied message keeps the window, time
// and lParam of the key press.
BOOL TranslateMessage(const MSG* m)
{
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN))
        return FALSE;
    WPARAM ch;
    switch (m->wParam)
    {
    case VK_BACK:
        ch = 8;
        break;
    case VK_TAB:
        ch = 9;
        break;
    case VK_RETURN:
        ch = 13;
        break;
    case VK_ESCAPE:
        ch = 27;
        break;
    default:
        return FALSE; // printable text comes from the SDL text events
    }
    State& s = GetState();
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    Window* w = Find(m->hwnd);
    if (!w)
        return FALSE;
    MSG c = *m;
    c.message = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    c.wParam = ch;
    // Windows hands the character out next, before any later input.
    s.queues[w->thread].msgs.push_front(c);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* m)
{
    return Dispatch(m);
}

LRESULT DispatchMessageW(const MSG* m)
{
    return Dispatch(m);
}

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefProc(hWnd, msg, wParam, lParam, false);
}

LRESULT DefWindowProcW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefProc(hWnd, msg, wParam, lParam, true);
}

// Raises a flag instead of queueing a message, which is what lets Peek deliver it last. A second
// call before the quit is read replaces the exit code.
void PostQuitMessage(int code)
{
    RegisterProbe();
    {
        State& s = GetState();
        std::lock_guard<std::recursive_mutex> lock(s.lock);
        Queue& q = OwnQueue(s);
        q.quit = true;
        q.quitCode = code;
    }
    // Called after the block above has released the lock, because the probe of a woken thread
    // takes that same lock.
    PlatformWakeMessageWaiters();
}
