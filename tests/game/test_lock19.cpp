// Location 19 and its rodeo: the rules on their pinned outcomes, the state machine driven by
// injected animation events and pushed input, and the scene played headless on the demo data.
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmouse.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/locations/cvp3lock19.h"
#include "minigame_fixture.h"
#include "support/solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace Lock19;

// The prompt clock from t0 in steps of dt: the steps at which each kind of step fires.
struct ClockRun
{
    // Each holds the index of the first loop step that fired its kind, or -1 if it never did.
    int light = -1, timeout = -1, end = -1, next = -1;
};
// The clock is lowered before StepPrompt sees it, so the function gets the time after the step and
// works out the time before it as t + dt. Only the first firing of each kind is recorded.
ClockRun RunClock(float t0, float dt, int steps)
{
    ClockRun r;
    float t = t0;
    for (int i = 0; i < steps; ++i)
    {
        t -= dt;
        // Indexed by the value of the PromptStep, so the order here must match the enumerators:
        // none, light, time-out, end, next. The null entry for none is never followed, because the
        // condition below tests for STEP_NONE first.
        int* slot[] = {nullptr, &r.light, &r.timeout, &r.end, &r.next};
        const PromptStep s = StepPrompt(t, dt);
        if (s != STEP_NONE && *slot[s] < 0)
            *slot[s] = i;
    }
    return r;
}

TEST(Lock19Rules, APromptLightsAtZeroTimesOutAtMinusOneAndEndsAtMinusOnePointOne)
{
    // 0.21 s to go at 25 frames a second: after step k the clock shows 0.21 - 0.04 (k + 1).
    const ClockRun r = RunClock(0.21f, 0.04f, 60);
    EXPECT_EQ(r.light, 5);    // -0.03
    EXPECT_EQ(r.timeout, 30); // -1.03
    EXPECT_EQ(r.end, 32);     // -1.11
    EXPECT_EQ(r.next, 52);    // -1.91
}

TEST(Lock19Rules, AHitPutsTheClockPastTheTimeOutAndThePraiseComesAtMinusOnePointOne)
{
    // Ten steps from the hit end at about -1.45, far enough for the praise but short of the next
    // prompt at -1.9.
    const ClockRun r = RunClock(PROMPT_HIT, 0.04f, 10);
    EXPECT_EQ(r.timeout, -1) << "a hit is never missed";
    EXPECT_EQ(r.light, -1);
    // -1.09, then -1.13: the praise two frames (about 0.05 s of prompt time) after the hit.
    EXPECT_EQ(r.end, 1);
}

TEST(Lock19Rules, EachCrossingFiresOnceAndOnlyInTheStepThatPassesIt)
{
    // The time t is the one after the step, so the step covers t + dt down to t. With t = 0 the
    // clock came from 0.04 and lights; with t = -0.04 it came from 0, which had fired already.
    // STEP_NEXT is different: it is also given at -5, long after -1.9 was passed, so a prompt held
    // back can still follow later.
    struct Case
    {
        float t, dt;
        PromptStep step;
    } cases[] = {
        {0.0f, 0.04f, STEP_LIGHT},     {-0.039f, 0.04f, STEP_LIGHT}, {-0.04f, 0.04f, STEP_NONE},
        {0.01f, 0.04f, STEP_NONE},     {-1.0f, 0.04f, STEP_TIMEOUT}, {-0.99f, 0.04f, STEP_NONE},
        {-1.03f, 0.04f, STEP_TIMEOUT}, {-1.1f, 0.04f, STEP_END},     {-1.15f, 0.04f, STEP_NONE},
        {-1.9f, 0.04f, STEP_NEXT},     {-1.89f, 0.04f, STEP_NONE},   {-5.0f, 0.04f, STEP_NEXT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepPrompt(c.t, c.dt), c.step) << "t " << c.t;
}

// The window includes 0, where the button lights, and excludes -1, where the time-out fires, so
// one moment cannot be both a hit and a miss. PROMPT_HIT lies outside it, which keeps a second
// press from hitting the same prompt again.
TEST(Lock19Rules, PressesAreTakenOnlyWhileTheGoodPromptIsBetweenMinusOneAndZero)
{
    struct Case
    {
        bool good;
        float t;
        bool taken;
    } cases[] = {
        {true, 0.0f, true},    {true, -0.5f, true}, {true, -0.999f, true},     {true, -1.0f, false},
        {true, 0.001f, false}, {true, 1.2f, false}, {true, PROMPT_HIT, false}, {false, -0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InPressWindow(c.good, c.t), c.taken) << "good " << c.good << ", t " << c.t;
}

TEST(Lock19Rules, TheTurnRunsAtPiRadiansASecondUntilNothingIsLeft)
{
    // Both values are in radians. A call of 0.1 s takes 0.314 from what is left, so three calls
    // take 0.942 and the fourth only the remaining 0.058.
    float angle = 0.0f, left = 1.0f;
    Turn(angle, left, 0.1f);
    EXPECT_NEAR(angle, 0.1 * M_PI, 1e-6);
    EXPECT_NEAR(left, 1.0 - 0.1 * M_PI, 1e-6);
    for (int i = 0; i < 3; ++i)
        Turn(angle, left, 0.1f);
    EXPECT_NEAR(angle, 1.0, 1e-6) << "the last step takes only what was left";
    EXPECT_EQ(left, 0.0f);
    // A further call with nothing left must not move the angle.
    Turn(angle, left, 0.1f);
    EXPECT_NEAR(angle, 1.0, 1e-6);
}

// The argument is a random number from 0 up to but not including 1, which scales the kick linearly
// from 0.8 to 1.2 times 24 degrees, so from 19.2 to 28.8. The last value tried is the largest
// float below 1.
TEST(Lock19Rules, AKickTurnsTwentyFourDegreesGiveOrTakeAFifth)
{
    const double degree = M_PI / 180.0;
    EXPECT_NEAR(KickTurn(0.0f), 0.8 * 24.0 * degree, 1e-6);
    EXPECT_NEAR(KickTurn(0.5f), 24.0 * degree, 1e-6);
    EXPECT_NEAR(KickTurn(0.99999994f), 1.2 * 24.0 * degree, 1e-6);
}

TEST(Lock19Rules, RiderAndBullTurnAboutTheirSaddleAndStandInFrontOfTheCamera)
{
    // p' = ((p + (-0.7, 0, 0)) turned by a + pi about y) + (-0.157675, 0.150071, -4.80124); the
    // row-vector turn about y by t takes (x, z) to (x cos t + z sin t, z cos t - x sin t).
    for (float a : {0.0f, 0.5f, 2.0f})
        for (const CVec3& p : {CVec3(0, 0, 0), CVec3(1, 2, 3)})
        {
            // The expected point is worked out in double from the formula above, apart from the
            // matrix code. For p = (0, 0, 0) and a = 0 the turn is pi, so x goes from -0.7 to 0.7
            // and ends at 0.542325.
            const double t = double(a) + M_PI, c = std::cos(t), s = std::sin(t);
            // The shift comes before the turn, which makes the ride turn about the saddle; added
            // afterwards, it would only move the whole picture.
            const double x = p.x - 0.7, z = p.z;
            const double ex = x * c + z * s - 0.157675, ey = p.y + 0.150071, ez = -x * s + z * c - 4.80124;
            CMatrix4 m;
            RideTransform(m, a);
            const CVec3 q = m.TransformPoint(p);
            EXPECT_NEAR(q.x, ex, 1e-5) << "angle " << a;
            EXPECT_NEAR(q.y, ey, 1e-5);
            EXPECT_NEAR(q.z, ez, 1e-5);
        }
}

TEST(Lock19Rules, TheGlowFollowsTheHoverOnlyOnALitButton)
{
    // In a step of 0.04 s the glow moves by 0.16, up when hovered and down when not, and is held
    // between 0 and 1. A button that isn't fully opaque loses its glow at once: 0.8 drops to 0 at
    // alpha 0.5 even under the cursor.
    struct Case
    {
        float level, alpha;
        bool hovered;
        float expected;
    } cases[] = {
        {0.0f, 1.0f, true, 0.16f}, {0.9f, 1.0f, true, 1.0f}, {0.5f, 1.0f, false, 0.34f},
        {0.1f, 1.0f, false, 0.0f}, {0.8f, 0.5f, true, 0.0f}, {0.8f, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Glow(c.level, c.alpha, c.hovered, 0.04f), c.expected)
            << "level " << c.level << ", alpha " << c.alpha << ", hovered " << c.hovered;
}

TEST(Lock19Rules, TheHourglassCrossFadesTwoFramesAndTheSecondsRoundHalfAway)
{
    // A frame lasts two seconds. At 27 s the position is 13.5, so frame 13 is shown with its
    // successor at a fade of 0.5; at 20 s it is exactly 10 and the fade is 0.
    struct Case
    {
        float seconds;
        uint32_t shown, frame;
        float fade;
    } cases[] = {
        {30.0f, 0, 15, 0.0f}, // the full glass shows nothing until the first frame
        {29.0f, 1, 14, 0.5f}, // the last frame has no successor
        {27.0f, 2, 13, 0.5f}, {20.0f, 2, 10, 0.0f}, {1.0f, 2, 0, 0.5f}, {0.0f, 2, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        const Hourglass g = HourglassAt(c.seconds);
        EXPECT_EQ(g.shown, c.shown) << c.seconds << " s";
        // With nothing shown, frame and fade have no meaning and are not compared.
        if (g.shown > 0)
        {
            EXPECT_EQ(g.frame, c.frame) << c.seconds << " s";
            EXPECT_FLOAT_EQ(g.fade, c.fade) << c.seconds << " s";
        }
    }
    EXPECT_EQ(ShownSeconds(29.5f), 30u);
    EXPECT_EQ(ShownSeconds(29.49f), 29u);
    EXPECT_EQ(ShownSeconds(0.5f), 1u);
    EXPECT_EQ(ShownSeconds(0.0f), 0u);
}

// ---- The rodeo in its location, its actors' events injected ------------------------------

const AnimationEvent JUMP_END = {AnimationEvent::TYPE_ENDED, "varko_cowboy_loc20_jump.mea", 0};
// Marks the end of the fall that a JUMP_END starts after the third miss; it takes the rodeo from
// riding to thrown.
const AnimationEvent DROPDOWN_END = {AnimationEvent::TYPE_ENDED, "varko_cowboy_loc20_dropdown.mea", 0};

// Runs the rodeo without actors: the tests hand in the animation events that the rider and the
// bull would send, and so decide when a jump or a fall ends.
class RodeoTest : public HostedMiniGameTest
{
protected:
    void SetUp() override
    {
        HostedMiniGameTest::SetUp();
        // Buttons 120 x 60, like every frame of the sheet.
        ASSERT_TRUE(Open("loc19", "loc20", 29, 120, 60));
        // A fixed seed makes the drawn waits, sides and kicks the same on each run.
        CRandom::SetSeed(1234);
    }
    // Static, so that the lambdas without captures passed to PassUntil can reach the game.
    static CVP3Lock19_MiniGame& G() { return Host<CVP3Lock19>().GetLock19MiniGame(); }
    // The sprite's position is its top left corner, so half the size is added to reach the middle.
    static CVec2 Centre(const COverlaySprite* s)
    {
        return CVec2(s->GetPosition().x + s->GetSize().x * 0.5f, s->GetPosition().y + s->GetSize().y * 0.5f);
    }
    // The middle of the button the current prompt asks for. The side is known before the button
    // lights, so tests can place the cursor early.
    static CVec2 ExpectedCentre() { return Centre(G().GetButton(G().IsLeftExpected())); }
    // Starts the ride with a click away from both buttons. The closing Events() empties the log,
    // so MiniGameStart does not turn up in what a test checks later. A failed ASSERT leaves only
    // this helper, not the test that called it.
    void StartSolveLoc19()
    {
        MoveTo(At(320, 40));
        Press();
        Release();
        ASSERT_EQ(G().GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_RIDING));
        Events();
    }
    // Asks the rule function itself, with the game's present values, whether a press would count
    // now.
    bool InWindow() const { return InPressWindow(G().IsPromptGood(), G().GetPromptTime()); }
    // Misses prompts until count are missed; the rider's jump ends whenever the clock waits for it.
    void Miss(uint32_t count)
    {
        while (G().GetMisses() < count)
        {
            // A prompt that is no longer good has just been missed. The clock then has to run down
            // to PROMPT_NEXT before the end of the jump is reported, as that is when the game
            // waits for it.
            ASSERT_TRUE(PassUntil([] { return !G().IsPromptGood(); }));
            ASSERT_TRUE(PassUntil([] { return G().GetPromptTime() <= PROMPT_NEXT; }));
            // The last miss is left without its JUMP_END. After three misses that event throws the
            // rider, so the caller decides when to send it.
            if (G().GetMisses() < count)
            {
                ASSERT_TRUE(G().OnRiderEvent(JUMP_END));
            }
        }
    }
};

TEST_F(RodeoTest, APressStartsTheRideAndTheFirstButtonLightsOneToTwoAndAHalfSecondsLater)
{
    CVP3Lock19_MiniGame& g = G();
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_READY));
    EXPECT_EQ(g.GetRider(), nullptr) << "the fixture has no actors: the test drives their events";
    // One second at 0.04 s a step, in which the skip clock must not move.
    Pass(25);
    EXPECT_EQ(g.GetElapsed(), 0.0f) << "the skip clock waits for the ride";
    MoveTo(At(320, 40));
    Press();
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_RIDING));
    EXPECT_EQ(Events(), "MiniGameStart");
    // The start's own update has run one step of 0.04 s.
    EXPECT_GE(g.GetPromptTime(), 1.0f - 0.04f - 1e-5f);
    EXPECT_LE(g.GetPromptTime(), 2.5f - 0.04f + 1e-5f);
    EXPECT_NEAR(g.GetTimer()->GetSecondsLeft(), 30.0f - 0.04f, 1e-4);
    Release();
    // Both buttons stay dark up to the step that takes the clock to zero or below; the checks
    // after the loop look at that very step.
    while (g.GetPromptTime() > 0.0f)
    {
        EXPECT_EQ(g.GetButton(true)->GetAlpha() + g.GetButton(false)->GetAlpha(), 0.0f);
        Pass();
    }
    EXPECT_EQ(g.GetButton(g.IsLeftExpected())->GetAlpha(), 1.0f);
    EXPECT_EQ(g.GetButton(!g.IsLeftExpected())->GetAlpha(), 0.0f);
    EXPECT_GT(g.GetElapsed(), 0.9f);
}

TEST_F(RodeoTest, OnlyPressesInsideTheWindowAreSwallowedAndOnlyTheLitButtonHits)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    // Both positions are read before the prompt lights, as its side is already drawn by then.
    const CVec2 lit = ExpectedCentre(), unlit = Centre(g.GetButton(!g.IsLeftExpected()));
    MoveTo(lit);
    EXPECT_FALSE(Takes(G())) << "a press before the button lights stays for others";
    ASSERT_TRUE(PassUntil([] { return G().GetPromptTime() <= 0.0f; }));
    MoveTo(unlit);
    EXPECT_TRUE(Takes(G())) << "the unlit button swallows the press";
    MoveTo(At(320, 40));
    EXPECT_TRUE(Takes(G())) << "a press beside both buttons is swallowed";
    // Wrong presses are swallowed silently: they raise no event, cost no miss and leave the prompt
    // open for the right one.
    EXPECT_EQ(Events(), "");
    EXPECT_TRUE(g.IsPromptGood());
    MoveTo(lit);
    ASSERT_TRUE(InWindow());
    EXPECT_TRUE(Takes(G()));
    EXPECT_EQ(Events(), "MiniGamePressButton");
    EXPECT_FALSE(Takes(G())) << "after the hit the window is shut";
}

TEST_F(RodeoTest, AHitIsPraisedAtMinusOnePointOneAndNeverCountedAsAMiss)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    MoveTo(ExpectedCentre());
    ASSERT_TRUE(PassUntil([this] { return InWindow(); }));
    Press();
    EXPECT_EQ(Events(), "MiniGamePressButton");
    // The press runs an update of its own, so the clock is already one step past PROMPT_HIT.
    EXPECT_NEAR(g.GetPromptTime(), PROMPT_HIT - 0.04f, 1e-4);
    Release();
    ASSERT_TRUE(PassUntil([] { return G().GetBanner()->GetTime() > 0.0f; }, 1.0f));
    // Frames 0 to 2 of the banner are the praises and frame 3 is the miss notice.
    EXPECT_LT(g.GetBanner()->GetSprite()->GetFrameIndex(), 3u) << "a praise";
    EXPECT_NE(g.GetBanner()->GetSprite()->GetFrameIndex(), 0u) << "the first praise differs from the last, 0";
    EXPECT_LE(g.GetPromptTime(), PROMPT_END);
    EXPECT_GT(g.GetPromptTime(), PROMPT_END - 0.04f);
    // The clock only rises when a new prompt is set, so reaching zero or more proves that the hit
    // prompt ended and the next one began.
    ASSERT_TRUE(PassUntil([] { return G().GetPromptTime() >= 0.0f; }));
    EXPECT_EQ(g.GetMisses(), 0u);
    EXPECT_EQ(Events(), "") << "no time-out after a hit";
}

TEST_F(RodeoTest, AMissIsCountedOnceAndTheNextPromptWaitsForTheJumpToEnd)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    ASSERT_TRUE(PassUntil([] { return G().GetMisses() == 1; }));
    EXPECT_EQ(Events(), "MiniGameTimeOut");
    EXPECT_FALSE(g.IsPromptGood());
    EXPECT_EQ(g.GetBanner()->GetSprite()->GetFrameIndex(), 3u) << "the miss notice";
    // Runs well past the moment the next prompt would be due; the clock just keeps falling while
    // the miss stands.
    RunFor(3.0f);
    EXPECT_LT(g.GetPromptTime(), -3.0f) << "no new prompt while the missed one is not forgiven";
    EXPECT_EQ(g.GetMisses(), 1u);
    EXPECT_EQ(Events(), "");
    ASSERT_TRUE(g.OnRiderEvent(JUMP_END));
    EXPECT_TRUE(g.IsPromptGood());
    // The event only forgives the miss. The new waiting time is set by the next update, which
    // finds the clock below PROMPT_NEXT.
    Pass();
    EXPECT_GE(g.GetPromptTime(), 0.0f);
    EXPECT_LT(g.GetPromptTime(), PROMPT_SPREAD);
}

TEST_F(RodeoTest, TheBullsKicksTurnTheRideAtPiRadiansASecond)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    // A tag of value 0 in the kick animation is what turns the ride; the size of the turn is drawn
    // at this moment.
    ASSERT_TRUE(g.OnBullEvent({AnimationEvent::TYPE_TAG, "bull_loc20_kick.mea", 0}));
    EXPECT_EQ(Events(), "MiniGameBullAction");
    const float turn = g.GetTurnLeft();
    EXPECT_GE(turn, 0.8f * KICK_TURN);
    EXPECT_LT(turn, 1.2f * KICK_TURN);
    ASSERT_TRUE(g.OnBullEvent({AnimationEvent::TYPE_TAG, "bull_loc20_kick.mea", 1}));
    EXPECT_EQ(g.GetTurnLeft(), turn) << "only tags of value 0 turn";
    EXPECT_EQ(Events(), "");
    Pass(2);
    // Two steps turn 0.25 radians, less than the smallest kick of 0.335, so part of the turn must
    // still be left. The largest, 0.503, is used up within the ten steps that follow.
    EXPECT_NEAR(g.GetTurnAngle(), 2.0 * 0.04 * M_PI, 1e-5);
    EXPECT_NEAR(g.GetTurnAngle() + g.GetTurnLeft(), turn, 1e-5);
    Pass(10);
    EXPECT_NEAR(g.GetTurnAngle(), turn, 1e-5);
    EXPECT_EQ(g.GetTurnLeft(), 0.0f);
}

TEST_F(RodeoTest, ThreeMissesThrowTheRiderAndTheClosedCurtainBringsTheRideBack)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    // Stops with the third miss unforgiven, so the next JUMP_END throws the rider instead of going
    // on to a new prompt.
    Miss(3);
    Events();
    ASSERT_TRUE(g.OnRiderEvent(JUMP_END));
    EXPECT_EQ(Events(), "MiniGameBullFinalKick");
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_RIDING)) << "falling, still riding";
    ASSERT_TRUE(g.OnRiderEvent(DROPDOWN_END));
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_THROWN));
    EXPECT_EQ(g.GetCurtain()->GetEffect(), uint32_t(COverlaySprite::EFFECT_APPEAR));
    const float elapsed = g.GetElapsed();
    // The curtain's appear effect over 1 s runs 2.001 s.
    RunFor(1.96f);
    // 1.96 s is just short of the curtain's 2.001 s; the two further steps make it 2.04 s and
    // bring the ready state back with misses and angle cleared.
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_THROWN));
    EXPECT_GT(g.GetElapsed(), elapsed + 1.9f) << "the skip clock runs while thrown";
    Pass(2);
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock19_MiniGame::STATE_READY));
    EXPECT_EQ(g.GetMisses(), 0u);
    EXPECT_EQ(g.GetTurnAngle(), 0.0f);
}

TEST_F(RodeoTest, ThirtySecondsInTheSaddleWinEvenWhileTheRiderFalls)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    Miss(3);
    // Starts the fall but never reports its end, so the state stays riding and the thirty seconds
    // go on counting.
    ASSERT_TRUE(g.OnRiderEvent(JUMP_END));
    EXPECT_FALSE(g.IsWon());
    Events();
    ASSERT_TRUE(PassUntil([] { return G().IsWon(); }, 31.0f));
    EXPECT_EQ(Events(), "onMiniGameWin");
    EXPECT_EQ(g.GetTimer()->GetSecondsLeft(), 0.0f);
    // Kept to show that later updates move neither the prompt clock nor the ride.
    const float t = g.GetPromptTime(), angle = g.GetTurnAngle();
    Pass(10);
    EXPECT_EQ(g.GetPromptTime(), t) << "the prompts stop";
    EXPECT_EQ(g.GetTurnAngle(), angle);
    EXPECT_EQ(g.GetMisses(), 3u);
    EXPECT_EQ(Events(), "") << "a stopped clock passes no point again";
    Press();
    Release();
    EXPECT_TRUE(g.IsFinished()) << "the click on the win screen ends the rodeo";
}

// Once won, the prompt clock stands: a press inside its window is the win screen's.
TEST_F(RodeoTest, AWinInsideThePressWindowLeavesThePressToTheWinScreen)
{
    StartSolveLoc19();
    CVP3Lock19_MiniGame& g = G();
    MoveTo(ExpectedCentre());
    ASSERT_TRUE(PassUntil([this] { return InWindow(); }));
    // Won by a direct call while a hit is still possible by the clock, so only the win can explain
    // why the press raises no event.
    ASSERT_TRUE(g.Win());
    Events();
    Press();
    // The press only arms the win screen; the release over it finishes the game.
    EXPECT_TRUE(g.IsArmed());
    EXPECT_EQ(Events(), "") << "no hit once won";
    Release();
    EXPECT_TRUE(g.IsFinished());
}

#ifdef VP3_DEMO_DIR
// ---- The scene played on the demo data ---------------------------------------------------

class Lock19Play : public SolverPlayTest
{
protected:
    // The cast is unchecked, so scene index 14 has to be location 19.
    static CVP3Lock19_MiniGame& Game()
    {
        return static_cast<CVP3Lock19*>(CGameApp::GetScene(14))->GetLock19MiniGame();
    }

    // Starts rides and lets every prompt pass, so the ride is never won.
    void Idle()
    {
        // Clicks only to start a ride. With no further input the prompts time out until the third
        // miss throws the rider, and the ready state comes round again.
        if (Game().GetState() == CVP3Lock19_MiniGame::STATE_READY)
            ClickAt(CVec2(512.0f, 200.0f));
    }
    // Idles until the skip button unlocks, then presses it while riding.
    void IdleThenSkip()
    {
        CVP3Lock19_MiniGame& g = Game();
        CImageBtnCtrl* skip = g.GetSkipButton();
        // The button may not exist yet, and in the ready state the player goes on to Idle, which
        // starts another ride first.
        if (skip && g.GetElapsed() >= CVP3MiniGame::SKIP_TIME &&
            g.GetState() != CVP3Lock19_MiniGame::STATE_READY)
            ClickAt(Centre(*skip));
        else
            Idle();
    }
};

TEST_F(Lock19Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc19"));
    EXPECT_TRUE(PlayTo("loc21", [this] { SolveLoc19(); }));
    EXPECT_TRUE(LeftFor("loc19", "loc21", true));
}

// The skip clock runs only while riding or thrown: the player rides and falls until it unlocks.
TEST_F(Lock19Play, SkipsTheRodeoAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc19"));
    EXPECT_TRUE(PlayTo("loc21", [this] { IdleThenSkip(); }));
    EXPECT_TRUE(LeftFor("loc19", "loc21", false));
}

TEST_F(Lock19Play, ASceneSwitchInsideEachRodeoEventLeavesNothingDangling)
{
    // The solver hits its prompts, so the time-out and the final kick come up only with the idle
    // player. The flag win picks which of the two drives the scene.
    struct Case
    {
        const char* event;
        bool win;
    } cases[] = {
        {"loc19_MiniGameStart", true},          {"loc19_MiniGamePressButton", true},
        {"loc19_MiniGameBullAction", true},     {"loc19_MiniGameTimeOut", false},
        {"loc19_MiniGameBullFinalKick", false}, {"onMiniGameWin", true},
        {"loc19_OnMiniGameFinish", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        if (c.win)
            EXPECT_TRUE(SwitchesInside("loc19", c.event, [this] { SolveLoc19(); }));
        else
            EXPECT_TRUE(SwitchesInside("loc19", c.event, [this] { Idle(); }));
        Stop();
    }
}
#endif
} // namespace
