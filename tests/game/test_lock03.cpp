// Location 03 and its water-hose mini-game: the fires' rules, the aim and the hose, the spray
// with its mouse lock (only the movement steers, also where the pointer cannot be warped), and
// the scene played headless on the demo data, won and skipped.
#include "engine/ecore/cmouse.h"
#include "game/locations/cvp3lock03.h"
#include "game/locations/minigameutil.h"
#include "support/solvers.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace Lock03;

TEST(Lock03Rules, FiresGrowBackSlowlyOnceOutAndAreNotClamped)
{
    const struct
    {
        float strength, after;
    } cases[] = {{1.0f, 1.0f}, {1.2f, 1.2f}, {0.5f, 0.5f + 0.04f}, {0.0f, 0.005f}, {-0.3f, -0.3f + 0.005f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Regrow(c.strength, 1.0f), c.after) << c.strength;
    const float s[FIRE_COUNT] = {0.6f, -0.5f, 0.3f};
    EXPECT_FLOAT_EQ(Average(s), 0.3f) << "a fire below 0 counts as 0";
    const float out[FIRE_COUNT] = {0.0f, -0.1f, -2.0f};
    EXPECT_EQ(Average(out), 0.0f);
}

TEST(Lock03Rules, ADropCountsOnTheFireWhoseRectangleHoldsItsProjectedPoint)
{
    auto at = [](float x, float y) { return CVec2(x / HIT_SCALE.x, y / HIT_SCALE.y); };
    const CVec2 drops[] = {at(454, 76),  at(521, 162), at(500, 100),    at(74, 68),
                           at(258, 430), at(300, 300), at(453.5f, 100), at(230, 431)};
    uint32_t hits[FIRE_COUNT];
    CountHits(drops, uint32_t(std::size(drops)), hits);
    EXPECT_EQ(hits[0], 3u) << "both corners are inside";
    EXPECT_EQ(hits[1], 1u);
    EXPECT_EQ(hits[2], 1u);
}

TEST(Lock03Rules, TheAimFollowsTheMovementWithInertiaInsideItsBounds)
{
    Aim aim = {CVec2(500.0f, 300.0f), CVec2(0.0f, 0.0f)};
    MoveAim(aim, 20.0f, 10.0f, true, 0.04f);
    // The movement, plus the speed it gives (20 / 0.04 x 0.01 and 10 / 0.04 x 0.0005) for one step.
    EXPECT_FLOAT_EQ(aim.velocity.x, 5.0f * (1.0f - 0.02f));
    EXPECT_FLOAT_EQ(aim.velocity.y, 0.125f * (1.0f - 0.02f));
    EXPECT_FLOAT_EQ(aim.point.x, 520.0f + 5.0f * 0.04f);
    EXPECT_FLOAT_EQ(aim.point.y, 310.0f + 0.125f * 0.04f);
    // Not spraying, the mouse does nothing; the speed runs out.
    Aim idle = {CVec2(500.0f, 300.0f), CVec2(10.0f, 0.0f)};
    MoveAim(idle, 50.0f, 50.0f, false, 0.1f);
    EXPECT_FLOAT_EQ(idle.point.x, 501.0f);
    EXPECT_FLOAT_EQ(idle.point.y, 300.0f);
    EXPECT_FLOAT_EQ(idle.velocity.x, 9.5f);
    // A frame shorter than a millisecond moves the aim but gives no speed.
    Aim quick = {CVec2(500.0f, 300.0f), CVec2(0.0f, 0.0f)};
    MoveAim(quick, 7.0f, 0.0f, true, 0.0005f);
    EXPECT_FLOAT_EQ(quick.point.x, 507.0f);
    EXPECT_EQ(quick.velocity.x, 0.0f);
    // The bounds: 50 beyond each side, 100 above the top, 350 above the bottom.
    Aim far = {CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f)};
    MoveAim(far, -500.0f, -500.0f, true, 0.0f);
    EXPECT_EQ(far.point.x, -50.0f);
    EXPECT_EQ(far.point.y, -100.0f);
    MoveAim(far, 5000.0f, 5000.0f, true, 0.0f);
    EXPECT_EQ(far.point.x, 1074.0f);
    EXPECT_EQ(far.point.y, 418.0f);
}

TEST(Lock03Rules, TheHosePointsAtTheAimedPointWithUprightAxes)
{
    CMatrix4 hose;
    hose.SetIdentity();
    hose.m[12] = HOSE_AT.x, hose.m[13] = HOSE_AT.y, hose.m[14] = HOSE_AT.z;
    const CVec3 aimed(1.0f, 1.5f, 2.0f);
    AimHose(hose, aimed);
    CVec3 forward = aimed - HOSE_AT;
    forward.Normalize();
    const CVec3 row0(hose.m[0], hose.m[1], hose.m[2]), row1(hose.m[4], hose.m[5], hose.m[6]),
        row2(hose.m[8], hose.m[9], hose.m[10]);
    EXPECT_NEAR(row2.x, forward.x, 1e-6f);
    EXPECT_NEAR(row2.y, forward.y, 1e-6f);
    EXPECT_NEAR(row2.z, forward.z, 1e-6f);
    EXPECT_NEAR(row0.y, 0.0f, 1e-6f) << "the side axis lies level";
    EXPECT_NEAR(row0.Dot(row2), 0.0f, 1e-6f);
    EXPECT_NEAR(row1.Dot(row2), 0.0f, 1e-6f);
    EXPECT_NEAR(row1.Dot(row0), 0.0f, 1e-6f);
    EXPECT_GT(row1.y, 0.0f) << "the up axis points up";
    EXPECT_EQ(hose.m[12], HOSE_AT.x) << "the nozzle stays where it is";
}

TEST(Lock03Rules, TheGaugeAndItsFlash)
{
    EXPECT_FLOAT_EQ(GaugeFraction(1.0f), 0.02f);
    EXPECT_FLOAT_EQ(GaugeFraction(0.0f), 0.95f);
    EXPECT_FLOAT_EQ(FlashFraction(0.25f), 0.75f);
    EXPECT_EQ(FlashColor(FLASH_TIME), 0xFFFFFFFFu);
    EXPECT_EQ(FlashColor(0.0f), 0u);
}

#ifdef VP3_DEMO_DIR
class Lock03Play : public SolverPlayTest
{
protected:
    void TearDown() override
    {
        TestPointerWarpClear();
        ScenePlayTest::TearDown();
    }
    static CVP3Lock03& Scene() { return *static_cast<CVP3Lock03*>(CGameApp::GetScene(2)); }
    static CVP3Lock03_MiniGame& Game() { return Scene().GetLock03MiniGame(); }

    void EnterMiniGame()
    {
        ASSERT_TRUE(EnterMiniGameOf("loc03", "function loc03_MiniGameWater(on) WATER = (WATER or '') .. "
                                             "tostring(on) .. ',' end"));
        Step();
    }
};

TEST_F(Lock03Play, PlaysFromItsStartToTheNextSceneSteeringByRelativeMotion)
{
    // As on a display that cannot warp the pointer: the lock reports relative motion.
    TestSetPointerWarp(false);
    ASSERT_TRUE(EnterScene("loc03"));
    if (!CanPlayTo("loc05"))
        GTEST_SKIP() << "the game cannot reach loc05 yet";
    EXPECT_TRUE(PlayTo("loc05", [this] { SolveLoc03(); }));
    EXPECT_TRUE(LeftFor("loc03", "loc05", true));
    EXPECT_FALSE(TestPointerRelative()) << "the pointer is free again";
}

TEST_F(Lock03Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc03"));
    if (!CanPlayTo("loc05"))
        GTEST_SKIP() << "the game cannot reach loc05 yet";
    EXPECT_TRUE(PlayTo(
        "loc05", [this] { SolveLoc03(); }, true));
    EXPECT_TRUE(LeftFor("loc03", "loc05", false));
}

TEST_F(Lock03Play, TheSprayLocksTheMouseAndOnlyItsMovementSteers)
{
    TestSetPointerWarp(false);
    EnterMiniGame();
    CVP3Lock03_MiniGame& g = Game();
    EXPECT_FALSE(g.GetWater().IsActive());
    PressHere();
    Step();
    EXPECT_TRUE(g.GetWater().IsActive());
    EXPECT_TRUE(TestPointerRelative()) << "the pointer is held";
    EXPECT_EQ(CGameApp::GetCursor()->Visible(), 0) << "the cursor is hidden while spraying";
    Step(5);
    const CVec2 before = g.GetAimPoint(), speed = g.GetAimVelocity();
    MoveBy(20, 0); // the movement reaches the mouse at this pass's end, the aim in the next
    Step();
    // One step of 0.04 s: the movement, what is left of the earlier speed, the speed it adds.
    const float v = (speed.x * 0.98f + 20.0f / 0.04f * 0.01f);
    EXPECT_NEAR(g.GetAimPoint().x - before.x, 20.0f + speed.x * 0.04f + v * 0.04f, 0.05f);
    // Let go: the water stops, the pointer is free and the cursor shows again.
    ReleaseHere();
    Step();
    EXPECT_FALSE(g.GetWater().IsActive());
    EXPECT_FALSE(TestPointerRelative());
    EXPECT_EQ(CGameApp::GetCursor()->Visible(), 1);
    EXPECT_EQ(Eval("WATER"), "true,false,") << "one event each way";
}

TEST_F(Lock03Play, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    for (const char* event : {"loc03_MiniGameWater", "onMiniGameWin", "loc03_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        ResetSolvers();
        EXPECT_TRUE(SwitchesInside(
            "loc03", event, [this] { SolveLoc03(); }, "loc01"));
        EXPECT_FALSE(TestPointerRelative());
        Stop();
    }
}
#endif
} // namespace
