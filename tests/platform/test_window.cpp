// The window layer as the game relies on it: creation order, destruction, the pump's
// translation of SDL input, Alt+F4, activation, cursors, message boxes.
#include "platform/ui/sdlwindow.h"
#include "platform/testing.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
// One call of the window procedure. Messages sent straight to the procedure, such as WM_CREATE,
// are recorded here although they do not appear in what Pump returns.
struct Seen
{
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Seen> g_Seen;
// The last argument of CreateWindowExW, as the latest WM_NCCREATE delivered it.
void* g_CreateParam = nullptr;
// False makes the procedure answer 0 to everything. That also refuses WM_NCCREATE, so a test that
// needs a window clears this after Create.
bool g_UseDefault = true;

LRESULT RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_Seen.push_back({msg, wParam, lParam});
    if (msg == WM_NCCREATE)
        g_CreateParam = ((CREATESTRUCTW*)lParam)->lpCreateParams;
    if (g_UseDefault)
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    return 0;
}

// Contains WS_VISIBLE, so a window of this style is shown and activated during its creation; the
// hidden-window test masks that bit off.
const DWORD kWindowedStyle = 0x94CA0000u;

// Watches the window layer from two sides: g_Seen holds what the procedure was called with, and
// Pump returns what came through the queue. The globals are reset before each test, while the
// window class stays registered from one test to the next.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Seen.clear();
        g_CreateParam = nullptr;
        g_UseDefault = true;
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = Instance();
        wc.lpszClassName = u"TestWnd";
        WNDCLASSEXW known;
        // Registering the name a second time fails, so the class is registered by the first test
        // that runs and found by the later ones.
        if (!GetClassInfoExW(Instance(), u"TestWnd", &known))
        {
            ASSERT_NE(RegisterClassExW(&wc), 0);
        }
    }
    void TearDown() override
    {
        // Some tests destroy their window themselves, so the handle is checked before it is
        // destroyed here.
        for (HWND h : m_Windows)
            if (IsWindow(h))
                DestroyWindow(h);
        // Input that a test left in the queue, and whatever the destruction added, would otherwise
        // reach the next test. Taking the message boxes empties their record for the same reason.
        Pump();
        TestMessageBoxTake();
    }

    // The class is registered under this handle, so lookup and creation have to pass the same one.
    static HINSTANCE Instance() { return (HINSTANCE)(uintptr_t)0x400000; }

    // Width and height are those of the whole window, so with a caption the client area comes out
    // smaller. The handle is remembered for TearDown; a failed creation leaves nothing to
    // remember.
    HWND Create(DWORD style = kWindowedStyle, int w = 1024, int h = 768, void* param = nullptr)
    {
        HWND hWnd =
            CreateWindowExW(0, u"TestWnd", u"", style, 0, 0, w, h, nullptr, nullptr, Instance(), param);
        if (hWnd)
            m_Windows.push_back(hWnd);
        return hWnd;
    }

    // Takes every pending message as the game's loop does.
    std::vector<MSG> Pump()
    {
        std::vector<MSG> taken;
        MSG m;
        // PeekMessage returns true for WM_QUIT as well, unlike GetMessage. The loop therefore ends
        // when the queue is empty, and a quit message lands in the result.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        {
            taken.push_back(m);
            // Translating a key may queue a WM_CHAR, which a later turn of this loop takes, so
            // characters made from keys are in the result too.
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        return taken;
    }

    // Keeps the order of v, whatever the order of the kinds. A kind listed twice would give its
    // messages twice.
    static std::vector<MSG> Only(const std::vector<MSG>& v, std::initializer_list<UINT> kinds)
    {
        std::vector<MSG> out;
        for (const MSG& m : v)
            for (UINT k : kinds)
                if (m.message == k)
                    out.push_back(m);
        return out;
    }

    // Gives the first match at or after from, or -1. As -1 is smaller than any index, a "less
    // than" check passes when its left side is missing; tests therefore first assert that the
    // earliest message is there.
    static int IndexOf(UINT msg, size_t from = 0)
    {
        for (size_t i = from; i < g_Seen.size(); ++i)
            if (g_Seen[i].msg == msg)
                return int(i);
        return -1;
    }

    std::vector<HWND> m_Windows;
};

TEST_F(WindowTest, CreationSendsNcCreateWithParameterThenCreateThenActivationOnShow)
{
    int token = 7;
    HWND hWnd = Create(kWindowedStyle, 1024, 768, &token);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(g_CreateParam, &token);
    int ncCreate = IndexOf(WM_NCCREATE);
    int create = IndexOf(WM_CREATE);
    int size = IndexOf(WM_SIZE);
    int activateApp = IndexOf(WM_ACTIVATEAPP);
    int activate = IndexOf(WM_ACTIVATE);
    // This one check covers the whole chain: each comparison below demands a larger index than the
    // one before, so a missing message, being -1, fails.
    ASSERT_GE(ncCreate, 0);
    EXPECT_LT(ncCreate, create);
    EXPECT_LT(create, size);
    EXPECT_LT(size, activateApp);
    EXPECT_LT(activateApp, activate);
    EXPECT_EQ(g_Seen[activateApp].wParam, WPARAM(TRUE));
    // The low word carries the activation state; the high word tells whether the window is
    // minimised and is left out of the comparison.
    EXPECT_EQ(LOWORD(g_Seen[activate].wParam), WA_ACTIVE);
    EXPECT_EQ(GetActiveWindow(), hWnd);
    EXPECT_EQ(GetFocus(), hWnd);
    EXPECT_NE(PlatformGetSdlWindow(hWnd), nullptr);
}

// The foreground window is the active one while the program has the focus; the desktop is a
// window of its own that every caller may name.
TEST_F(WindowTest, ForegroundWindowFollowsActivationAndTheDesktopIsAlwaysThere)
{
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(IsWindow(desktop));
    EXPECT_EQ(GetDesktopWindow(), desktop);
    // The desktop does not count as the foreground window: with no window of the program active
    // the answer is null, here and again after the destruction below.
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_NE(hWnd, desktop);
    EXPECT_EQ(GetForegroundWindow(), hWnd);
    ASSERT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_TRUE(IsWindow(desktop));
}

TEST_F(WindowTest, HiddenWindowActivatesWhenShown)
{
    HWND hWnd = Create(kWindowedStyle & ~WS_VISIBLE);
    ASSERT_NE(hWnd, nullptr);
    // Creation alone must not activate a window that is not visible; activation is put off until
    // ShowWindow.
    EXPECT_EQ(IndexOf(WM_ACTIVATEAPP), -1);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    // Drops the creation messages, so the indexes below show what ShowWindow alone caused.
    g_Seen.clear();
    ShowWindow(hWnd, SW_SHOWNORMAL);
    EXPECT_TRUE(IsWindowVisible(hWnd));
    int show = IndexOf(WM_SHOWWINDOW);
    int activateApp = IndexOf(WM_ACTIVATEAPP);
    EXPECT_GE(show, 0);
    EXPECT_GT(activateApp, show);
    EXPECT_GT(IndexOf(WM_ACTIVATE), activateApp);
}

TEST_F(WindowTest, CaptionedWindowGrowsToTheGameClientArea)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    RECT c;
    ASSERT_TRUE(GetClientRect(hWnd, &c));
    EXPECT_LT(c.right, 1024);
    EXPECT_LT(c.bottom, 768);
    // The game's centring: window size 2 x 1024 - client width, likewise the height.
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // Adds the frame once to the wanted client size. If the client came out 1018 wide, the frame
    // takes 6, and 2 * 1024 - 1018 = 1030 is the outer width that leaves 1024 inside.
    int w = 2 * 1024 - c.right, h = 2 * 768 - c.bottom;
    ASSERT_TRUE(
        MoveWindow(hWnd, (work.right - work.left - w) / 2, (work.bottom - work.top - h) / 2, w, h, TRUE));
    ASSERT_TRUE(GetClientRect(hWnd, &c));
    EXPECT_EQ(c.right, 1024);
    EXPECT_EQ(c.bottom, 768);
    RECT r;
    ASSERT_TRUE(GetWindowRect(hWnd, &r));
    EXPECT_EQ(r.right - r.left, w);
    // The same frame size must come out the other way round, from client to window.
    // AdjustWindowRect moves the left and top edges as well, so the extents are compared and not
    // the right and bottom values.
    RECT adjusted = {0, 0, 1024, 768};
    AdjustWindowRect(&adjusted, kWindowedStyle, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, w);
    EXPECT_EQ(adjusted.bottom - adjusted.top, h);
}

TEST_F(WindowTest, DestroyWindowSendsDestroyThenNcDestroyAndForgetsTheHandle)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    g_Seen.clear();
    ASSERT_TRUE(DestroyWindow(hWnd));
    int destroy = IndexOf(WM_DESTROY);
    ASSERT_GE(destroy, 0);
    EXPECT_GT(IndexOf(WM_NCDESTROY), destroy);
    // A handle kept beyond the destruction has to be refused by every lookup below, and posting to
    // it must fail instead of queueing a message for a window that is gone.
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(PlatformGetSdlWindow(hWnd), nullptr);
    EXPECT_FALSE(PostMessageA(hWnd, WM_USER, 0, 0));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, PostedDestroyOnlyDeliversTheMessage)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    g_Seen.clear();
    // WM_DESTROY is a notification. Taken from the queue it reaches the procedure but takes
    // nothing down; that is the work of DestroyWindow, so this window is still alive for TearDown.
    ASSERT_TRUE(PostMessageA(hWnd, WM_DESTROY, 0, 0));
    Pump();
    EXPECT_GE(IndexOf(WM_DESTROY), 0);
    EXPECT_EQ(IndexOf(WM_NCDESTROY), -1);
    EXPECT_TRUE(IsWindow(hWnd));
}

TEST_F(WindowTest, FailedNcCreateGivesNoWindow)
{
    g_UseDefault = false; // WM_NCCREATE returns 0
    EXPECT_EQ(Create(), nullptr);
    // A refused WM_NCCREATE is still followed by WM_NCDESTROY, without any WM_CREATE. A procedure
    // that cleans up in WM_NCDESTROY must cope with state that WM_CREATE never set up.
    EXPECT_GE(IndexOf(WM_NCDESTROY), 0);
    EXPECT_EQ(IndexOf(WM_CREATE), -1);
}

TEST_F(WindowTest, ClassesAreRegisteredOnceAndUnknownOnesFail)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = Instance();
    wc.lpszClassName = u"testwnd"; // class names ignore case
    // SetUp has already registered "TestWnd", which is the same name when case is ignored, so the
    // answer is 0.
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    WNDCLASSEXW info;
    EXPECT_TRUE(GetClassInfoExW(Instance(), u"TESTWND", &info));
    EXPECT_EQ(info.lpfnWndProc, &RecordingProc);
    EXPECT_FALSE(GetClassInfoExW(Instance(), u"NoSuchClass", &info));
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", kWindowedStyle, 0, 0, 100, 100, nullptr, nullptr,
                              Instance(), nullptr),
              nullptr);
}

TEST_F(WindowTest, UserDataAndTextAreKept)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    int object = 0;
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)&object);
    EXPECT_EQ(GetWindowLongPtrW(hWnd, GWLP_USERDATA), (LONG_PTR)&object);
    ASSERT_TRUE(SetWindowTextW(hWnd, u"Caption \u00e9"));
    WCHAR buf[32];
    // The count leaves out the terminator: "Caption " has 8 units and the accented letter is one
    // more UTF-16 unit, which makes 9.
    EXPECT_EQ(GetWindowTextW(hWnd, buf, 32), 9);
    EXPECT_EQ(std::u16string(buf), u"Caption \u00e9");
    char narrow[32];
    // The size of 5 includes the terminator, so 4 characters are copied and the text is cut to
    // "Capt". The text was set through the wide call and is read here through the narrow one.
    EXPECT_EQ(DefWindowProcA(hWnd, WM_GETTEXT, 5, (LPARAM)narrow), 4);
    EXPECT_STREQ(narrow, "Capt");
}

// A key by its SDL name, and the virtual-key code its messages must carry in wParam.
struct KeyCase
{
    const char* name;
    WPARAM vk;
};

TEST_F(WindowTest, KeysThroughSdlArriveWithVirtualKeyCodes)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    // Left and right Shift share VK_SHIFT, and Left Ctrl comes as VK_CONTROL: the messages carry
    // the code without a side.
    const KeyCase cases[] = {{"A", 'A'},
                             {"Z", 'Z'},
                             {"0", '0'},
                             {"9", '9'},
                             {"Left Shift", VK_SHIFT},
                             {"Right Shift", VK_SHIFT},
                             {"Return", VK_RETURN},
                             {"Escape", VK_ESCAPE},
                             {"Backspace", VK_BACK},
                             {"Up", VK_UP},
                             {"Down", VK_DOWN},
                             {"F1", VK_F1},
                             {"F12", VK_F12},
                             {"CapsLock", VK_CAPITAL},
                             {"Space", VK_SPACE},
                             {"Left Ctrl", VK_CONTROL}};
    for (const KeyCase& c : cases)
    {
        ASSERT_TRUE(TestPushKeyEvent(hWnd, c.name, true)) << c.name;
        ASSERT_TRUE(TestPushKeyEvent(hWnd, c.name, false)) << c.name;
        // The system kinds are let through as well, so a key sent as the wrong kind shows up as a
        // wrong message and not as a missing one.
        std::vector<MSG> keys = Only(Pump(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
        ASSERT_EQ(keys.size(), 2u) << c.name;
        EXPECT_EQ(keys[0].message, UINT(WM_KEYDOWN)) << c.name;
        EXPECT_EQ(keys[0].wParam, c.vk) << c.name;
        EXPECT_EQ(keys[1].message, UINT(WM_KEYUP)) << c.name;
        EXPECT_EQ(keys[1].wParam, c.vk) << c.name;
        EXPECT_EQ(keys[0].hwnd, hWnd);
    }
}

TEST_F(WindowTest, AutoRepeatRepeatsKeyDownAndHeldKeysShowInKeyState)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    TestPushKeyEvent(hWnd, "Backspace", true);
    // The last argument marks the press as an auto-repeat, with no release in between.
    TestPushKeyEvent(hWnd, "Backspace", true, true);
    TestPushKeyEvent(hWnd, "Backspace", true, true);
    std::vector<MSG> downs = Only(Pump(), {WM_KEYDOWN});
    ASSERT_EQ(downs.size(), 3u);
    // Bit 30 of lParam holds the key's previous state: clear on the first press, set on a repeat.
    EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
    EXPECT_NE(downs[2].lParam & (1 << 30), 0);
    // The top bit of the 16-bit result means "down", so a held key reads as negative and a
    // released one as zero or more.
    EXPECT_LT(GetKeyState(VK_BACK), 0);
    TestPushKeyEvent(hWnd, "Backspace", false);
    // The key state follows the messages as they are taken, so the release shows after the pump
    // and not on the push.
    Pump();
    EXPECT_GE(GetKeyState(VK_BACK), 0);
}

TEST_F(WindowTest, CapsLockToggleShowsInKeyState)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    // The low bit is the toggle. Its starting value is not known here, so the test compares with
    // it, and the second press puts the toggle back as it was.
    bool before = GetKeyState(VK_CAPITAL) & 1;
    TestPushKeyEvent(hWnd, "CapsLock", true);
    TestPushKeyEvent(hWnd, "CapsLock", false);
    Pump();
    EXPECT_NE(bool(GetKeyState(VK_CAPITAL) & 1), before);
    TestPushKeyEvent(hWnd, "CapsLock", true);
    TestPushKeyEvent(hWnd, "CapsLock", false);
    Pump();
    EXPECT_EQ(bool(GetKeyState(VK_CAPITAL) & 1), before);
}

TEST_F(WindowTest, TextArrivesAsUtf16CharactersAndControlKeysAsTheirCodes)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    TestPushTextEvent(hWnd, "a\xc3\xa9");        // a, e acute
    TestPushTextEvent(hWnd, "\xf0\x9f\x98\x80"); // U+1F600: a surrogate pair
    // No text event is pushed for these keys, so their WM_CHAR has to come from the key itself.
    for (const char* key : {"Backspace", "Tab", "Return", "Escape"})
    {
        TestPushKeyEvent(hWnd, key, true);
        TestPushKeyEvent(hWnd, key, false);
    }
    std::vector<MSG> chars = Only(Pump(), {WM_CHAR});
    std::vector<WPARAM> units;
    for (const MSG& m : chars)
        units.push_back(m.wParam);
    // The bytes C3 A9 decode to 0xE9. For U+1F600, subtracting 0x10000 leaves 0xF600; its upper
    // ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00. The last four are the
    // control codes of the keys in the order pressed.
    EXPECT_EQ(units, (std::vector<WPARAM>{'a', 0xE9, 0xD83D, 0xDE00, 8, 9, 13, 27}));
}

TEST_F(WindowTest, CharacterFollowsItsKeyBeforeLaterInput)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    // Press and release are both waiting before the pump starts. The character arises when the
    // press is translated, so it has to go ahead of a release that is already pending; appended at
    // the end it would come third.
    TestPushKeyEvent(hWnd, "Return", true);
    TestPushKeyEvent(hWnd, "Return", false);
    std::vector<MSG> v = Only(Pump(), {WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].message, UINT(WM_KEYDOWN));
    EXPECT_EQ(v[1].message, UINT(WM_CHAR));
    EXPECT_EQ(v[2].message, UINT(WM_KEYUP));
}

TEST_F(WindowTest, AltCombinationsAreSysKeysAndAltF4Closes)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    g_Seen.clear();
    TestPushKeyEvent(hWnd, "Left Alt", true);
    TestPushKeyEvent(hWnd, "F4", true);
    // The whole close runs inside this pump: the default handling of the F4 message sends
    // WM_SYSCOMMAND with SC_CLOSE, that leads to WM_CLOSE, and the default for WM_CLOSE destroys
    // the window. The steps are read from g_Seen, as they need not pass through the queue.
    std::vector<MSG> keys = Only(Pump(), {WM_KEYDOWN, WM_SYSKEYDOWN});
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(keys[0].wParam, WPARAM(VK_MENU));
    EXPECT_EQ(keys[1].message, UINT(WM_SYSKEYDOWN));
    EXPECT_EQ(keys[1].wParam, WPARAM(VK_F4));
    int sysCommand = IndexOf(WM_SYSCOMMAND);
    ASSERT_GE(sysCommand, 0);
    EXPECT_EQ(g_Seen[sysCommand].wParam, WPARAM(SC_CLOSE));
    EXPECT_GT(IndexOf(WM_CLOSE), sysCommand);
    EXPECT_FALSE(IsWindow(hWnd)); // the default WM_CLOSE destroys the window
    // The window is gone, so the releases are pushed without one. Left out, Alt would still count
    // as held and turn the keys of later tests into system keys.
    TestPushKeyEvent(nullptr, "F4", false);
    TestPushKeyEvent(nullptr, "Left Alt", false);
    Pump();
    EXPECT_GE(GetKeyState(VK_MENU), 0);
}

// A key pressed while others are held, and the kind of key-down message it must give.
struct SysCase
{
    std::vector<const char*> held; // pressed before, in order
    const char* key;
    UINT expected;
};

TEST_F(WindowTest, SysKeysComeWithAltAloneAndWithF10)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    g_UseDefault = false; // Alt+F4 would close the window
    // Alt on either side makes a system key, but Ctrl together with Right Alt is how AltGr
    // arrives, and that types ordinary characters. F10 is a system key without any Alt.
    const SysCase cases[] = {{{}, "A", WM_KEYDOWN},
                             {{"Left Alt"}, "A", WM_SYSKEYDOWN},
                             {{"Right Alt"}, "X", WM_SYSKEYDOWN},
                             {{"Left Ctrl", "Right Alt"}, "Q", WM_KEYDOWN}, // AltGr
                             {{}, "F10", WM_SYSKEYDOWN},
                             {{"Left Shift"}, "B", WM_KEYDOWN}};
    for (const SysCase& c : cases)
    {
        for (const char* h : c.held)
            TestPushKeyEvent(hWnd, h, true);
        TestPushKeyEvent(hWnd, c.key, true);
        std::vector<MSG> keys = Only(Pump(), {WM_KEYDOWN, WM_SYSKEYDOWN});
        // One message for each held key and one for the key itself, so AltGr with Q gives 3. The
        // last is the one compared, since pressing Alt is already a system key of its own.
        ASSERT_EQ(keys.size(), c.held.size() + 1) << c.key;
        EXPECT_EQ(keys.back().message, c.expected) << c.key;
        // A modifier left down would change the message kind in the next case, so everything is
        // released and pumped.
        TestPushKeyEvent(hWnd, c.key, false);
        for (const char* h : c.held)
            TestPushKeyEvent(hWnd, h, false);
        Pump();
    }
}

TEST_F(WindowTest, BothShiftKeysHoldTheSharedShiftState)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    // VK_SHIFT has to be worked out from both sides. Kept as a single flag, it would be cleared by
    // the third event although the right key is still down.
    TestPushKeyEvent(hWnd, "Left Shift", true);
    TestPushKeyEvent(hWnd, "Right Shift", true);
    TestPushKeyEvent(hWnd, "Left Shift", false);
    Pump();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "the right one is still held";
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    TestPushKeyEvent(hWnd, "Right Shift", false);
    Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WindowTest, TextTypedWithAltHeldIsASysChar)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    g_UseDefault = false;
    TestPushKeyEvent(hWnd, "Left Alt", true);
    // The text event itself says nothing of Alt. All three events are pumped together, so the kind
    // must follow from Alt's state at this place in the order and not from the final state, in
    // which Alt is up again.
    TestPushTextEvent(hWnd, "x");
    TestPushKeyEvent(hWnd, "Left Alt", false);
    std::vector<MSG> v = Only(Pump(), {WM_CHAR, WM_SYSCHAR});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].message, UINT(WM_SYSCHAR));
    EXPECT_EQ(v[0].wParam, WPARAM('x'));
}

TEST_F(WindowTest, MouseMessagesGoToTheCaptureWindowInItsClientCoordinates)
{
    HWND a = Create();
    ASSERT_NE(a, nullptr);
    HWND b = Create();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(MoveWindow(b, 200, 100, 400, 300, TRUE));
    Pump();
    SetCapture(a);
    // The release is aimed at b at its client point 10, 20, but a holds the capture and must
    // receive it.
    TestPushMouseButtonEvent(b, 0, false, 10, 20);
    std::vector<MSG> v = Only(Pump(), {WM_LBUTTONUP});
    ReleaseCapture();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].hwnd, a);
    // Converts b's client point to the screen and from there to a's client area. With equal
    // frames, a at 0, 0 and b at 200, 100, this gives 210, 120.
    POINT expected = {10, 20};
    ClientToScreen(b, &expected);
    ScreenToClient(a, &expected);
    EXPECT_EQ(GET_X_LPARAM(v[0].lParam), expected.x);
    EXPECT_EQ(GET_Y_LPARAM(v[0].lParam), expected.y);
}

TEST_F(WindowTest, ProgramIconIsLoadedFromTheModuleOnlyAndSetOnTheClass)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(101)), nullptr) << "no system icon of that id";
    HICON icon = LoadIconW(Instance(), MAKEINTRESOURCEW(101));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(Instance(), MAKEINTRESOURCEW(101)), icon) << "shared, as a resource icon is";
    // The call returns the previous value: 0 for a class without an icon, then the icon that the
    // first call set.
    EXPECT_EQ(SetClassLongPtrW(hWnd, GCLP_HICON, (LONG_PTR)icon), ULONG_PTR(0));
    EXPECT_EQ(SetClassLongPtrW(hWnd, GCLP_HICON, (LONG_PTR)icon), ULONG_PTR(icon));
    WNDCLASSEXW info;
    ASSERT_TRUE(GetClassInfoExW(Instance(), u"TestWnd", &info));
    EXPECT_EQ(info.hIcon, icon);
    // The class outlives this test, so the icon comes off it before it is destroyed; otherwise the
    // class would keep a dead handle.
    SetClassLongPtrW(hWnd, GCLP_HICON, 0);
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST_F(WindowTest, CloseRequestBecomesWmClose)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    // The default handling of WM_CLOSE would destroy the window, and the last check is that a
    // close request alone leaves it alive.
    g_UseDefault = false;
    TestPushWindowEvent(hWnd, TEST_WINDOW_CLOSE);
    std::vector<MSG> v = Only(Pump(), {WM_CLOSE});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].hwnd, hWnd);
    EXPECT_TRUE(IsWindow(hWnd));
}

// Button numbers run 0 left, 1 right, 2 middle, with the message pair each must give.
struct ButtonCase
{
    int button;
    UINT down;
    UINT up;
};

TEST_F(WindowTest, MouseButtonsArriveWithClientCoordinates)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    const ButtonCase cases[] = {{0, WM_LBUTTONDOWN, WM_LBUTTONUP},
                                {1, WM_RBUTTONDOWN, WM_RBUTTONUP},
                                {2, WM_MBUTTONDOWN, WM_MBUTTONUP}};
    for (const ButtonCase& c : cases)
    {
        TestPushMouseButtonEvent(hWnd, c.button, true, 100, 50);
        // The release lies at another point than the press, so each message is seen to take the
        // position of its own event.
        TestPushMouseButtonEvent(hWnd, c.button, false, 101, 52);
        std::vector<MSG> v = Only(Pump(), {c.down, c.up});
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0].message, c.down);
        EXPECT_EQ(GET_X_LPARAM(v[0].lParam), 100);
        EXPECT_EQ(GET_Y_LPARAM(v[0].lParam), 50);
        EXPECT_EQ(v[1].message, c.up);
        EXPECT_EQ(GET_X_LPARAM(v[1].lParam), 101);
        EXPECT_EQ(GET_Y_LPARAM(v[1].lParam), 52);
    }
    // Extra buttons do not exist for the game.
    TestPushMouseButtonEvent(hWnd, 3, true, 10, 10);
    EXPECT_TRUE(Only(Pump(), {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}).empty());
}

TEST_F(WindowTest, FullScreenWindowScalesAndMapsTheMouseBack)
{
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(sw, 0);
    // A client half the display's size, so the scale is 2 with no border.
    HWND hWnd = Create(WS_POPUP | WS_VISIBLE, sw / 2, sh / 2);
    ASSERT_NE(hWnd, nullptr);
    RECT c;
    GetClientRect(hWnd, &c);
    // The client keeps the size asked for although the window fills the display; the picture is
    // scaled up instead.
    EXPECT_EQ(c.right, sw / 2);
    EXPECT_EQ(c.bottom, sh / 2);
    Pump();
    // The event is given in display pixels. At a scale of 2, the point 200, 100 becomes 100, 50 in
    // the client.
    TestPushMouseButtonEvent(hWnd, 0, true, 200, 100);
    std::vector<MSG> v = Only(Pump(), {WM_LBUTTONDOWN});
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(v[0].lParam), 100);
    EXPECT_EQ(GET_Y_LPARAM(v[0].lParam), 50);
    int x, y, w, h;
    ASSERT_TRUE(PlatformGetClientViewport(hWnd, &x, &y, &w, &h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(w, sw);
    EXPECT_EQ(h, sh);
}

TEST_F(WindowTest, FullScreenWindowOfAnotherAspectIsLetterboxed)
{
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(sw, 0);
    // Half the display's height, and as wide as high: borders left and right.
    HWND hWnd = Create(WS_POPUP | WS_VISIBLE, sh / 2, sh / 2);
    ASSERT_NE(hWnd, nullptr);
    Pump();
    int x, y, w, h;
    ASSERT_TRUE(PlatformGetClientViewport(hWnd, &x, &y, &w, &h));
    // On a 1920 x 1080 display the client is 540 square. The height limits the scale to 2, so the
    // picture is 1080 square and the remaining 840 columns split into borders of 420.
    EXPECT_EQ(w, sh);
    EXPECT_EQ(h, sh);
    EXPECT_EQ(x, (sw - sh) / 2);
    EXPECT_EQ(y, 0);
    // A click on the left border lies left of the client area; one inside maps back.
    TestPushMouseButtonEvent(hWnd, 0, true, x + 40, 10);
    TestPushMouseButtonEvent(hWnd, 0, false, x / 2, 10);
    std::vector<MSG> v = Only(Pump(), {WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(GET_X_LPARAM(v[0].lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(v[0].lParam), 5);
    // Needs the signed macro: LOWORD would read -105 as 65431 and put the click far to the right.
    EXPECT_LT(GET_X_LPARAM(v[1].lParam), 0);
}

TEST_F(WindowTest, FocusAndMinimiseBecomeActivationAndSizeMessages)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    g_Seen.clear();
    TestPushWindowEvent(hWnd, TEST_WINDOW_FOCUS_GAINED); // already active: nothing
    TestPushWindowEvent(hWnd, TEST_WINDOW_MINIMIZED);
    TestPushWindowEvent(hWnd, TEST_WINDOW_RESTORED);
    TestPushWindowEvent(hWnd, TEST_WINDOW_FOCUS_GAINED);
    std::vector<MSG> v = Only(Pump(), {WM_SIZE, WM_ACTIVATE, WM_ACTIVATEAPP});
    // Minimising gives the first three messages, restoring the fourth, and the focus gained
    // afterwards the last two. WM_ACTIVATE comes before WM_ACTIVATEAPP when activation is lost and
    // after it when it is gained.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].message, UINT(WM_SIZE));
    EXPECT_EQ(v[0].wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(v[1].message, UINT(WM_ACTIVATE));
    EXPECT_EQ(v[1].wParam, WPARAM(WA_INACTIVE));
    EXPECT_EQ(v[2].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(v[2].wParam, WPARAM(FALSE));
    EXPECT_EQ(v[3].message, UINT(WM_SIZE));
    EXPECT_EQ(v[3].wParam, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(v[4].message, UINT(WM_ACTIVATEAPP));
    EXPECT_EQ(v[4].wParam, WPARAM(TRUE));
    EXPECT_EQ(v[5].message, UINT(WM_ACTIVATE));
    EXPECT_EQ(LOWORD(v[5].wParam), WA_ACTIVE);
    EXPECT_FALSE(IsIconic(hWnd));
}

TEST_F(WindowTest, PostedMessagesComeInOrderAndQuitComesLast)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    // Quit is requested first on purpose: it is held back until the posted messages have been
    // taken, so nothing already on its way is lost. The exit code travels in wParam.
    PostQuitMessage(3);
    PostMessageA(hWnd, WM_USER + 1, 0, 0);
    PostMessageA(hWnd, WM_USER + 2, 0, 0);
    std::vector<MSG> v = Pump();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].message, UINT(WM_USER + 1));
    EXPECT_EQ(v[1].message, UINT(WM_USER + 2));
    EXPECT_EQ(v[2].message, UINT(WM_QUIT));
    EXPECT_EQ(v[2].wParam, WPARAM(3));
    MSG m;
    // Quit is delivered once; a second look finds the queue empty.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, CursorPositionSetReadsBackAndConvertsToClient)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    Pump();
    POINT p = {300, 200};
    ASSERT_TRUE(ClientToScreen(hWnd, &p));
    ASSERT_TRUE(SetCursorPos(p.x, p.y));
    // The position that was set must survive a pump, whatever events moving the pointer may have
    // caused.
    Pump();
    POINT q;
    ASSERT_TRUE(GetCursorPos(&q));
    EXPECT_EQ(q.x, p.x);
    EXPECT_EQ(q.y, p.y);
    ASSERT_TRUE(ScreenToClient(hWnd, &q));
    EXPECT_EQ(q.x, 300);
    EXPECT_EQ(q.y, 200);
    // Real movement replaces the set position.
    TestPushMouseMotionEvent(hWnd, 10, 20);
    Pump();
    GetCursorPos(&q);
    ScreenToClient(hWnd, &q);
    EXPECT_EQ(q.x, 10);
    EXPECT_EQ(q.y, 20);
}

TEST_F(WindowTest, ShowCursorKeepsTheDisplayCounter)
{
    // The counter is shared by the whole process, so the test measures from its present value.
    // ShowCursor returns the new count, and every hide is undone by a show, which leaves the
    // counter as it was found.
    int start = TestCursorDisplayCount();
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(FALSE), start - 2);
    EXPECT_EQ(ShowCursor(TRUE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
}

TEST_F(WindowTest, CursorsLoadSelectAndOnlyOwnOnesAreDestroyed)
{
    HCURSOR arrow = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    HCURSOR help = LoadCursorW(nullptr, (LPCWSTR)IDC_HELP);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW), arrow); // shared
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(12345)), nullptr);
    HCURSOR blank = LoadCursorW(Instance(), MAKEINTRESOURCEW(201));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(LoadCursorW(Instance(), MAKEINTRESOURCEW(202)), nullptr);
    SetCursor(arrow);
    // SetCursor returns the cursor selected before, so this confirms that the arrow had been in
    // place.
    EXPECT_EQ(SetCursor(blank), arrow);
    EXPECT_EQ(GetCursor(), blank);
    // System cursors are shared, so destroying one is refused. The module's own cursor does go,
    // and since it is the selected one, the selection falls back to null instead of keeping a dead
    // handle.
    EXPECT_FALSE(DestroyCursor(arrow));
    EXPECT_TRUE(DestroyCursor(blank));
    EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(WindowTest, CaptureIsKept)
{
    HWND hWnd = Create();
    ASSERT_NE(hWnd, nullptr);
    // The return value is the window that had the capture before; null shows that no earlier test
    // left one behind.
    EXPECT_EQ(SetCapture(hWnd), nullptr);
    EXPECT_EQ(GetCapture(), hWnd);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowTest, HeadlessMessageBoxIsRecordedAndReturnsAtOnce)
{
    // The test relies on this: a real message box would wait for somebody to press a button.
    EXPECT_TRUE(PlatformIsHeadless());
    EXPECT_EQ(MessageBoxA(nullptr, "Sorry, Can't create Direct3D8.", "Crash!", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"Caf\u00e9", u"W", MB_ICONINFORMATION), IDOK);
    std::vector<TestMessageBox> boxes = TestMessageBoxTake();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Crash!");
    EXPECT_EQ(boxes[0].text, "Sorry, Can't create Direct3D8.");
    EXPECT_EQ(boxes[1].caption, "W");
    // The record is UTF-8 for both variants, so U+00E9 from the wide call is stored as the bytes
    // C3 A9.
    EXPECT_EQ(boxes[1].text, "Caf\xc3\xa9");
    EXPECT_EQ(boxes[1].type, UINT(MB_ICONINFORMATION));
    // Taking the boxes empties the record, which is what TearDown uses it for.
    EXPECT_TRUE(TestMessageBoxTake().empty());
}

TEST_F(WindowTest, DesktopMetricsAreReported)
{
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right - work.left, 0);
    // The work area is the screen without taskbars and the like, so it may equal the screen width
    // but not exceed it.
    EXPECT_LE(work.right - work.left, GetSystemMetrics(SM_CXSCREEN));
}

} // namespace

namespace
{
// The sound thread's wait: a message in the waiting thread's own queue ends it.
TEST(MessageWait, AQueuedMessageEndsTheWaitAndAnEmptyQueueTimesOut)
{
    DWORD before = 0, queued = 0, after = 0;
    // The queue belongs to the thread, so a new thread starts with an empty one, whatever other
    // tests left in the main thread's.
    std::thread t(
        [&]
        {
            before = MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            // With no window given, the message goes to the queue of the thread that posts it.
            PostMessageA(nullptr, WM_USER, 0, 0);
            // The 5000 ms are just an upper bound, as the message is already there. With no
            // handles to wait for, "a message arrived" is WAIT_OBJECT_0 + 0.
            queued = MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT);
            MSG m;
            // Empties the queue, as a message left in it could end the next wait early.
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            {
            }
            after = MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        });
    t.join();
    EXPECT_EQ(before, WAIT_TIMEOUT);
    EXPECT_EQ(queued, WAIT_OBJECT_0);
    EXPECT_EQ(after, WAIT_TIMEOUT);
}

// Thread ids are reused at once here: what an ended thread left in its queue must not reach the
// next thread (which would see input that was never posted to it, or a quit request).
TEST(MessageWait, AThreadsQueueEndsWithTheThread)
{
    for (int round = 0; round < 4; ++round)
    {
        // Joined at once, so this thread has ended, with a message and a quit request still
        // pending, before the next one starts.
        std::thread(
            []
            {
                PostMessageA(nullptr, WM_USER, 0, 0);
                PostQuitMessage(1);
            })
            .join();
        // Both results start at values that fail the checks below: 0 is WAIT_OBJECT_0, and TRUE
        // stands for a message found. The thread has to overwrite them.
        DWORD wait = 0;
        BOOL peeked = TRUE;
        std::thread(
            [&]
            {
                // A timeout of 0 asks whether something is waiting now, without blocking.
                wait = MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
                MSG m;
                peeked = PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
            })
            .join();
        EXPECT_EQ(wait, WAIT_TIMEOUT) << "round " << round;
        EXPECT_FALSE(peeked) << "round " << round;
    }
}
} // namespace

namespace
{
HWND g_Reentrant = nullptr;
// Counts completed destructions; exactly one is expected, even though DestroyWindow is called
// twice.
int g_NcDestroys = 0;

// DestroyWindow sends WM_DESTROY before it returns, so the call in here runs inside the outer one.
// If it were not refused, it would send WM_DESTROY again and recurse without end.
LRESULT DestroyFromDestroyProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY)
    {
        EXPECT_FALSE(DestroyWindow(hWnd)) << "a window on its way out is not destroyed twice";
    }
    if (msg == WM_NCDESTROY)
        ++g_NcDestroys;
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

TEST(WindowDestroy, DestroyFromItsOwnDestroyMessageIsRefusedAndTheDestructionEnds)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DestroyFromDestroyProc;
    wc.hInstance = module;
    wc.lpszClassName = u"ReentrantWnd";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    g_Reentrant = CreateWindowExW(0, u"ReentrantWnd", u"", 0x94CA0000u, 0, 0, 300, 200, nullptr, nullptr,
                                  module, nullptr);
    ASSERT_NE(g_Reentrant, nullptr);
    EXPECT_TRUE(DestroyWindow(g_Reentrant));
    EXPECT_EQ(g_NcDestroys, 1);
    EXPECT_FALSE(IsWindow(g_Reentrant));
    // A class cannot be unregistered while a window of it exists, so success here also shows that
    // the destruction was completed.
    EXPECT_TRUE(UnregisterClassW(u"ReentrantWnd", module));
}
} // namespace
