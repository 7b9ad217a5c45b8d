// Location 23 and its bull duel: the rules on their pinned outcomes, the duel driven by injected
// animation events and pushed input, and the scene played headless on the demo data.
#include "game/locations/cvp3lock24_minigame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Lock24;

TEST(Lock24Rules, TheThirdsEndAtTheSinglePrecisionLimits)
{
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
        float p = c.position, v = c.speed;
        MoveMarker(p, v, c.dt);
        EXPECT_FLOAT_EQ(p, c.endPosition) << "from " << c.position;
        EXPECT_EQ(v, c.endSpeed) << "from " << c.position;
    }
}

TEST(Lock24Rules, TheViewShakesLessAsTheShakeRunsOut)
{
    EXPECT_EQ(ShakeOffset(0.0f), 0.0f);
    EXPECT_NEAR(ShakeOffset(0.5f), std::cos(10.0) * 5.0 / 768.0, 1e-7);
    EXPECT_NEAR(ShakeOffset(0.25f), std::cos(5.0) * 5.0 / 768.0 * 0.5, 1e-7);
}

TEST(Lock24Rules, SideKicksStopAtTwoMarksAndTheSeventhCentreKickWins)
{
    uint32_t counters[3] = {};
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
} // namespace
