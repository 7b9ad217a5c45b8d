/*
 * Checks the float, two-component and cubic interpolators against values worked out by hand or by
 * a plain search. Each test gives an interpolator its keys through SetKeys and then samples
 * GetValue inside, at and beyond the ends. The keys are stored in g_MemManager, so the fixture
 * starts that manager before each test and shuts it down afterwards. Interpolators are locals of
 * the test body, which means they are destroyed while the manager is still running.
 */
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cubic_interpolator.h"
#include "engine/ecore/linear_interpolator.h"
#include "engine/ecore/linear_interpolator_float.h"

#include <gtest/gtest.h>

namespace
{
class Interpolators : public ::testing::Test
{
protected:
    // The pool is 16 MiB. ASSERT stops the test here if it cannot be set up, since SetKeys has
    // nowhere to put its keys without it.
    void SetUp() override { ASSERT_TRUE(g_MemManager.Initialize(16 << 20)); }
    void TearDown() override { g_MemManager.Deinitialize(); }

    // Counting used blocks before and after a step shows whether that step allocated or freed
    // anything, which the last test relies on.
    static uint32_t UsedBlocks()
    {
        uint32_t stats[CMemManager::STAT_COUNT];
        g_MemManager.GetStats(stats);
        return stats[CMemManager::STAT_USED_BLOCKS];
    }
};
} // namespace

TEST_F(Interpolators, LinearExtendsItsEndSegments)
{
    const float times[] = {0.0f, 1.0f};
    const float values[] = {0.0f, 10.0f};
    linear_interpolator_float li;
    li.SetKeys(times, values, 2);
    struct Case
    {
        float t, v;
    };
    // Both keys lie on v = 10 t, and times outside them continue that line instead of being
    // clamped: t = 2 gives 20 and t = -1 gives -10.
    for (const Case& c : {Case{0.5f, 5.0f}, Case{2.0f, 20.0f}, Case{-1.0f, -10.0f}, Case{1.0f, 10.0f}})
        EXPECT_FLOAT_EQ(li.GetValue(c.t), c.v) << c.t;
}

// The bisection must find the same segment as a walk over the keys.
TEST_F(Interpolators, LinearFindsTheSegmentAmongManyKeys)
{
    float times[9], values[9];
    for (int i = 0; i < 9; ++i)
    {
        // Times are the squares 0, 1, 4 up to 64, so a search that assumed even spacing would
        // miss. The values zigzag (0, 10, -2, 30, -4, ...), so a neighbouring segment gives a
        // clearly different result.
        times[i] = float(i * i);
        values[i] = float((i % 2) ? 10 * i : -i);
    }
    linear_interpolator_float li;
    li.SetKeys(times, values, 9);
    // The range starts before the first key and runs past the last one at 64, which covers both
    // extended ends as well as each segment between.
    for (float t = -3.0f; t < 70.0f; t += 0.37f)
    {
        int k = 1;
        // The walk stops at k = 8, the last key, and never goes below k = 1, so times outside the
        // keys use the first or last segment.
        while (k < 8 && times[k] < t)
            ++k;
        const float f = (t - times[k - 1]) / (times[k] - times[k - 1]);
        EXPECT_NEAR(li.GetValue(t), values[k - 1] + (values[k] - values[k - 1]) * f, 1e-3f) << t;
    }
}

TEST_F(Interpolators, FewerThanTwoKeys)
{
    linear_interpolator_float lf;
    linear_interpolator lv;
    cubic_interpolator cu;
    EXPECT_EQ(lf.GetValue(1.0f), 0.0f);
    EXPECT_EQ(cu.GetValue(1.0f), 0.0f);
    EXPECT_EQ(lv.GetEndTime(), 0.0f);
    // The vector version writes to an output argument. With no keys it must leave that untouched,
    // so the odd starting values 7 and 8 have to survive.
    CVec2 out(7.0f, 8.0f);
    lv.GetValue(out, 1.0f);
    EXPECT_EQ(out.x, 7.0f);
    EXPECT_EQ(out.y, 8.0f);

    const float t[] = {2.0f};
    const float v[] = {3.0f};
    const CVec2 p[] = {CVec2(4.0f, 5.0f)};
    lf.SetKeys(t, v, 1);
    cu.SetKeys(t, v, 1);
    lv.SetKeys(t, p, 1);
    // A single key has no slope, so its value holds before, at and after its time.
    for (float at : {-1.0f, 2.0f, 9.0f})
    {
        EXPECT_EQ(lf.GetValue(at), 3.0f);
        EXPECT_EQ(cu.GetValue(at), 3.0f);
        lv.GetValue(out, at);
        EXPECT_EQ(out.x, 4.0f);
        EXPECT_EQ(out.y, 5.0f);
    }
    EXPECT_EQ(lv.GetEndTime(), 2.0f);
}

TEST_F(Interpolators, Vec2LinearAndEndTime)
{
    const float times[] = {0.0f, 2.0f, 4.0f};
    const CVec2 values[] = {CVec2(0.0f, 0.0f), CVec2(10.0f, -10.0f), CVec2(10.0f, 30.0f)};
    linear_interpolator li;
    li.SetKeys(times, values, 3);
    EXPECT_EQ(li.GetEndTime(), 4.0f);
    CVec2 out;
    // t = 3 lies halfway between the keys at 2 and 4, so y = -10 + 40 * 0.5 = 10, while x stays 10
    // at both.
    li.GetValue(out, 3.0f);
    EXPECT_FLOAT_EQ(out.x, 10.0f);
    EXPECT_FLOAT_EQ(out.y, 10.0f);
    // One unit before the start is -0.5 of the first segment, which gives (-5, 5).
    li.GetValue(out, -1.0f);
    EXPECT_FLOAT_EQ(out.x, -5.0f);
    EXPECT_FLOAT_EQ(out.y, 5.0f);
}

TEST_F(Interpolators, CubicThroughCollinearPointsIsTheLine)
{
    // The intervals are 1, 2 and 0.5 long. A spline that mixed up the interval lengths would bend
    // away from the line, even though the points are collinear.
    const float times[] = {0.0f, 1.0f, 3.0f, 3.5f};
    const float values[] = {1.0f, 3.0f, 7.0f, 8.0f}; // y = 2 t + 1
    cubic_interpolator cu;
    cu.SetKeys(times, values, 4);
    for (float t = 0.0f; t <= 3.5f; t += 0.125f)
        EXPECT_NEAR(cu.GetValue(t), 2.0f * t + 1.0f, 1e-5f) << t;
}

// Keys (0, 0), (1, 1), (2, 0): the natural spline has M1 = -3, so on [0, 1] it is
// S(t) = -t^3 / 2 + 3 t / 2 (by hand), extended beyond the ends as the same cubics.
TEST_F(Interpolators, CubicNaturalSplineValuesAndEnds)
{
    const float times[] = {0.0f, 1.0f, 2.0f};
    const float values[] = {0.0f, 1.0f, 0.0f};
    cubic_interpolator cu;
    cu.SetKeys(times, values, 3);
    struct Case
    {
        float t, v;
    };
    // By the formula, S(0.5) = -0.0625 + 0.75 = 0.6875 and S(-1) = 0.5 - 1.5 = -1. The keys are
    // symmetric about t = 1, so 1.5 and 3 give the same two values.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.5f, 0.6875f}, Case{1.0f, 1.0f}, Case{1.5f, 0.6875f},
                          Case{2.0f, 0.0f}, Case{-1.0f, -1.0f}, Case{3.0f, -1.0f}})
        EXPECT_NEAR(cu.GetValue(c.t), c.v, 1e-5f) << c.t;

    // Second derivative at the outer ends, from each end segment's expansion: 0.
    const cubic_interpolator::Key* k = cu.GetKeys();
    EXPECT_EQ(k[0].d2, 0.0f);
    EXPECT_EQ(k[2].d2, 0.0f);
    // Key 1 holds the expansion about its own time, so the second derivative at t = 0 is d2 - d3.
    // That is 0 when both are -3, as S''(t) = -3 t requires.
    EXPECT_NEAR(k[1].d2 + k[1].d3 * (times[0] - times[1]), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(k[1].d2, -3.0f);
}

TEST_F(Interpolators, KeysLiveInTheZoneAndAreFreed)
{
    // Blocks are compared with this starting count, so whatever the manager itself uses does not
    // matter.
    const uint32_t before = UsedBlocks();
    {
        const float times[] = {0.0f, 1.0f, 2.0f, 3.0f};
        const float values[] = {0.0f, 1.0f, 4.0f, 9.0f};
        linear_interpolator_float lf;
        cubic_interpolator cu;
        lf.SetKeys(times, values, 4);
        cu.SetKeys(times, values, 4);
        EXPECT_EQ(UsedBlocks(), before + 2); // the cubic's work arrays are gone again
        // Setting new keys frees the old block before or after taking the new one, but must not
        // leave both: the total stays at two.
        lf.SetKeys(times, values, 2);
        EXPECT_EQ(UsedBlocks(), before + 2);
        EXPECT_EQ(lf.GetCount(), 2u);
        lf.Clear();
        EXPECT_EQ(lf.GetCount(), 0u);
        EXPECT_EQ(lf.GetValue(1.0f), 0.0f);
        // Clear gave back the float interpolator's block at once, so only the cubic's is left. Its
        // destructor frees that at the closing brace.
        EXPECT_EQ(UsedBlocks(), before + 1);
    }
    EXPECT_EQ(UsedBlocks(), before);
}
