// Location 07 and its rat-swatting mini-game: the rules on their pinned outcomes, and the scene
// played headless on the demo data, won and skipped.
#include "game/locations/cvp3lock07.h"
#include "support/solvers.h"

#include <cmath>

namespace
{
using namespace Lock07;

TEST(Lock07Rules, TheTwentiethShockWinsBySinglePrecisionRounding)
{
    // The steps are subtracted one by one because the result rests on the rounding each of them
    // leaves. A single multiplication, another step or double precision could move the win by a
    // shock.
    float remaining = 1.0f;
    for (int i = 0; i < 19; ++i)
        remaining -= SHOCK_STEP;
    EXPECT_GT(remaining, 0.0f) << "19 shocks must not win";
    remaining -= SHOCK_STEP;
    EXPECT_LT(remaining, 0.0f) << "the 20th shock must drop below 0, not land on it";
}

TEST(Lock07Rules, RatsComeOutOnlyWhileFewAreOutAndProgressRemains)
{
    // Repeats the subtraction as above, so the values carry the same rounding as the real
    // progress.
    auto after = [](int shocks)
    {
        float r = 1.0f;
        for (int i = 0; i < shocks; ++i)
            r -= SHOCK_STEP;
        return r;
    };
    // At most three rats are out at once, and no more than the shocks still needed. After 18
    // shocks two are left, so a rat may join one that is out but not two; after 19 it may come
    // only when none is out.
    struct Case
    {
        bool won;
        uint32_t busy;
        int shocks;
        bool may;
    } cases[] = {
        {false, 0, 0, true},  {false, 2, 0, true},   {false, 3, 0, false}, {true, 0, 0, false},
        {false, 1, 18, true}, {false, 2, 18, false}, {false, 0, 19, true}, {false, 1, 19, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayAppear(c.won, c.busy, after(c.shocks)), c.may)
            << "won " << c.won << ", " << c.busy << " out, " << c.shocks << " shocks";
}

TEST(Lock07Rules, TheSwatterReachesAboutTwentyTwoPixels)
{
    // Takes the squared distance over 625, which is 25 pixels squared, and stops at 1. 21.6
    // squared is 466.56, giving 0.7465, below the limit of 0.75; 21.7 squared is 470.89, giving
    // 0.7534, above it.
    EXPECT_EQ(Nearness(0.0f), 0.0f);
    EXPECT_EQ(Nearness(625.0f), 1.0f);
    EXPECT_EQ(Nearness(10000.0f), 1.0f);
    // Shocks happen below 0.75: 21.6 pixels does, 21.7 does not.
    EXPECT_LT(Nearness(21.6f * 21.6f), SHOCK_T);
    EXPECT_GE(Nearness(21.7f * 21.7f), SHOCK_T);
}

TEST(Lock07Rules, TheNearestRatOutIsTheTargetAndTheLowerHoleWinsATie)
{
    const CVec2 origin(191.0f, 81.0f);
    bool out[HOLE_COUNT] = {};
    float d = 0.0f;
    // With no rat out the result is -1 and the distance is set to a huge value, not left at 0,
    // which would read as a direct hit.
    EXPECT_EQ(NearestRat(origin, out, origin, d), -1);
    EXPECT_GT(d, 1e30f);
    out[3] = out[2] = true;
    // Holes 2 (566, 366) and 3 (566, 196) lie 170 apart on x = 566: the midpoint ties.
    EXPECT_EQ(NearestRat(origin, out, origin + CVec2(566.0f, 281.0f), d), 2);
    // The distance comes back squared, the form Nearness takes.
    EXPECT_FLOAT_EQ(d, 85.0f * 85.0f);
    EXPECT_EQ(NearestRat(origin, out, origin + CVec2(566.0f, 200.0f), d), 3);
    out[3] = false;
    // The search has no reach of its own: with hole 3 empty it picks hole 2 from 166 pixels away,
    // and Nearness has to rule the shock out.
    EXPECT_EQ(NearestRat(origin, out, origin + CVec2(566.0f, 200.0f), d), 2);
}

TEST(Lock07Rules, MarkerGaugeAndFlash)
{
    // The marker goes from red on the rat to yellow out of reach. Halfway the green is 127.5, cut
    // to 7F.
    EXPECT_EQ(MarkerColor(0.0f), 0xFFFF0000u);
    EXPECT_EQ(MarkerColor(1.0f), 0xFFFFFF00u);
    EXPECT_EQ(MarkerColor(0.5f), 0xFFFF7F00u);
    EXPECT_FLOAT_EQ(GaugeFraction(1.0f), 0.02f);
    EXPECT_FLOAT_EQ(GaugeFraction(0.0f), 0.98f);
    EXPECT_FLOAT_EQ(FlashFraction(0.0f), 0.95f);
    EXPECT_EQ(FlashColor(FLASH_TIME), 0xFFFFFFFFu);
    // All four channels fade together, alpha included, and a timer already below 0 gives 0 instead
    // of wrapping round.
    EXPECT_EQ(FlashColor(FLASH_TIME / 2.0f), 0x7F7F7F7Fu);
    EXPECT_EQ(FlashColor(-0.1f), 0u);
}

#ifdef VP3_DEMO_DIR
class Lock07Play : public SolverPlayTest
{
protected:
    static CVP3Lock07_MiniGame& Game()
    {
        return static_cast<CVP3Lock07*>(CGameApp::GetScene(4))->GetLock07MiniGame();
    }
};

TEST_F(Lock07Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc07"));
    if (!CanPlayTo("com02"))
        GTEST_SKIP() << "the game cannot reach com02 yet";
    EXPECT_TRUE(PlayTo("com02", [this] { SolveLoc07(); }));
    EXPECT_TRUE(LeftFor("loc07", "com02", true));
}

TEST_F(Lock07Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc07"));
    if (!CanPlayTo("com02"))
        GTEST_SKIP() << "the game cannot reach com02 yet";
    EXPECT_TRUE(PlayTo(
        "com02", [this] { SolveLoc07(); }, true));
    EXPECT_TRUE(LeftFor("loc07", "com02", false));
}
TEST_F(Lock07Play, OnlyASwingCloseToARatThatIsOutShocksIt)
{
    ASSERT_TRUE(EnterScene("loc07"));
    DismissDialogs();
    // The handlers are replaced before the mini-game starts, so the list holds its events from the
    // first one on.
    Lua("EV = {} function loc07_MiniGameRatShock() EV[#EV + 1] = 'shock' end "
        "function loc07_MiniGameMuhoboikaAction() EV[#EV + 1] = 'swing' end");
    Lua("StartMiniGame()");
    CVP3Lock07_MiniGame& g = Game();
    int hole = -1;
    // Waits up to 500 steps for a rat that is fully out, since the swatter can only shock one in
    // that state. Both loops stop at the first hole found, and a hole may have no rat at all.
    for (int i = 0; i < 500 && hole < 0; ++i)
    {
        Step();
        for (uint32_t h = 0; h < HOLE_COUNT && hole < 0; ++h)
            if (g.GetRat(h) && g.GetRat(h)->GetState() == CRat::STATE_OUT)
                hole = int(h);
    }
    ASSERT_GE(hole, 0) << "no rat came out";
    const CVec2 hit = CVP3Lock07_MiniGame::GetOrigin() + HIT_POINTS[hole];
    // 25 pixels away: a swing, the marker yellow, nothing shocked.
    MoveTo(hit + CVec2(0.0f, 25.0f));
    // 25 pixels squared is 625, so the nearness is exactly 1 and the marker fully yellow.
    EXPECT_EQ(g.GetSwatter()->GetMarker()->GetColor().value, 0xFFFFFF00u);
    PressHere();
    ReleaseHere();
    EXPECT_EQ(Eval("table.concat(EV, ',')"), "swing");
    EXPECT_EQ(g.GetRemaining(), 1.0f);
    EXPECT_EQ(g.GetRat(uint32_t(hole))->GetState(), uint32_t(CRat::STATE_OUT));
    // On the hit point: shocked, the gauge flashes.
    MoveTo(hit);
    EXPECT_EQ(g.GetSwatter()->GetMarker()->GetColor().value, 0xFFFF0000u);
    PressHere();
    // Checked before the button is released, because the press alone must deliver the shock.
    EXPECT_EQ(g.GetRat(uint32_t(hole))->GetState(), uint32_t(CRat::STATE_SHOCKED));
    EXPECT_FLOAT_EQ(g.GetRemaining(), 1.0f - SHOCK_STEP);
    EXPECT_GT(g.GetFlashTimer(), 0.0f);
    ReleaseHere();
    // A swing at the rat already shocked only swings.
    PressHere();
    ReleaseHere();
    // A swing is reported before the shock it causes. The last press adds only a swing: the rat
    // has left the out state and is no longer a target, so the progress stays one step down.
    EXPECT_EQ(Eval("table.concat(EV, ',')"), "swing,swing,shock,swing");
    EXPECT_FLOAT_EQ(g.GetRemaining(), 1.0f - SHOCK_STEP);
}

// Each event the mini-game raises (and the win and finish events around it) switching the scene
// leaves nothing of the host in use.
TEST_F(Lock07Play, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    // The last two events come only after a win, so the solver has to play the whole mini-game to
    // reach them.
    for (const char* event : {"loc07_MiniGameRatAction", "loc07_MiniGameMuhoboikaAction",
                              "loc07_MiniGameRatShock", "onMiniGameWin", "loc07_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        EXPECT_TRUE(SwitchesInside("loc07", event, [this] { SolveLoc07(); }));
        Stop();
    }
}
#endif
} // namespace
