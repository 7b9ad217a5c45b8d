// Location 23 and its bull duel: the rules on their pinned outcomes, the duel driven by injected
// animation events and pushed input, and the scene played headless on the demo data (the plays from
// its start, won and skipped, and the scene switches inside its events stand in the hosts' table of
// test_hostplay.cpp, with what this file adds to them).
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cparticleemitter.h"
#include "game/locations/cvp3lock23.h"
#include "minigame_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace Lock24;

TEST(Lock24Rules, TheThirdsEndAtTheSinglePrecisionLimits)
{
    // The position is compared at its float neighbours: nextafter gives the largest float below a
    // limit, which still lies in the third to the left, while the limit itself already belongs to
    // the third on its right.
    EXPECT_EQ(LEFT_LIMIT, 79.333336f);
    EXPECT_EQ(CENTRE_LIMIT, 158.66667f);
    struct Case
    {
        float position;
        Zone zone;
    } cases[] = {
        {0.0f, ZONE_LEFT},         {std::nextafter(79.333336f, 0.0f), ZONE_LEFT},
        {79.333336f, ZONE_CENTRE}, {std::nextafter(158.66667f, 0.0f), ZONE_CENTRE},
        {158.66667f, ZONE_RIGHT},  {238.0f, ZONE_RIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneAt(c.position), c.zone) << c.position;
}

TEST(Lock24Rules, TheMarkerReflectsAtBothEndsAndStaysOnAnEnd)
{
    struct Case
    {
        float position, speed, dt;
        float endPosition, endSpeed;
    } cases[] = {
        {100.0f, 450.0f, 0.04f, 118.0f, 450.0f},
        {230.0f, 450.0f, 0.04f, 228.0f, -450.0f},
        {10.0f, -450.0f, 0.04f, 8.0f, 450.0f},
        {220.0f, 450.0f, 0.04f, 238.0f, 450.0f}, // lands on the end: no turn
        {18.0f, -450.0f, 0.04f, 0.0f, -450.0f},
        {0.0f, 450.0f, 1.2f, 64.0f, 450.0f}, // 540: back from 238, then from 0
    };
    for (const Case& c : cases)
    {
        // MoveMarker updates both variables in place. From 230, a step of 450 * 0.04 = 18 reaches
        // 248, which is 10 past the end at 238, so the marker lands on 228 with its speed negated.
        // In the last case two turns cancel out and the speed keeps its sign.
        float p = c.position, v = c.speed;
        MoveMarker(p, v, c.dt);
        EXPECT_FLOAT_EQ(p, c.endPosition) << "from " << c.position;
        EXPECT_EQ(v, c.endSpeed) << "from " << c.position;
    }
}

TEST(Lock24Rules, TheViewShakesLessAsTheShakeRunsOut)
{
    EXPECT_EQ(ShakeOffset(0.0f), 0.0f);
    // At 0.5 s left the factor of the remaining time is 1 and the angle is 0.5 * 20 = 10; at 0.25
    // s the angle is 5 and the swing is halved.
    EXPECT_NEAR(ShakeOffset(0.5f), std::cos(10.0) * 5.0 / 768.0, 1e-7);
    EXPECT_NEAR(ShakeOffset(0.25f), std::cos(5.0) * 5.0 / 768.0 * 0.5, 1e-7);
}

TEST(Lock24Rules, SideKicksStopAtTwoMarksAndTheSeventhCentreKickWins)
{
    uint32_t counters[3] = {};
    // Five tries on each side against a limit of two: the surplus kicks must neither count nor
    // win.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FALSE(ScoreKick(counters, ZONE_LEFT));
        EXPECT_FALSE(ScoreKick(counters, ZONE_RIGHT));
    }
    EXPECT_EQ(counters[ZONE_LEFT], 2u);
    EXPECT_EQ(counters[ZONE_RIGHT], 2u);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(ScoreKick(counters, ZONE_CENTRE)) << "centre kick " << i + 1;
    EXPECT_EQ(counters[ZONE_CENTRE], 6u);
    EXPECT_TRUE(ScoreKick(counters, ZONE_CENTRE)) << "the kick that finds six marks wins";
    EXPECT_EQ(counters[ZONE_CENTRE], 6u);
}

// ---- The duel in its location, the bull's events injected --------------------------------

const AnimationEvent KICK_TAG = {AnimationEvent::TYPE_TAG, "bull_loc24_kick_center.mea", 0};
// Same name as the tag, different type: the tag scores the kick, the end lets a kicking duel
// return to waiting.
const AnimationEvent KICK_END = {AnimationEvent::TYPE_ENDED, "bull_loc24_kick_center.mea", 0};

// Runs the duel inside its host location. The tests feed the bull's events to OnBullEvent by hand,
// so scoring does not depend on an animation reaching its tag.
class DuelTest : public HostedMiniGameTest
{
protected:
    void SetUp() override
    {
        HostedMiniGameTest::SetUp();
        ASSERT_TRUE(Open("loc23", "loc24", 14, 40, 30));
        // A fixed seed makes random choices after this point repeat from run to run.
        CRandom::SetSeed(5);
    }
    // Static, so that the captureless lambdas given to PassUntil can reach the duel too.
    static CVP3Lock24_MiniGame& G() { return Host<CVP3Lock23>().GetLock24MiniGame(); }
};

TEST_F(DuelTest, TheMarkerSlidesToAndFroAndAPressKicksIntoItsThird)
{
    CVP3Lock24_MiniGame& g = G();
    EXPECT_EQ(g.GetMarkerPosition(), 0.0f);
    EXPECT_EQ(g.GetMarkerSpeed(), MARKER_SPEED);
    // A pass moves the marker 450 * 0.04 = 18, so 13 passes give 234; the next would reach 252 and
    // is reflected to 224.
    Pass(13);
    EXPECT_NEAR(g.GetMarkerPosition(), 234.0f, 1e-3);
    Pass();
    EXPECT_NEAR(g.GetMarkerPosition(), 2 * 238.0f - 252.0f, 1e-3) << "turned back at the end";
    EXPECT_EQ(g.GetMarkerSpeed(), -MARKER_SPEED);
    EXPECT_GT(g.GetElapsed(), 0.5f) << "the skip clock runs while waiting";
    // Starting again from the left third means the marker next enters the right one moving
    // rightwards, with most of that third still ahead of it.
    ASSERT_TRUE(PassUntil([] { return ZoneAt(G().GetMarkerPosition()) == ZONE_LEFT; }));
    MoveTo(At(320, 300));
    // Looks one pass ahead, at the place the marker would have after another 0.04 s, not at where
    // it stands now.
    ASSERT_TRUE(PassUntil(
        [] { return ZoneAt(G().GetMarkerPosition() + G().GetMarkerSpeed() * 0.04f) == ZONE_RIGHT; }));
    // Reading the events also empties the record, so the next read holds just what the press
    // raised.
    Events();
    Press();
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock24_MiniGame::STATE_KICKING));
    EXPECT_EQ(Events(), "BullAction,right");
    const float at = g.GetMarkerPosition();
    Release();
    Pass(10);
    EXPECT_EQ(g.GetMarkerPosition(), at) << "the marker stands while kicking";
    EXPECT_FALSE(Takes(G())) << "a press while kicking stays for others";
    ASSERT_TRUE(g.OnBullEvent(KICK_TAG));
    EXPECT_EQ(g.GetKicks(ZONE_RIGHT), 1u) << "the tag scores in the same third";
    EXPECT_EQ(g.GetShake(), SHAKE_TIME);
    const CVec3& powder = g.GetPowder()->GetPosition();
    EXPECT_EQ(powder.x, POWDER_POSITIONS[ZONE_RIGHT].x);
    EXPECT_EQ(powder.z, POWDER_POSITIONS[ZONE_RIGHT].z);
    ASSERT_TRUE(g.OnBullEvent(KICK_END));
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock24_MiniGame::STATE_WAITING));
    ASSERT_TRUE(g.OnBullEvent(KICK_END));
    EXPECT_EQ(g.GetState(), uint32_t(CVP3Lock24_MiniGame::STATE_WAITING))
        << "an idle's end plays another idle";
    Pass();
    EXPECT_NE(g.GetMarkerPosition(), at);
}

TEST_F(DuelTest, KicksFillTheirRowsAndTheCentreKickThatFindsSixMarksWins)
{
    CVP3Lock24_MiniGame& g = G();
    // Three kicks on each side overrun the limit of two, then seven go to the centre: six fill the
    // row and the last one wins.
    const Zone kicks[] = {ZONE_LEFT,   ZONE_LEFT,   ZONE_LEFT,   ZONE_RIGHT,  ZONE_RIGHT,
                          ZONE_RIGHT,  ZONE_CENTRE, ZONE_CENTRE, ZONE_CENTRE, ZONE_CENTRE,
                          ZONE_CENTRE, ZONE_CENTRE, ZONE_CENTRE};
    Events();
    for (size_t i = 0; i < std::size(kicks); ++i)
    {
        ASSERT_TRUE(PassUntil([&] { return ZoneAt(G().GetMarkerPosition()) == kicks[i]; }));
        // Checked before every kick, the thirteenth included, so a win that came too early would
        // show here.
        ASSERT_FALSE(g.IsWon()) << "kick " << i;
        // A tag scores in any state, by where the marker stands.
        ASSERT_TRUE(g.OnBullEvent(KICK_TAG));
    }
    EXPECT_EQ(g.GetKicks(ZONE_LEFT), 2u);
    EXPECT_EQ(g.GetKicks(ZONE_RIGHT), 2u);
    EXPECT_EQ(g.GetKicks(ZONE_CENTRE), 6u);
    EXPECT_TRUE(g.IsWon());
    EXPECT_EQ(Events(), "onMiniGameWin");
    Pass();
    // Each row of marks shows its count; the frame offset counts from one mark.
    for (uint32_t z = 0; z < 3; ++z)
    {
        // Sprites 3 to 5 are the rows in zone order. Two marks show frame 1 and six show frame 5.
        const COverlaySprite* marks = g.GetSprite(3 + z);
        EXPECT_EQ(marks->GetFrameIndex(), g.GetKicks(Zone(z)) - 1) << "row " << z;
        EXPECT_EQ(marks->GetAlpha(), 1.0f);
    }
    const float at = g.GetMarkerPosition();
    Pass(5);
    EXPECT_EQ(g.GetMarkerPosition(), at) << "the marker stands after the win";
    ASSERT_TRUE(g.OnBullEvent(KICK_TAG));
    EXPECT_EQ(Events(), "") << "no second win";
}

TEST_F(DuelTest, AKickShakesTheViewWhileTheScaleStaysStill)
{
    CVP3Lock24_MiniGame& g = G();
    CVec2 parent, own;
    // The parent's place is the base: subtracting it from the duel's own leaves the shake offset
    // alone.
    g.GetParent()->GetAbsolutePosition(parent);
    Pass();
    // Taken before the kick, as the resting height that the scale must keep through the whole
    // shake.
    const float scaleY = g.GetSprite(1)->GetPosition().y;
    ASSERT_TRUE(g.OnBullEvent(KICK_TAG));
    // 0.5 s of shaking: 13 passes.
    for (int i = 0; i < 13; ++i)
    {
        Pass();
        g.GetAbsolutePosition(own);
        // Read after the pass, so the expected offset uses the same remaining time as the view
        // just placed.
        const float shake = g.GetShake();
        EXPECT_NEAR(own.y - parent.y, std::cos(shake * 20.0) * 5.0 / 768.0 * shake / 0.5, 1e-6)
            << "pass " << i;
        EXPECT_EQ(own.x, parent.x);
        EXPECT_NEAR(g.GetSprite(1)->GetPosition().y, scaleY, 1e-3) << "pass " << i;
    }
    // Twelve passes use 0.48 s and leave 0.02 s; the thirteenth must stop at exactly zero and not
    // run below it.
    EXPECT_EQ(g.GetShake(), 0.0f);
}
} // namespace
