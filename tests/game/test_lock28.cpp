// Location 28 and its key order in the game on the demo data: the presses and their judging, the
// lamps, the hover and the spinner, and the scene played headless to the next one, won and skipped.
#include "game/coverlaysprite.h"
#include "game/locations/cvp3lock28.h"
#include "support/solvers.h"

namespace
{
#ifdef VP3_DEMO_DIR
using namespace Lock29;

class Lock28Play : public SolverPlayTest
{
protected:
    static CVP3Lock29_MiniGame& Game()
    {
        return static_cast<CVP3Lock28*>(CGameApp::GetScene(21))->GetLock29MiniGame();
    }

    void EnterKeys()
    {
        ASSERT_TRUE(EnterMiniGameOf("loc28", "EV = {} function loc28_MiniGameKeyRotate(right) EV[#EV + 1] = "
                                             "tostring(right) end"));
        Step();
    }
    static std::string Events() { return Eval("table.concat(EV, ' ')"); }
    static uint32_t Offset(uint32_t key) { return Game().GetKey(key)->GetFrameIndex(); }
};

TEST_F(Lock28Play, AWrongOrderIsUndoneHalfASecondAfterTheLastPress)
{
    EnterKeys();
    for (uint32_t i = 0; i < KEYS; ++i)
        EXPECT_EQ(Game().GetLamp(i)->GetEffect(), uint32_t(COverlaySprite::EFFECT_APPEAR));

    // Right, then wrong at the second place, then a key that would fit the second place: false
    // from the first wrong key on. The right key's lamp goes out, the wrong ones blink.
    ClickAt(KeyCentre(0));
    ClickAt(KeyCentre(1));
    ClickAt(KeyCentre(3));
    EXPECT_EQ(Events(), "true false false");
    EXPECT_EQ(PressCount(Game().GetPresses()), 3u);
    EXPECT_EQ(Game().GetLamp(0)->GetEffect(), uint32_t(COverlaySprite::EFFECT_DISAPPEAR));
    EXPECT_EQ(Game().GetLamp(1)->GetEffect(), uint32_t(COverlaySprite::EFFECT_PULSE));
    EXPECT_EQ(Game().GetLamp(3)->GetEffect(), uint32_t(COverlaySprite::EFFECT_PULSE));
    for (uint32_t k : {0u, 1u, 3u})
        EXPECT_EQ(Offset(k), KEY_TURNED);

    // A turned key is not turned again: no event, and the presses stay as they are.
    ClickAt(KeyCentre(1));
    EXPECT_EQ(Events(), "true false false");
    EXPECT_EQ(PressCount(Game().GetPresses()), 3u);

    // 0.5 s after the last press every key turns back and every lamp comes back.
    for (int i = 0; i < 20 && PressCount(Game().GetPresses()) > 0; ++i)
        Step();
    EXPECT_EQ(PressCount(Game().GetPresses()), 0u);
    MoveTo(0, 0);
    for (uint32_t i = 0; i < KEYS; ++i)
    {
        EXPECT_EQ(Offset(i), KEY_NORMAL) << i;
        EXPECT_EQ(Game().GetLamp(i)->GetEffect(), uint32_t(COverlaySprite::EFFECT_APPEAR)) << i;
    }
}

TEST_F(Lock28Play, TheFifthRightKeyWinsHalfASecondLaterAndKeysShowTheCursor)
{
    EnterKeys();
    // A key under the cursor shows its hover look; the others their normal one.
    MoveTo(KeyCentre(2));
    EXPECT_EQ(Offset(2), KEY_HOVER);
    EXPECT_EQ(Offset(0), KEY_NORMAL);
    // The spinner turns once a second over its twenty frames.
    const float phase = Game().GetSpinnerPhase();
    EXPECT_EQ(Game().GetSpinner()->GetFrameIndex(), SpinnerFrame(phase));
    EXPECT_EQ(Game().GetSpinner()->GetScale().x, 2.0f);

    for (uint32_t n = 0; n < KEYS; ++n)
        ClickAt(KeyCentre(uint32_t(REQUIRED_ORDER[n])));
    EXPECT_EQ(Events(), "true true true true true");
    EXPECT_FALSE(Game().IsWon());
    int frames = 0;
    while (!Game().IsWon() && frames < 30)
    {
        Step();
        ++frames;
    }
    EXPECT_TRUE(Game().IsWon());
    // 0.5 s is the thirteenth frame from the press's own; the release took the second.
    EXPECT_EQ(frames, 11);
}

TEST_F(Lock28Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc28"));
    EXPECT_TRUE(PlayTo("loc30", [this] { SolveLoc28(); }));
    EXPECT_TRUE(LeftFor("loc28", "loc30", true));
}

TEST_F(Lock28Play, SkipsTheKeysAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc28"));
    EXPECT_TRUE(PlayTo(
        "loc30", [this] { SolveLoc28(); }, true));
    EXPECT_TRUE(LeftFor("loc28", "loc30", false));
}

TEST_F(Lock28Play, ASceneSwitchInsideEachKeyEventLeavesNothingDangling)
{
    for (const char* event : {"loc28_MiniGameKeyRotate", "onMiniGameWin", "loc28_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        EXPECT_TRUE(SwitchesInside("loc28", event, [this] { SolveLoc28(); }));
        Stop();
    }
}
#endif
} // namespace
