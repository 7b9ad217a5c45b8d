// Location 19 and its rodeo: the rules on their pinned outcomes, the state machine driven by
// injected animation events and pushed input, and the scene played headless on the demo data.
#include "engine/ecore/cmatrix4.h"
#include "game/locations/cvp3lock19_minigame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Lock19;

// The prompt clock from t0 in steps of dt: the steps at which each kind of step fires.
struct ClockRun
{
    int light = -1, timeout = -1, end = -1, next = -1;
};
ClockRun RunClock(float t0, float dt, int steps)
{
    ClockRun r;
    float t = t0;
    for (int i = 0; i < steps; ++i)
    {
        t -= dt;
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
    const ClockRun r = RunClock(PROMPT_HIT, 0.04f, 10);
    EXPECT_EQ(r.timeout, -1) << "a hit is never missed";
    EXPECT_EQ(r.light, -1);
    // -1.09, then -1.13: the praise two frames (about 0.05 s of prompt time) after the hit.
    EXPECT_EQ(r.end, 1);
}

TEST(Lock19Rules, EachCrossingFiresOnceAndOnlyInTheStepThatPassesIt)
{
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
    float angle = 0.0f, left = 1.0f;
    Turn(angle, left, 0.1f);
    EXPECT_NEAR(angle, 0.1 * M_PI, 1e-6);
    EXPECT_NEAR(left, 1.0 - 0.1 * M_PI, 1e-6);
    for (int i = 0; i < 3; ++i)
        Turn(angle, left, 0.1f);
    EXPECT_NEAR(angle, 1.0, 1e-6) << "the last step takes only what was left";
    EXPECT_EQ(left, 0.0f);
    Turn(angle, left, 0.1f);
    EXPECT_NEAR(angle, 1.0, 1e-6);
}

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
            const double t = double(a) + M_PI, c = std::cos(t), s = std::sin(t);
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
} // namespace
