// The game cursor (modes, overlay fade, system cursors, misclick penalty) and the hint effect,
// on their sheets in a running game.
#include "engine/ecore/cursors.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csprite.h"
#include "game/cgamecursor.h"
#include "game/chinteffect.h"
#include "game/cvp3ininventoryitem.h"
#include "engine/graphics/cframesholder.h"
#include "support/gamefixture.h"

#include <cmath>
#include <memory>

namespace
{
class CursorHintTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
        ASSERT_TRUE(Start());
        Pass();
    }
    void TearDown() override
    {
        m_pCursor.reset();
        m_pHint.reset();
        GameTest::TearDown();
    }
    static uint8_t Alpha(const CSprite* s) { return uint8_t(s->GetColor().value >> 24); }
    static POINT CursorPos()
    {
        POINT p = {0, 0};
        GetCursorPos(&p);
        return p;
    }
    // The drawing calls of one Render inside a scene.
    template <class F> static int Draws(F render)
    {
        TestD3DCallLogEnable(true);
        TestD3DCallLogTake();
        CRenderDevice::BeginScene();
        render();
        CRenderDevice::EndScene();
        int n = 0;
        for (const std::string& line : TestD3DCallLogTake())
            n += line.rfind("DrawPrimitiveUP", 0) == 0;
        TestD3DCallLogEnable(false);
        return n;
    }

    std::unique_ptr<CGameCursor> m_pCursor;
    std::unique_ptr<CHintEffect> m_pHint;
};

TEST_F(CursorHintTest, OneSecondIntoAHintTheRingsStandAsTheirTracksSay)
{
    m_pHint.reset(new CHintEffect());
    m_pHint->Show(CVec2(300.0f, 200.0f), nullptr);
    m_pHint->Update(1.0f);
    const double pi = 3.14159265358979;
    const double r = 5.5 * pi / 3.0;  // a third of the 5.5 pi turn
    const double s = 1.0 - 0.4 * 0.2; // 1 at 0.8 s, 0.6 at 1.8 s
    struct Expect
    {
        int sprite;
        uint8_t alpha;
        double rotation, scale;
    };
    const Expect expect[] = {
        {0, 191, r, s},        // 75 % of 255, truncated
        {1, 0, -r, 1.5 * s},   // not yet visible
        {2, 255, -r, 2.1 * s}, // fully visible
    };
    for (const Expect& e : expect)
    {
        SCOPED_TRACE(e.sprite);
        const CSprite* sprite = m_pHint->GetSprite(e.sprite);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(Alpha(sprite), e.alpha);
        EXPECT_NEAR(sprite->GetRotation(), e.rotation, 1e-4);
        EXPECT_NEAR(sprite->GetScale().x, e.scale, 1e-4);
        EXPECT_EQ(sprite->GetPosition().x, 300.0f);
        EXPECT_EQ(sprite->GetHotPoint().x, 32.0f); // centred on its 64-pixel frame
    }
    // Without a second point the marker is neither posed nor drawn.
    EXPECT_EQ(Alpha(m_pHint->GetSprite(3)), 0);
    EXPECT_EQ(m_pHint->GetSprite(3)->GetRotation(), 0.0f);
    EXPECT_EQ(Draws([&] { m_pHint->Render(); }), 2); // A and C; B is invisible

    // With one it is, at the other point.
    m_pHint->Show(CVec2(300.0f, 200.0f), std::make_unique<CVec2>(700.0f, 100.0f).get());
    m_pHint->Update(1.0f);
    EXPECT_EQ(Alpha(m_pHint->GetSprite(3)), 255);
    EXPECT_NEAR(m_pHint->GetSprite(3)->GetRotation(), 2.0 * r / 3.0, 1e-4);
    EXPECT_EQ(m_pHint->GetSprite(3)->GetPosition().x, 700.0f);
    EXPECT_EQ(Draws([&] { m_pHint->Render(); }), 3);

    // Three seconds after the start it is over.
    m_pHint->Update(2.1f);
    EXPECT_FALSE(m_pHint->IsRunning());
    EXPECT_EQ(Draws([&] { m_pHint->Render(); }), 0);
}

TEST_F(CursorHintTest, ModesPlayTheirAnimationOnceAndTheOverlayFades)
{
    m_pCursor.reset(new CGameCursor());
    CSprite* overlay = m_pCursor->GetOverlaySprite();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(m_pCursor->GetPointerSprite()->GetHotPoint().x, 2.0f);
    EXPECT_EQ(overlay->GetHotPoint().x, -24.0f);
    EXPECT_EQ(overlay->GetHotPoint().y, -23.0f);

    m_pCursor->SetMode(CGameCursor::MODE_COGWHEEL);
    m_pCursor->Update(0.1f);
    ASSERT_NE(overlay->GetAnimation(), nullptr);
    EXPECT_STREQ(overlay->GetAnimation()->name, "cogwheel_rot");
    EXPECT_EQ(Alpha(overlay), 127);                 // half of the 0.2 s fade
    m_pCursor->SetMode(CGameCursor::MODE_COGWHEEL); // the same mode: no restart
    m_pCursor->Update(0.1f);
    EXPECT_NEAR(overlay->GetAnimationTime(), 0.2f, 1e-5f);
    EXPECT_EQ(Alpha(overlay), 255);

    // Back to normal: the overlay fades out over 0.2 s.
    m_pCursor->SetMode(CGameCursor::MODE_NORMAL);
    m_pCursor->Update(0.1f);
    EXPECT_EQ(Alpha(overlay), 127);
    m_pCursor->Update(0.15f);
    EXPECT_EQ(Alpha(overlay), 0);

    struct Case
    {
        uint32_t mode;
        const char* animation;
    };
    for (const Case& c : {Case{CGameCursor::MODE_QUESTION, "question"}, Case{CGameCursor::MODE_WAIT, "wait"}})
    {
        m_pCursor->SetMode(c.mode);
        m_pCursor->Update(0.05f);
        EXPECT_STREQ(overlay->GetAnimation()->name, c.animation);
    }
    // Switching to system cursors applies the mode again: its animation starts over.
    m_pCursor->Update(0.5f);
    m_pCursor->SetUseWindowsCursor(true);
    m_pCursor->Update(0.01f);
    EXPECT_NEAR(overlay->GetAnimationTime(), 0.01f, 1e-5f);
}

TEST_F(CursorHintTest, SystemCursorsFollowTheModeAndTheDrawnCursorHidesThePointer)
{
    m_pCursor.reset(new CGameCursor());
    SelectCursor(CGameCursor::TRANSPARENT_CURSOR);
    const HCURSOR transparent = GetCursor();
    struct Case
    {
        uint32_t mode;
        uint32_t system;
    };
    const Case cases[] = {{0, 32512}, {1, 32651}, {2, 32649}, {3, 32650}}; // arrow, help, hand, app starting
    m_pCursor->SetUseWindowsCursor(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m_pCursor->SetMode(c.mode);
        Draws([&] { m_pCursor->Render(); });
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(c.system)));
    }
    // Hidden (the mouse left the window): no pointer at all.
    m_pCursor->Visible() = 0;
    EXPECT_EQ(Draws([&] { m_pCursor->Render(); }), 0);
    EXPECT_EQ(GetCursor(), transparent);

    // The drawn cursor: the pointer, and the overlay once faded in; the system pointer hidden.
    m_pCursor->Visible() = 1;
    m_pCursor->SetUseWindowsCursor(false);
    m_pCursor->SetMode(CGameCursor::MODE_NORMAL);
    SelectCursor(32512);
    EXPECT_EQ(Draws([&] { m_pCursor->Render(); }), 1);
    EXPECT_EQ(GetCursor(), transparent);
    m_pCursor->SetMode(CGameCursor::MODE_COGWHEEL);
    m_pCursor->Update(0.2f);
    EXPECT_EQ(Draws([&] { m_pCursor->Render(); }), 2);

    // A carried item is drawn with them and keeps its slot position.
    CFramesHolder* sheet = CFramesHolder::Create("hint");
    ASSERT_NE(sheet, nullptr);
    auto item = std::make_unique<CVP3InInventoryItem>(nullptr, sheet, 0, true, true, false, 1);
    delete sheet;
    item->SetPosition(CVec2(201.0f, 733.0f));
    m_pCursor->SetPosition(CVec2(400.0f, 300.0f));
    m_pCursor->SetItem(item.get());
    EXPECT_EQ(Draws([&] { m_pCursor->Render(); }), 3);
    EXPECT_EQ(item->GetPosition().x, 201.0f);
    EXPECT_EQ(item->GetPosition().y, 733.0f);
    m_pCursor->SetItem(nullptr);
}

TEST_F(CursorHintTest, ThePenaltyCirclesThePointerAroundWherePlayerHoldsItForThreeSeconds)
{
    m_pCursor.reset(new CGameCursor());
    SetCursorPos(500, 400);
    m_pCursor->StartPenalty();
    // The start counts the pointer as already moved by the offset at 3 s.
    CVec2 held(500.0f - CGameCursor::ShakeOffset(3.0f).x, 400.0f - CGameCursor::ShakeOffset(3.0f).y);
    float t = 3.0f;
    for (int step = 0; step < 70; ++step)
    {
        if (step == 30)
        {
            // The player moves the mouse meanwhile: the circle goes with it.
            POINT p = CursorPos();
            SetCursorPos(p.x + 100, p.y - 50);
            held = CVec2(held.x + 100.0f, held.y - 50.0f);
        }
        m_pCursor->Update(0.04f);
        t -= 0.04f;
        const CVec2 o = CGameCursor::ShakeOffset(t);
        POINT p = CursorPos();
        EXPECT_NEAR(p.x, held.x + o.x, 1.0) << step;
        EXPECT_NEAR(p.y, held.y + o.y, 1.0) << step;
        const float radius = std::hypot(float(p.x) - held.x, float(p.y) - held.y);
        EXPECT_NEAR(radius, 45.0f, 1.5f) << step;
    }
    // After 3 s it stays where the player leaves it.
    for (int i = 0; i < 10; ++i)
        m_pCursor->Update(0.04f);
    EXPECT_FALSE(m_pCursor->IsPenaltyRunning());
    POINT end = CursorPos();
    SetCursorPos(200, 100);
    m_pCursor->Update(0.04f);
    EXPECT_EQ(CursorPos().x, 200);
    EXPECT_EQ(CursorPos().y, 100);
    (void)end;

    // While the game is in the background, the pointer is left alone.
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_FOCUS_LOST);
    GamePumpMessages();
    m_pCursor->StartPenalty();
    m_pCursor->Update(0.04f);
    EXPECT_EQ(CursorPos().x, 200);
}
} // namespace
