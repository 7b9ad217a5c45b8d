// The game window's message procedure, and what activation and minimising do to the frame.
#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmouse.h"
#include "engine/sound/csoundmanager.h"
#include "support/gamefixture.h"

#include <functional>

namespace
{
class GameWndTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
        WriteLogo("logo.jpg", 64, 32); // 5 s of logo: its clock shows that updates run
        ASSERT_TRUE(Start());
        Pass();
    }
    static CGameWnd* Wnd() { return CGameApp::GetGameWnd(); }
    static LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam = 0)
    {
        return SendMessageW(Hwnd(), msg, wParam, lParam);
    }

    // The sound thread fades the master volume by a tenth a pass: it reaches any value within
    // eleven of its passes, however slowly they come.
    static bool MasterVolumeReaches(float value)
    {
        for (int i = 0; i < 20; ++i)
        {
            if (CGameApp::GetSoundManager()->GetMasterVolume() == value)
                return true;
            CSoundManager::WaitForPasses(1);
        }
        return false;
    }
    // Presents of the passes run by body.
    static int Presents(const std::function<void()>& body)
    {
        TestD3DCallLogEnable(true);
        TestD3DCallLogTake();
        body();
        int n = 0;
        for (const std::string& line : TestD3DCallLogTake())
            n += line.rfind("Present", 0) == 0;
        TestD3DCallLogEnable(false);
        return n;
    }
};

TEST_F(GameWndTest, EachMessageDoesWhatTheTableSays)
{
    const LRESULT DEFAULT = -12345; // not a result any row expects: the row takes what the default gives
    struct Row
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LRESULT result;
        std::function<bool()> effect;
    };
    const Row rows[] = {
        {"key down, low byte", WM_KEYDOWN, 0x141, 0, [] { return CKeyboard::IsKeyPressed(0x41); }},
        {"key up", WM_KEYUP, 0x141, 0, [] { return CKeyboard::HasEvent(0x41 | CKeyboard::RELEASE_BIT); }},
        {"character, low 16 bits", WM_CHAR, 0x10416, 0, [] { return CKeyboard::GetChar() == 0x0416; }},
        {"system key down", WM_SYSKEYDOWN, VK_SHIFT, DEFAULT, [] { return CKeyboard::IsShift(); }},
        {"system key up", WM_SYSKEYUP, VK_SHIFT, DEFAULT, [] { return !CKeyboard::IsShift(); }},
        {"left down", WM_LBUTTONDOWN, 0, 0, [] { return CMouse::HasEvent(CMouse::PRESS_BIT | 0); }},
        {"left up", WM_LBUTTONUP, 0, 0, [] { return CMouse::HasEvent(0); }},
        {"right down", WM_RBUTTONDOWN, 0, 0, [] { return CMouse::HasEvent(CMouse::PRESS_BIT | 1); }},
        {"right up", WM_RBUTTONUP, 0, 0, [] { return CMouse::HasEvent(1); }},
        {"middle down", WM_MBUTTONDOWN, 0, 0, [] { return CMouse::HasEvent(CMouse::PRESS_BIT | 2); }},
        {"middle up", WM_MBUTTONUP, 0, 0, [] { return CMouse::HasEvent(2); }},
        {"minimised", WM_SIZE, SIZE_MINIMIZED, 0, [] { return Wnd()->IsMinimized(); }},
        {"restored", WM_SIZE, SIZE_RESTORED, 0, [] { return !Wnd()->IsMinimized(); }},
        {"screen saver refused", WM_SYSCOMMAND, SC_SCREENSAVE, 0, [] { return !Wnd()->IsMinimized(); }},
        {"monitor power-down refused", WM_SYSCOMMAND, SC_MONITORPOWER, 0,
         [] { return !Wnd()->IsMinimized(); }},
        {"other commands by default", WM_SYSCOMMAND, SC_MINIMIZE, DEFAULT,
         [] { return Wnd()->IsMinimized(); }},
        {"closing asks, never closes", WM_CLOSE, 0, 0, [] { return Wnd()->IsRunning() && IsWindow(Hwnd()); }},
        {"application inactive", WM_ACTIVATEAPP, 0, 0,
         [] { return !Wnd()->IsActive() && MasterVolumeReaches(0.0f); }},
        {"application active", WM_ACTIVATEAPP, 1, 0,
         [] { return Wnd()->IsActive() && MasterVolumeReaches(1.0f); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        CKeyboard::Flush();
        CMouse::Flush();
        LRESULT r = Send(row.msg, row.wParam);
        if (row.result != DEFAULT)
        {
            EXPECT_EQ(r, row.result);
        }
        EXPECT_TRUE(row.effect());
        Send(WM_SIZE, SIZE_RESTORED);
    }

    // Activation flushes the keys queued before it; deactivation does not.
    CKeyboard::OnKeyDown(0x42);
    EXPECT_EQ(Send(WM_ACTIVATE, WA_INACTIVE), 0);
    EXPECT_TRUE(CKeyboard::IsKeyPressed(0x42));
    EXPECT_EQ(Send(WM_ACTIVATE, WA_ACTIVE), 0);
    EXPECT_FALSE(CKeyboard::IsKeyPressed(0x42));

    // Anything else goes to the default procedure: here it sets the title.
    Send(WM_SETTEXT, 0, LPARAM(u"Caption"));
    char16_t title[32] = {};
    GetWindowTextW(Hwnd(), title, 32);
    EXPECT_EQ(std::u16string(title), u"Caption");

    // The destroy message ends the loop.
    EXPECT_EQ(Send(WM_DESTROY, 0), 0);
    EXPECT_FALSE(Wnd()->IsRunning());
    EXPECT_FALSE(GameIsRunning());
}

TEST_F(GameWndTest, MinimisedOrInactiveNothingIsDrawnWhileTheGameGoesOn)
{
    EXPECT_EQ(Presents([&] { Pass(3); }), 3);

    struct Case
    {
        const char* what;
        TestWindowEvent away;
        std::vector<TestWindowEvent> back; // a minimised window loses the focus too
    };
    const Case cases[] = {
        {"minimised", TEST_WINDOW_MINIMIZED, {TEST_WINDOW_RESTORED, TEST_WINDOW_FOCUS_GAINED}},
        {"inactive", TEST_WINDOW_FOCUS_LOST, {TEST_WINDOW_FOCUS_GAINED}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestPushWindowEvent(Hwnd(), c.away);
        Pass(); // the event arrives in this pass's dispatch
        const float before = CGameApp::GetLogoTime();
        EXPECT_EQ(Presents([&] { Pass(5); }), 0);
        // The game went on: the logo's clock ran 5 frames.
        EXPECT_NEAR(CGameApp::GetLogoTime() - before, 0.2f, 1e-4f);
        for (TestWindowEvent e : c.back)
            TestPushWindowEvent(Hwnd(), e);
        Pass();
        EXPECT_EQ(Presents([&] { Pass(2); }), 2);
    }
}
} // namespace
