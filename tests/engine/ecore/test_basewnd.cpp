// Window objects over Win32 windows: the static procedure's routing, destruction, child text
// windows, and the cursor table.
#include "engine/ecore/cbasechildtextwnd.h"
#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/cursors.h"
#include "platform/win32.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The bits are WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS, WS_CAPTION, WS_SYSMENU and WS_MINIMIZEBOX.
// WS_VISIBLE makes creation also send the show and activation messages some tests look for.
const DWORD kWindowedStyle = 0x94CA0000u;

// Records each message that reaches the object, in arrival order, before the base class handles
// it. The tests judge routing by what is in this list and what is absent.
class CTestWnd : public CBaseCustomWnd
{
public:
    // Static, so it counts across objects and carries over between tests; a test that checks it
    // resets it first.
    static int s_Fills;
    std::vector<UINT> m_Seen;
    bool m_HadHandleAtNcCreate = false;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        m_Seen.push_back(msg);
        // The handle must already be stored in the object while WM_NCCREATE is being handled, not
        // only after creation returns.
        if (msg == WM_NCCREATE)
            m_HadHandleAtNcCreate = GetHwnd() != nullptr;
        return CBaseCustomWnd::WindowProc(msg, wParam, lParam);
    }
    // Sets only the size and style. The window procedure and class name are left to the caller.
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        ++s_Fills;
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
    bool Saw(UINT msg) const
    {
        for (UINT m : m_Seen)
            if (m == msg)
                return true;
        return false;
    }
    // Position of the first occurrence, or -1 when the message never came.
    int IndexOf(UINT msg) const
    {
        for (size_t i = 0; i < m_Seen.size(); ++i)
            if (m_Seen[i] == msg)
                return int(i);
        return -1;
    }
};
int CTestWnd::s_Fills = 0;

// Empties the queue without blocking: PeekMessageA returns false once nothing is left. The null
// window and zero filters accept messages for every window of the thread.
void Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

TEST(BaseWnd, TwoWindowsOfOneClassRegisterItOnce)
{
    CTestWnd::s_Fills = 0;
    CTestWnd a, b;
    ASSERT_TRUE(a.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
    ASSERT_TRUE(b.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
    // One fill for two windows: the second creation finds the class already registered and does
    // not describe it again.
    EXPECT_EQ(CTestWnd::s_Fills, 1);
    EXPECT_NE(a.GetHwnd(), b.GetHwnd());
    EXPECT_TRUE(a.IsUnicode());
}

TEST(BaseWnd, CreationRoutesNcCreateAndCreateToTheObjectThenActivates)
{
    CTestWnd w;
    ASSERT_TRUE(w.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
    EXPECT_TRUE(w.m_HadHandleAtNcCreate);
    EXPECT_FALSE(w.Saw(WM_GETMINMAXINFO)) << "messages before WM_NCCREATE go to the default procedure";
    int ncCreate = w.IndexOf(WM_NCCREATE);
    int create = w.IndexOf(WM_CREATE);
    int activateApp = w.IndexOf(WM_ACTIVATEAPP);
    // Index 0 means nothing reached the object earlier. The chain of comparisons below also
    // catches a missing message: if WM_CREATE never came, its index is -1 and 0 < -1 fails.
    EXPECT_EQ(ncCreate, 0);
    EXPECT_LT(ncCreate, create);
    EXPECT_LT(create, activateApp);
    EXPECT_LT(activateApp, w.IndexOf(WM_ACTIVATE));
    // The static procedure finds the object through the window's user data. The cast is to
    // CBaseWnd*, the type stored there, before the comparison with the derived object.
    EXPECT_EQ((CBaseWnd*)GetWindowLongPtrW(w.GetHwnd(), GWLP_USERDATA), &w);
}

TEST(BaseWnd, AfterDestroyMessagesForTheOldHandleNoLongerReachTheObject)
{
    CTestWnd w;
    ASSERT_TRUE(w.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
    HWND old = w.GetHwnd();
    // Drops the creation messages, so whatever is recorded from here on comes from destruction or
    // later.
    w.m_Seen.clear();
    EXPECT_TRUE(w.Destroy());
    EXPECT_EQ(w.GetHwnd(), nullptr);
    EXPECT_FALSE(w.Saw(WM_DESTROY)) << "DestroyWindow's own WM_DESTROY must not reach the object";
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(PostMessageA(old, WM_USER, 0, 0));
    // Tries the sent route as well as the posted one, then pumps in case anything was still queued
    // for the old handle.
    SendMessageW(old, WM_USER, 0, 0);
    Pump();
    EXPECT_TRUE(w.m_Seen.empty());
    EXPECT_FALSE(w.Destroy());
}

TEST(BaseWnd, PostedDestroyReachesWindowProcAndKeepsTheWindow)
{
    CTestWnd w;
    ASSERT_TRUE(w.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
    w.m_Seen.clear();
    // A posted WM_DESTROY is just a message. Only DestroyWindow tears the window down, so the
    // object sees it and the handle stays valid.
    ASSERT_TRUE(PostMessageA(w.GetHwnd(), WM_DESTROY, 0, 0));
    Pump();
    EXPECT_TRUE(w.Saw(WM_DESTROY));
    EXPECT_TRUE(IsWindow(w.GetHwnd()));
}

TEST(BaseWnd, TheDestructorDestroysALiveWindow)
{
    HWND h;
    {
        // The inner scope ends the object's life while the handle copied to h outlives it for the
        // check.
        CTestWnd w;
        ASSERT_TRUE(w.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
        h = w.GetHwnd();
    }
    EXPECT_FALSE(IsWindow(h));
}

TEST(BaseWnd, ShowMoveAndClientSize)
{
    CTestWnd w;
    ASSERT_TRUE(
        w.CreateW(0, u"EngineTestWnd", kWindowedStyle & ~WS_VISIBLE, 0, 0, 1024, 768, nullptr, 0, nullptr));
    EXPECT_FALSE(IsWindowVisible(w.GetHwnd()));
    w.Show(true);
    EXPECT_TRUE(IsWindowVisible(w.GetHwnd()));
    int cw, ch;
    w.GetClientSize(cw, ch);
    // Move takes the outer size. The frame takes 1024 - cw of the width, so an outer width of 1024
    // + (1024 - cw) leaves a client of 1024. With cw = 1018, for example, the frame is 6 and the
    // width passed is 1030.
    w.Move(10, 20, 2 * 1024 - cw, 2 * 768 - ch);
    w.GetClientSize(cw, ch);
    EXPECT_EQ(cw, 1024);
    EXPECT_EQ(ch, 768);
    w.Show(false);
    EXPECT_FALSE(IsWindowVisible(w.GetHwnd()));
}

TEST(BaseWnd, NarrowCreationWorksTheSameWay)
{
    CTestWnd w;
    ASSERT_TRUE(w.CreateA(0, "EngineTestWndA", kWindowedStyle, 0, 0, 1024, 768, nullptr, 3, nullptr));
    EXPECT_FALSE(w.IsUnicode());
    EXPECT_EQ(w.GetId(), 3u);
    EXPECT_TRUE(w.Saw(WM_CREATE));
}

TEST(BaseWnd, UnknownClassFailsWithALogLine)
{
    LogCapture log;
    // No class of this name is registered, so creation must return false and log exactly one line.
    CBaseChildTextWnd child;
    EXPECT_FALSE(child.CreateW(0, u"NoSuchChildClass", 0, 0, 0, 10, 10, nullptr, 1, nullptr));
    EXPECT_EQ(log.Count("CBaseWnd::CreateW: failed to create window"), 1);
}

// Leaves everything to the default procedure, which is what stores the window text.
LRESULT ChildProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

TEST(BaseWnd, ChildTextWindowIsVisibleInsideItsParentAndKeepsItsText)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = module;
    wc.lpszClassName = u"EngineChildText";
    RegisterClassExW(&wc);
    CTestWnd parent;
    ASSERT_TRUE(parent.CreateW(0, u"EngineTestWnd", kWindowedStyle, 0, 0, 1024, 768, nullptr, 0, nullptr));
    CBaseChildTextWnd child;
    // An arbitrary non-null value: the test only checks that the same handle comes back from
    // WM_GETFONT.
    HFONT font = (HFONT)(uintptr_t)0x1234;
    // The style passed is 0, yet the window must end up visible and a child, so CBaseChildTextWnd
    // has to add those bits itself.
    ASSERT_TRUE(child.CreateW(0, u"EngineChildText", 0, 5, 5, 200, 20, parent.GetHwnd(), 42, font));
    EXPECT_EQ(child.GetId(), 42u);
    EXPECT_TRUE(IsWindowVisible(child.GetHwnd()));
    EXPECT_NE(GetWindowLongPtrW(child.GetHwnd(), GWL_STYLE) & LONG_PTR(WS_CHILD), 0);
    EXPECT_EQ((HFONT)SendMessageW(child.GetHwnd(), WM_GETFONT, 0, 0), font);
    child.SetTextW(u"Hello");
    // Room for three characters and the terminator: "Hello" is cut to "Hel" and the returned
    // length, 3, leaves out the terminator.
    WCHAR buf[4];
    EXPECT_EQ(child.GetTextW(buf, 4), 3);
    EXPECT_EQ(std::u16string(buf), u"Hel");
    HWND childHandle = child.GetHwnd();
    parent.Destroy();
    EXPECT_FALSE(IsWindow(childHandle)) << "children go with their parent";
}

class CursorTableTest : public ::testing::Test
{
protected:
    // The cursor table and the current cursor are shared by the whole program. The explicit
    // SetCursor is needed because a selected system cursor survives DestroyCursors and would leak
    // into the next test.
    void TearDown() override
    {
        DestroyCursors();
        SetCursor(nullptr);
    }
};

TEST_F(CursorTableTest, StartUpTableSelectsEachCursor)
{
    const uint32_t resources[] = {201};
    const uint32_t system[] = {32512, 32651, 32649, 32650};
    ASSERT_TRUE(LoadResourceCursors(resources, 1));
    ASSERT_TRUE(AddSystemCursors(system, 4));
    EXPECT_TRUE(SelectCursor(201));
    HCURSOR transparent = GetCursor();
    EXPECT_NE(transparent, nullptr);
    for (uint32_t id : system)
    {
        EXPECT_TRUE(SelectCursor(id)) << id;
        // System cursors are shared, so loading one again gives the same handle and can be
        // compared directly.
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(id))) << id;
    }
    EXPECT_TRUE(SelectCursor(201));
    EXPECT_EQ(GetCursor(), transparent);
}

TEST_F(CursorTableTest, UnknownIdIsRefusedAndLeavesTheCursorAlone)
{
    const uint32_t system[] = {32512};
    ASSERT_TRUE(AddSystemCursors(system, 1));
    ASSERT_TRUE(SelectCursor(32512));
    HCURSOR before = GetCursor();
    // 32649 is a real system cursor but was not added to the table, while 7 is no known cursor;
    // both are refused alike.
    EXPECT_FALSE(SelectCursor(32649));
    EXPECT_FALSE(SelectCursor(7));
    EXPECT_EQ(GetCursor(), before);
}

TEST_F(CursorTableTest, AFailedLoadReportsFalseAndThatIdCannotBeSelected)
{
    LogCapture log;
    // The good id comes before the bad one: the call as a whole reports false, but 201 stays
    // loaded and selectable.
    const uint32_t resources[] = {201, 999};
    EXPECT_FALSE(LoadResourceCursors(resources, 2));
    EXPECT_EQ(log.Count("LoadResourceCursors: failed to load cursor 999"), 1);
    EXPECT_FALSE(SelectCursor(999));
    EXPECT_TRUE(SelectCursor(201));
    const uint32_t system[] = {12345};
    EXPECT_FALSE(AddSystemCursors(system, 1));
    EXPECT_FALSE(SelectCursor(12345));
}

TEST_F(CursorTableTest, DestroyCursorsDestroysOnlyWhatItLoaded)
{
    const uint32_t resources[] = {201};
    const uint32_t system[] = {32512};
    ASSERT_TRUE(LoadResourceCursors(resources, 1));
    ASSERT_TRUE(AddSystemCursors(system, 1));
    HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    SelectCursor(32512);
    DestroyCursors();
    EXPECT_EQ(GetCursor(), arrow) << "the shared system cursor survives";
    EXPECT_FALSE(SelectCursor(32512)) << "the table is empty";
    // The table can be filled again after being emptied. This time the current cursor is one the
    // table owns, so destroying it must also clear the selection.
    ASSERT_TRUE(LoadResourceCursors(resources, 1));
    SelectCursor(201);
    DestroyCursors();
    EXPECT_EQ(GetCursor(), nullptr) << "the destroyed transparent cursor is no longer current";
}
} // namespace
