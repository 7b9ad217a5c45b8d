// Keyboard and mouse queues: what a frame sees, what its end applies, overflow, capture, lock.
#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmouse.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "support/logcapture.h"

#include <gtest/gtest.h>

namespace
{
// CKeyboard is driven through static calls, so its queues and held keys outlive a test. Each test
// therefore begins by emptying them, and can then count queue slots from zero.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CKeyboard::Flush();
        // GetChar returns 0 once no characters are left, so the loop stops there. Leftover
        // characters would shift the typing-order test.
        while (CKeyboard::GetChar() != 0)
        {
        }
    }
};

TEST_F(KeyboardTest, KeyPressedAndReleasedWithinAFrameIsSeenThenEndsNotHeld)
{
    CKeyboard::OnKeyDown('A');
    CKeyboard::OnKeyUp('A');
    // IsKeyPressed still reports the press although its release is already queued, so a tap
    // shorter than one frame is not lost to code that polls once per frame.
    EXPECT_TRUE(CKeyboard::IsKeyPressed('A'));
    EXPECT_TRUE(CKeyboard::HasEvent('A' | CKeyboard::RELEASE_BIT));
    EXPECT_FALSE(CKeyboard::IsKeyPressed('B'));
    CKeyboard::Update();
    // Update applies the queue in order, press then release, so the key ends up not held. It also
    // empties the queue, which is why the release event is gone on the next line.
    EXPECT_FALSE(CKeyboard::IsKeyPressed('A'));
    EXPECT_FALSE(CKeyboard::HasEvent('A' | CKeyboard::RELEASE_BIT));
}

TEST_F(KeyboardTest, The33rdKeyEventOfAFrameIsDroppedAndLogged)
{
    LogCapture log;
    // Codes 0x30 to 0x4F take all 32 places of the frame's queue, and filling it exactly must not
    // log anything yet.
    for (int i = 0; i < 32; ++i)
        CKeyboard::OnKeyDown(uint8_t(0x30 + i));
    EXPECT_EQ(log.Count("buffer overflowed"), 0);
    CKeyboard::OnKeyDown(0x70);
    // Releases share the queue with presses, so this 34th event is dropped as well, with a message
    // naming OnKeyUp.
    CKeyboard::OnKeyUp(0x30);
    EXPECT_FALSE(CKeyboard::IsKeyPressed(0x70));
    EXPECT_FALSE(CKeyboard::HasEvent(0x30 | CKeyboard::RELEASE_BIT));
    // 0x30 + 31 = 0x4F was the 32nd event, the last one accepted. Overflow discards the newcomer
    // and leaves older events alone.
    EXPECT_TRUE(CKeyboard::IsKeyPressed(0x30 + 31));
    EXPECT_EQ(log.Count("CKeyboard::OnKeyDown: buffer overflowed, message ignored"), 1);
    EXPECT_EQ(log.Count("CKeyboard::OnKeyUp: buffer overflowed, message ignored"), 1);
    CKeyboard::Update();
    CKeyboard::OnKeyDown(0x70); // the next frame has room again
    EXPECT_TRUE(CKeyboard::IsKeyPressed(0x70));
}

TEST_F(KeyboardTest, CharactersComeInTypingOrderAcrossFramesAndThe33rdIsDroppedSilently)
{
    EXPECT_EQ(CKeyboard::GetChar(), 0);
    LogCapture log;
    // Characters have a queue of their own that also holds 32. The letters wrap after 'z': i = 31
    // gives 'f', the last one kept, and i = 32 gives 'g', which must be lost.
    for (int i = 0; i < 33; ++i)
        CKeyboard::OnChar(uint16_t(u'a' + (i % 26)));
    // Unlike key events, queued characters survive the end of a frame and leave the queue only
    // when GetChar takes them.
    CKeyboard::Update();
    EXPECT_EQ(log.Count("overflowed"), 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(CKeyboard::GetChar(), uint16_t(u'a' + (i % 26))) << i;
    EXPECT_EQ(CKeyboard::GetChar(), 0);
}

TEST_F(KeyboardTest, ShiftFollowsTheShiftKeyAtTheFrameEndAndTheSysKeysAtOnce)
{
    CKeyboard::OnKeyDown(VK_SHIFT);
    // A queued Shift press does not count yet: IsShift reads the state that Update applies,
    // whereas IsKeyPressed also sees the queue.
    EXPECT_FALSE(CKeyboard::IsShift());
    CKeyboard::Update();
    EXPECT_TRUE(CKeyboard::IsShift());
    CKeyboard::OnKeyUp(VK_SHIFT);
    CKeyboard::Update();
    EXPECT_FALSE(CKeyboard::IsShift());

    // The system-key handlers skip the queue and change the state at once, so no Update is needed
    // from here on. Control goes first to show that only the Shift code affects IsShift.
    CKeyboard::OnSysKeyDown(VK_CONTROL);
    EXPECT_FALSE(CKeyboard::IsShift());
    CKeyboard::OnSysKeyDown(VK_SHIFT);
    EXPECT_TRUE(CKeyboard::IsShift());
    CKeyboard::OnSysKeyUp(VK_SHIFT);
    EXPECT_FALSE(CKeyboard::IsShift());
}

TEST_F(KeyboardTest, FlushForgetsEverythingAndSaysSo)
{
    // Shift is applied by an Update while 'Q' and 'q' stay queued, so the flush has something to
    // clear in the held state, the key queue and the character queue.
    CKeyboard::OnKeyDown(VK_SHIFT);
    CKeyboard::Update();
    CKeyboard::OnKeyDown('Q');
    CKeyboard::OnChar(u'q');
    // Created only now, so that the full list of lines can be compared: one extra message from the
    // flush would fail the test.
    LogCapture log;
    CKeyboard::Flush();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"CKeyboard::Flush: keyboard flushed"});
    EXPECT_FALSE(CKeyboard::IsShift());
    EXPECT_FALSE(CKeyboard::IsKeyPressed('Q'));
    EXPECT_EQ(CKeyboard::GetChar(), 0);
}

LRESULT PlainProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// Capture and client coordinates belong to a window, so every mouse test gets a real one and hands
// it to CMouse. CMouse is static like the keyboard, so TearDown must undo what a test leaves
// behind.
class MouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        HINSTANCE module = GetModuleHandleW(nullptr);
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = module;
        wc.lpszClassName = u"MouseTestWnd";
        WNDCLASSEXW known;
        // A window class stays registered for the whole process and a second registration under
        // the same name fails, so only the first test to run registers it.
        if (!GetClassInfoExW(module, wc.lpszClassName, &known))
        {
            ASSERT_NE(RegisterClassExW(&wc), 0);
        }
        m_hWnd = CreateWindowExW(0, u"MouseTestWnd", u"", 0x94CA0000u, 0, 0, 1024, 768, nullptr, nullptr,
                                 module, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        CMouse::Initialize(m_hWnd);
    }
    void TearDown() override
    {
        // CMouse is flushed and detached while the window still exists. A test may end with a
        // button down, as the consuming test does with button 1, so the capture is released
        // explicitly before the window is destroyed.
        CMouse::Flush();
        CMouse::Initialize(nullptr);
        ReleaseCapture();
        DestroyWindow(m_hWnd);
    }

    void SetClientCursor(int x, int y)
    {
        POINT p = {x, y};
        // SetCursorPos takes screen coordinates, while the tests think in client pixels.
        // ClientCursor makes the reverse conversion, so the window's position and borders drop out
        // of the expected numbers.
        ClientToScreen(m_hWnd, &p);
        SetCursorPos(p.x, p.y);
    }
    POINT ClientCursor()
    {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(m_hWnd, &p);
        return p;
    }

    HWND m_hWnd = nullptr;
};

TEST_F(MouseTest, ClickWithinOneFrameIsQueuedWhileTheButtonIsNotYetHeld)
{
    CMouse::OnButtonDown(0);
    CMouse::OnButtonUp(0);
    // A press is queued as 0x80 plus the button number and a release as the bare number, so button
    // 0 gives 0x80 and 0x00.
    EXPECT_TRUE(CMouse::HasEvent(0x80));
    EXPECT_TRUE(CMouse::HasEvent(0x00));
    // In contrast to IsKeyPressed, IsButtonDown ignores the queue, so a click within one frame
    // shows up only through HasEvent.
    EXPECT_FALSE(CMouse::IsButtonDown(0));
    CMouse::Update();
    EXPECT_FALSE(CMouse::IsButtonDown(0));
    EXPECT_FALSE(CMouse::HasEvent(0x80));
}

TEST_F(MouseTest, ConsumingFromTheMiddleKeepsTheOtherEventsInOrderAndAppliesIt)
{
    CMouse::OnButtonDown(0);
    CMouse::OnButtonDown(1);
    CMouse::OnButtonDown(0);
    CMouse::OnButtonUp(0);
    // The queue holds 0x80, 0x81, 0x80, 0x00. Consuming 0x80 takes out both presses of button 0,
    // leaves 0x81 and 0x00, and marks button 0 as held without waiting for Update.
    CMouse::ConsumeEvent(0x80);
    EXPECT_FALSE(CMouse::HasEvent(0x80));
    EXPECT_TRUE(CMouse::HasEvent(0x81));
    EXPECT_TRUE(CMouse::HasEvent(0x00));
    EXPECT_TRUE(CMouse::IsButtonDown(0)) << "a consumed press reads as held";
    EXPECT_FALSE(CMouse::IsButtonDown(1));
    // What remains is applied in order: 0x81 makes button 1 held, then 0x00 releases button 0.
    CMouse::Update();
    EXPECT_FALSE(CMouse::IsButtonDown(0));
    EXPECT_TRUE(CMouse::IsButtonDown(1));
}

TEST_F(MouseTest, CaptureFollowsTheHeldButtonsAndAStrayReleaseDoesNotDisturbIt)
{
    CMouse::OnButtonUp(1); // pressed outside the window
    // A release with no matching press must neither take the capture nor upset the record of held
    // buttons, or the presses below would go wrong.
    EXPECT_EQ(GetCapture(), nullptr);
    CMouse::OnButtonDown(0);
    EXPECT_EQ(GetCapture(), m_hWnd);
    CMouse::OnButtonDown(1);
    CMouse::OnButtonUp(1);
    // Button 0 is still down, so releasing button 1 keeps the capture. It ends with the last held
    // button, which lets a drag go on outside the window.
    EXPECT_EQ(GetCapture(), m_hWnd);
    CMouse::OnButtonUp(0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, The17thEventIsDroppedAndLoggedAndDroppedReleasesStillEndTheCapture)
{
    LogCapture log;
    // Sixteen presses, alternating between buttons 0 and 1, fill the queue exactly, since no
    // Update runs in between.
    for (int i = 0; i < 16; ++i)
        CMouse::OnButtonDown(uint8_t(i % 2));
    EXPECT_EQ(log.Count("buffer overflowed"), 0);
    CMouse::OnButtonDown(2);
    EXPECT_FALSE(CMouse::HasEvent(0x82));
    EXPECT_EQ(log.Count("CMouse::OnButtonDown: buffer overflowed, message ignored"), 1);
    EXPECT_EQ(GetCapture(), m_hWnd);
    // The queue is still full, so all 16 releases are dropped and logged, yet each one is still
    // counted for the capture. Otherwise the window would hold the mouse forever. The capture ends
    // after buttons 0 and 1 alone, so the dropped press of button 2 never counted as held.
    for (int i = 0; i < 16; ++i)
        CMouse::OnButtonUp(uint8_t(i % 2));
    EXPECT_EQ(log.Count("CMouse::OnButtonUp: buffer overflowed, message ignored"), 16);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, UpdateSamplesTheCursorInClientPixelsWithDeltas)
{
    SetClientCursor(100, 80);
    // This first sample only sets the starting point. The next one gives 130 - 100 = 30 and 60 -
    // 80 = -20, with y growing downwards.
    CMouse::Update();
    SetClientCursor(130, 60);
    CMouse::Update();
    EXPECT_EQ(CMouse::GetX(), 130);
    EXPECT_EQ(CMouse::GetY(), 60);
    EXPECT_EQ(CMouse::GetDeltaX(), 30);
    EXPECT_EQ(CMouse::GetDeltaY(), -20);
}

TEST_F(MouseTest, LockedMouseReportsMovementAsDeltasWhileTheCursorStays)
{
    SetClientCursor(100, 100);
    CMouse::Update();
    CMouse::SetLocked(true);
    for (int frame = 0; frame < 3; ++frame)
    {
        // The same target works in every frame only because Update puts the cursor back at (100,
        // 100) after reading it. Without that, the second frame would report a delta of 0.
        SetClientCursor(110, 95); // the player moves the mouse
        CMouse::Update();
        EXPECT_EQ(CMouse::GetDeltaX(), 10) << frame;
        EXPECT_EQ(CMouse::GetDeltaY(), -5) << frame;
        POINT p = ClientCursor();
        EXPECT_EQ(p.x, 100) << frame;
        EXPECT_EQ(p.y, 100) << frame;
    }
    // Putting the cursor back must not itself count as movement in the next frame.
    CMouse::Update(); // no movement
    EXPECT_EQ(CMouse::GetDeltaX(), 0);
    CMouse::SetLocked(false);
    SetClientCursor(120, 100);
    CMouse::Update();
    // Once unlocked, Update reads the cursor and leaves it where it is.
    EXPECT_EQ(ClientCursor().x, 120);
}

// A display that cannot warp the pointer (the platform gives relative motion instead): the
// lock still counts only the movement, and the pointer stays where it was locked.
TEST_F(MouseTest, WithoutAPointerWarpTheLockCountsRelativeMotionFromWhereItHeld)
{
    // This switch outlives the test, so TestPointerWarpClear at the end has to reset it for the
    // tests that follow.
    TestSetPointerWarp(false);
    SetClientCursor(100, 100);
    CMouse::Update();
    EXPECT_FALSE(TestPointerRelative()) << "only a locked pointer moves by deltas";
    CMouse::SetLocked(true);
    EXPECT_TRUE(TestPointerRelative());
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(TestPushMouseRelativeEvent(m_hWnd, 10, -5));
        MSG m;
        // Relative motion arrives as a window message, so the queue must be pumped before Update
        // can report it as this frame's delta.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&m);
        CMouse::Update();
        EXPECT_EQ(CMouse::GetDeltaX(), 10) << frame;
        EXPECT_EQ(CMouse::GetDeltaY(), -5) << frame;
        POINT p = ClientCursor();
        EXPECT_EQ(p.x, 100) << frame;
        EXPECT_EQ(p.y, 100) << frame;
    }
    CMouse::Update();
    EXPECT_EQ(CMouse::GetDeltaX(), 0);
    CMouse::SetLocked(false);
    EXPECT_FALSE(TestPointerRelative());
    // Locked again so that the flush has a lock to release, this time without a SetLocked(false).
    CMouse::SetLocked(true);
    CMouse::Flush();
    EXPECT_FALSE(TestPointerRelative()) << "a flush lets the pointer go";
    TestPointerWarpClear();
}

TEST_F(MouseTest, FlushEmptiesAndUnlocksAndDeinitializeLeavesTheCursorShownOnce)
{
    CMouse::OnButtonDown(2);
    CMouse::SetLocked(true);
    LogCapture log;
    CMouse::Flush();
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"CMouse::Flush: mouse flushed"});
    EXPECT_FALSE(CMouse::HasEvent(0x82));

    // The display count is shared by later tests, so it is saved here and brought back step by
    // step at the end.
    int start = TestCursorDisplayCount();
    // ShowCursor moves the count by one per call and the cursor is visible from 0 up. Starting at
    // -3 and at 2 makes Deinitialize correct the count in both directions, to exactly 0.
    for (int shown : {-3, 2})
    {
        while (TestCursorDisplayCount() > shown)
            ShowCursor(FALSE);
        while (TestCursorDisplayCount() < shown)
            ShowCursor(TRUE);
        CMouse::Deinitialize();
        EXPECT_EQ(TestCursorDisplayCount(), 0) << shown;
    }
    while (TestCursorDisplayCount() < start)
        ShowCursor(TRUE);
    while (TestCursorDisplayCount() > start)
        ShowCursor(FALSE);
}
} // namespace
