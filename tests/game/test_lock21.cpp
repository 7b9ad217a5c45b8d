// Location 21 and its scarecrow shooting: the rules on their pinned outcomes, the scarecrows and
// the shooting driven by injected animation events and pushed input, and the scene played
// headless on the demo data.
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/crandom.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/locations/cvp3lock21.h"
#include "minigame_fixture.h"
#include "support/solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace Lock21;

TEST(Lock21Rules, TheFirstAreaThatHoldsThePointDecidesBordersIncluded)
{
    // The index is that of the first area holding the point, or -1 for none. The point (424, 214)
    // is still inside area 0, while half a pixel further right is outside.
    struct Case
    {
        CVec2 point;
        int area;
    } cases[] = {
        {CVec2(378.0f, 141.0f), 0}, {CVec2(424.0f, 214.0f), 0},  {CVec2(424.5f, 214.0f), -1},
        {CVec2(150.0f, 150.0f), 1}, {CVec2(440.0f, 9.0f), 2},    {CVec2(398.0f, 8.9f), -1},
        {CVec2(222.0f, 339.0f), 3}, {CVec2(300.0f, 300.0f), -1}, {CVec2(0.0f, 0.0f), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitArea(c.point), c.area) << c.point.x << ", " << c.point.y;
}

TEST(Lock21Rules, TheAimFollowsTheCursorInsideTheControlClamped)
{
    // The control is given in fractions of the 1024 by 768 screen and the cursor in pixels. A
    // cursor 320.5 pixels into a width of 641 gives 0.5; one at y = 767 would give about 1.5 and
    // is clamped to 1.
    const CVec2 position(191.0f / 1024.0f, 81.0f / 768.0f), size(641.0f / 1024.0f, 458.0f / 768.0f);
    struct Case
    {
        CVec2 cursor, p;
    } cases[] = {
        {CVec2(191.0f, 81.0f), CVec2(0.0f, 0.0f)},
        {CVec2(191.0f + 320.5f, 81.0f + 229.0f), CVec2(0.5f, 0.5f)},
        {CVec2(0.0f, 767.0f), CVec2(0.0f, 1.0f)},
        {CVec2(1000.0f, 10.0f), CVec2(1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const CVec2 p = ControlPoint(c.cursor, position, size);
        EXPECT_NEAR(p.x, c.p.x, 1e-5) << c.cursor.x;
        EXPECT_NEAR(p.y, c.p.y, 1e-5) << c.cursor.y;
    }
    // A size of zero would divide by zero, so the result is fixed at the corner instead.
    const CVec2 none = ControlPoint(CVec2(500.0f, 500.0f), position, CVec2(0.0f, 0.0f));
    EXPECT_EQ(none.x, 0.0f) << "a control without size aims at its corner";
    EXPECT_EQ(none.y, 0.0f);
}

TEST(Lock21Rules, TheAimPointLiesMostlyAlongTheRay)
{
    // The aim mixes 15 % of the target, moved by -0.2 in y and +4 in z, with 85 % of the point
    // along the ray. For z that is 0.15 * -28.7778 + 0.85 * -33, about -32.37.
    const CVec3 target(-2.53838f, 2.24674f, -32.7778f), along(-1.0f, 2.0f, -33.0f);
    const CVec3 aim = AimPoint(target, along);
    EXPECT_NEAR(aim.x, 0.15 * -2.53838 + 0.85 * -1.0, 1e-5);
    EXPECT_NEAR(aim.y, 0.15 * (2.24674 - 0.2) + 0.85 * 2.0, 1e-5);
    EXPECT_NEAR(aim.z, 0.15 * (-32.7778 + 4.0) + 0.85 * -33.0, 1e-4);
}

TEST(Lock21Rules, TheRevolverStandsStillAndPointsItsZAxisAtTheAim)
{
    const CVec3 at(-1.6f, 1.6f, -36.55f);
    struct Case
    {
        CVec3 toward, x, y, z;
    } cases[] = {
        {CVec3(0, 0, 5), CVec3(1, 0, 0), CVec3(0, 1, 0), CVec3(0, 0, 1)},
        {CVec3(5, 0, 0), CVec3(0, 0, -1), CVec3(0, 1, 0), CVec3(1, 0, 0)},
        {CVec3(0, 3, 4), CVec3(1, 0, 0), CVec3(0, 0.8f, -0.6f), CVec3(0, 0.6f, 0.8f)},
    };
    // The axes are normalised through the engine's fast inverse square root: within 1 %.
    for (const Case& c : cases)
    {
        CMatrix4 m;
        RevolverTransform(m, at + c.toward);
        // The matrix is row-major for row vectors: the first three rows are the axes and the
        // fourth is the position. For (0, 3, 4) the length is 5, so the z axis becomes (0, 0.6,
        // 0.8).
        const CVec3* rows[4] = {&c.x, &c.y, &c.z, &at};
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(m.m[4 * r + 0], rows[r]->x, 1e-2) << "row " << r;
            EXPECT_NEAR(m.m[4 * r + 1], rows[r]->y, 1e-2) << "row " << r;
            EXPECT_NEAR(m.m[4 * r + 2], rows[r]->z, 1e-2) << "row " << r;
            // The last column is written as constants, not computed, so it can be compared
            // exactly.
            EXPECT_EQ(m.m[4 * r + 3], r == 3 ? 1.0f : 0.0f);
        }
    }
}

TEST(Lock21Rules, TheBarFillsWithEveryHitAndFlashes)
{
    // The argument is the number of targets left, so the bar grows as it falls: 0.02 + 0.93 * 10 /
    // 20 = 0.485 at half way.
    EXPECT_FLOAT_EQ(BarFraction(20), 0.02f);
    EXPECT_FLOAT_EQ(BarFraction(10), 0.485f);
    EXPECT_FLOAT_EQ(BarFraction(0), 0.95f);
    EXPECT_EQ(FlashColor(HIT_FLASH), 0xFFFFFFFFu);
    // The same level goes into the four bytes of the colour. Half of 255 is 127.5, cut down to
    // 0x7F. A flash that has run below zero gives 0 instead of wrapping round.
    EXPECT_EQ(FlashColor(HIT_FLASH / 2.0f), 0x7F7F7F7Fu);
    EXPECT_EQ(FlashColor(-0.04f), 0u);
}

TEST(Lock21Rules, TheCursorHidesOnlyOverThePlayAreaWhileShooting)
{
    // The cursor is hidden in a single combination: shooting, inside the play area and not over
    // the skip button.
    struct Case
    {
        bool shooting, inside, onSkip, shown;
    } cases[] = {
        {false, true, false, true},
        {true, true, false, false},
        {true, false, false, true},
        {true, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorShown(c.shooting, c.inside, c.onSkip), c.shown) << c.shooting << c.inside << c.onSkip;
}

TEST(Lock21Rules, TheSameScarecrowNeverRisesTwiceInARow)
{
    // The fixed seed makes the counts below repeatable, so their lower bound cannot fail by chance
    // from run to run.
    CRandom::SetSeed(7);
    uint32_t current = 0, seen[SCARECROW_COUNT] = {};
    for (int i = 0; i < 400; ++i)
    {
        const uint32_t next = NextScarecrow(current);
        ASSERT_LT(next, SCARECROW_COUNT);
        ASSERT_NE(next, current);
        ++seen[next];
        current = next;
    }
    // Excluding the current index must not make another one unreachable or rare.
    for (uint32_t s : seen)
        EXPECT_GT(s, 50u) << "every scarecrow rises";
}

// ---- The shooting in its location, the scarecrows' events injected -----------------------

using Scarecrows = CVP3Lock21_MiniGame_Scarecrows;
// The action animation says by its tags when a hit counts: value 0 opens the scarecrow to hits.
const AnimationEvent MAY_HIT = {AnimationEvent::TYPE_TAG, "pugalo01_loc22_action.mea", 0};
// A tag with another value, which must not open the scarecrow to hits.
const AnimationEvent NO_HIT = {AnimationEvent::TYPE_TAG, "pugalo01_loc22_action.mea", 1};
// The end of the animation, which hides the scarecrow and starts the wait for the next.
const AnimationEvent ENDED = {AnimationEvent::TYPE_ENDED, "pugalo01_loc22_action.mea", 0};

class ShootingTest : public HostedMiniGameTest
{
protected:
    void SetUp() override
    {
        HostedMiniGameTest::SetUp();
        ASSERT_TRUE(Open("loc21", "loc22", 6, 48, 48));
        // Fixes the order in which the scarecrows rise, so a failure can be repeated.
        CRandom::SetSeed(99);
    }
    static CVP3Lock21_MiniGame& G() { return Host<CVP3Lock21>().GetLock21MiniGame(); }
    static Scarecrows& S() { return *G().GetScarecrows(); }
    // The click that starts the game is no shot. Events() is called last to empty the log, so that
    // tests see only what happens afterwards.
    void StartShooting()
    {
        MoveTo(At(320, 440));
        Press();
        Release();
        ASSERT_EQ(G().GetState(), uint32_t(CVP3Lock21_MiniGame::STATE_SHOOTING));
        Events();
    }
    // The areas are given in the control's coordinates and At turns them into screen ones. Area i
    // belongs to scarecrow i, which lets the tests aim by index.
    static CVec2 AreaCentre(uint32_t i)
    {
        const CRect& r = HIT_AREAS[i];
        return At((r.min.x + r.max.x) * 0.5f, (r.min.y + r.max.y) * 0.5f);
    }
    // The cursor moves first, because the shot lands where it stands at the press.
    void ShootAt(const CVec2& p)
    {
        MoveTo(p);
        Press();
        Release();
    }
    // The next scarecrow up; its index.
    uint32_t NextUp()
    {
        // If no scarecrow stands up in time the test is marked as failed, but the index is
        // returned all the same.
        EXPECT_TRUE(PassUntil([] { return S().GetState() == Scarecrows::STATE_STANDING; }));
        return S().GetIndex();
    }
};

TEST_F(ShootingTest, ATypedCharacterStartsTheShootingAndTheFirstScarecrowRisesAfterOneAndAHalfSeconds)
{
    EXPECT_FALSE(S().IsActive());
    Type("x");
    EXPECT_EQ(G().GetState(), uint32_t(CVP3Lock21_MiniGame::STATE_SHOOTING));
    EXPECT_EQ(Events(), "MiniGameStart");
    EXPECT_TRUE(S().IsActive());
    RunFor(1.44f);
    EXPECT_EQ(S().GetState(), uint32_t(Scarecrows::STATE_HIDDEN));
    // Two steps of 0.04 s take the 1.44 s to 1.52 s, past the wait of one and a half seconds.
    Pass(2);
    EXPECT_EQ(S().GetState(), uint32_t(Scarecrows::STATE_STANDING));
    EXPECT_NE(S().GetIndex(), 0u) << "the first draw differs from the index 0 it starts from";
    EXPECT_FALSE(S().MayBeHit());
}

TEST_F(ShootingTest, EveryClickShootsButOnlyTheRisenScarecrowHitsWhileItsAnimationAllows)
{
    StartShooting();
    const uint32_t up = NextUp();
    // The remainder wraps the last index round to 0, so this is a valid scarecrow other than the
    // risen one.
    const uint32_t other = (up + 1) % SCARECROW_COUNT;
    // The rows build on each other and must keep their order. The MAY_HIT sent for the third row
    // is still in force for the fifth, which hits without an event of its own, and the sixth needs
    // that hit to find the scarecrow falling.
    struct Case
    {
        const char* what;
        CVec2 point;
        const AnimationEvent* before;
        bool hit;
    } cases[] = {
        {"before its tag", AreaCentre(up), nullptr, false},
        {"after a tag of another value", AreaCentre(up), &NO_HIT, false},
        {"another scarecrow", AreaCentre(other), &MAY_HIT, false},
        {"beside every area", At(600, 440), nullptr, false},
        {"the risen one after its tag", AreaCentre(up), nullptr, true},
        {"the falling one", AreaCentre(up), nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.before)
            S().OnEvent(*c.before);
        // Read anew for each row, so a hit in one row does not disturb the count expected in the
        // next.
        const int32_t left = G().GetTargetsLeft();
        ShootAt(c.point);
        EXPECT_EQ(Events(), "Shot");
        EXPECT_EQ(G().GetTargetsLeft(), left - (c.hit ? 1 : 0));
    }
    EXPECT_EQ(S().GetState(), uint32_t(Scarecrows::STATE_SHOT));
    EXPECT_GT(G().GetHitFlash(), 0.0f) << "the bar still flashes from the hit";
    // Without this event the fall would not be over and no other scarecrow could rise.
    S().OnEvent(ENDED);
    EXPECT_EQ(S().GetState(), uint32_t(Scarecrows::STATE_HIDDEN));
    EXPECT_FLOAT_EQ(S().GetWaitTime(), WAIT);
    EXPECT_NE(NextUp(), up);
    EXPECT_FALSE(S().MayBeHit()) << "a new scarecrow waits for its own tag";
}

TEST_F(ShootingTest, TwentyHitsWinAndTheLastScarecrowFallsButNoneRisesAgain)
{
    StartShooting();
    for (int hit = 0; hit < TARGETS; ++hit)
    {
        const uint32_t up = NextUp();
        S().OnEvent(MAY_HIT);
        ShootAt(AreaCentre(up));
        ASSERT_EQ(G().GetTargetsLeft(), TARGETS - hit - 1);
        // The end of the last fall is held back, so that the check after the win can still see it
        // in progress.
        if (hit + 1 < TARGETS)
            S().OnEvent(ENDED);
    }
    EXPECT_TRUE(G().IsWon());
    // The log was not emptied during the loop and holds more than the win, so it is searched
    // instead of compared.
    EXPECT_NE(Events().find("onMiniGameWin"), std::string::npos);
    EXPECT_EQ(S().GetState(), uint32_t(Scarecrows::STATE_SHOT)) << "the last one plays its fall out";
    S().OnEvent(ENDED);
    // Twice the usual wait, which would be enough for another scarecrow to rise if the game had
    // not been won.
    RunFor(3.0f);
    EXPECT_EQ(S().GetState(), uint32_t(Scarecrows::STATE_HIDDEN));
    // The wait is set so long that it does not run out in play.
    EXPECT_GT(S().GetWaitTime(), 1000.0f);
    MoveTo(At(320, 200));
    Press();
    EXPECT_EQ(Events(), "") << "once won a click is no shot";
    Release();
    EXPECT_TRUE(G().IsFinished());
}

TEST_F(ShootingTest, TheCursorHidesOverThePlayAreaWhileShootingOnly)
{
    // A reference to the cursor's own flag, so each check below reads its present value.
    uint8_t& shown = CGameApp::GetCursor()->Visible();
    MoveTo(At(320, 200));
    EXPECT_EQ(shown, 1) << "before the start";
    StartShooting();
    Pass();
    EXPECT_EQ(shown, 0);
    MoveTo(CVec2(100.0f, 700.0f));
    EXPECT_EQ(shown, 1) << "outside the play area";
    const CImageBtnCtrl* skip = G().GetSkipButton();
    ASSERT_NE(skip, nullptr);
    CVec2 p;
    skip->GetAbsolutePosition(p);
    // The button's position is a fraction of the screen. It is scaled to pixels, and ten more in
    // each direction put the cursor inside the button and not on its corner.
    MoveTo(CVec2(p.x * 1024.0f + 10.0f, p.y * 768.0f + 10.0f));
    EXPECT_EQ(shown, 1) << "over the skip button";
}

#ifdef VP3_DEMO_DIR
// ---- The scene played on the demo data ---------------------------------------------------

class Lock21Play : public SolverPlayTest
{
protected:
    // The cast is unchecked, so scene index 15 has to be location 21.
    static CVP3Lock21_MiniGame& Game()
    {
        return static_cast<CVP3Lock21*>(CGameApp::GetScene(15))->GetLock21MiniGame();
    }
};

TEST_F(Lock21Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc21"));
    EXPECT_TRUE(PlayTo("com06", [this] { SolveLoc21(); }));
    EXPECT_TRUE(LeftFor("loc21", "com06", true));
}

TEST_F(Lock21Play, SkipsTheShootingAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc21"));
    // The skip clock runs only while shooting: the player starts and then waits for the button.
    EXPECT_TRUE(PlayTo("com06",
                       [this]
                       {
                           CImageBtnCtrl* skip = Game().GetSkipButton();
                           // The solver is called only in the ready state, where it starts the
                           // game. Afterwards nothing is shot, so the game cannot be won before
                           // the button unlocks.
                           if (Game().GetState() == CVP3Lock21_MiniGame::STATE_READY)
                               SolveLoc21();
                           else if (skip && Game().GetElapsed() >= CVP3MiniGame::SKIP_TIME)
                               ClickAt(Centre(*skip));
                       }));
    EXPECT_TRUE(LeftFor("loc21", "com06", false));
}

TEST_F(Lock21Play, ASceneSwitchInsideEachShootingEventLeavesNothingDangling)
{
    // The solver's normal winning course raises each of these events, so it can drive the whole
    // list.
    for (const char* event : {"loc21_MiniGameStart", "loc21_Shot", "onMiniGameWin", "loc21_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        EXPECT_TRUE(SwitchesInside("loc21", event, [this] { SolveLoc21(); }));
        Stop();
    }
}
#endif
} // namespace
