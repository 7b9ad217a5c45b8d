// Location 21 and its scarecrow shooting: the rules on their pinned outcomes, the scarecrows and
// the shooting driven by injected animation events and pushed input, and the scene played
// headless on the demo data.
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/crandom.h"
#include "game/locations/cvp3lock21_minigame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Lock21;

TEST(Lock21Rules, TheFirstAreaThatHoldsThePointDecidesBordersIncluded)
{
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
    const CVec2 none = ControlPoint(CVec2(500.0f, 500.0f), position, CVec2(0.0f, 0.0f));
    EXPECT_EQ(none.x, 0.0f) << "a control without size aims at its corner";
    EXPECT_EQ(none.y, 0.0f);
}

TEST(Lock21Rules, TheAimPointLiesMostlyAlongTheRay)
{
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
        const CVec3* rows[4] = {&c.x, &c.y, &c.z, &at};
        for (int r = 0; r < 4; ++r)
        {
            EXPECT_NEAR(m.m[4 * r + 0], rows[r]->x, 1e-2) << "row " << r;
            EXPECT_NEAR(m.m[4 * r + 1], rows[r]->y, 1e-2) << "row " << r;
            EXPECT_NEAR(m.m[4 * r + 2], rows[r]->z, 1e-2) << "row " << r;
            EXPECT_EQ(m.m[4 * r + 3], r == 3 ? 1.0f : 0.0f);
        }
    }
}

TEST(Lock21Rules, TheBarFillsWithEveryHitAndFlashes)
{
    EXPECT_FLOAT_EQ(BarFraction(20), 0.02f);
    EXPECT_FLOAT_EQ(BarFraction(10), 0.485f);
    EXPECT_FLOAT_EQ(BarFraction(0), 0.95f);
    EXPECT_EQ(FlashColor(HIT_FLASH), 0xFFFFFFFFu);
    EXPECT_EQ(FlashColor(HIT_FLASH / 2.0f), 0x7F7F7F7Fu);
    EXPECT_EQ(FlashColor(-0.04f), 0u);
}

TEST(Lock21Rules, TheCursorHidesOnlyOverThePlayAreaWhileShooting)
{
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
    for (uint32_t s : seen)
        EXPECT_GT(s, 50u) << "every scarecrow rises";
}
} // namespace
