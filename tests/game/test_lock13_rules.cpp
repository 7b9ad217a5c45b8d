// The parts puzzle's rules: the loose layout from the generator, the turns, the snap test, the
// drag's bounds and the loose list.
#include "engine/ecore/crandom.h"
#include "game/locations/cvp3lock13_minigame.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Lock13;

namespace
{
// The generator's integer stream, stepped as the engine's is.
struct Lcg
{
    // Unsigned on purpose: the product in the step below overflows 32 bits, and only unsigned
    // arithmetic wraps modulo 2^32 by definition.
    uint32_t seed;
    uint32_t Int(uint32_t n)
    {
        // The seed advances before it is read, so the first number already differs from the
        // starting seed. Only the upper 16 bits are used, and n must not be zero.
        seed = seed * 214013u + 2531011u;
        return (seed >> 16) % n;
    }
};

// Rebuilds the layout from the same seed, so the draws have to come in the engine's order: one
// turn for each part first, then two indices for each of 100 swaps. One draw more or less shifts
// each later number.
TEST(Lock13Rules, LooseLayoutTurnsPlacesThenShufflesTheParts)
{
    const CVec2 origin(191, 81), size(641, 458);
    CRandom::SetSeed(777);
    CVec2 positions[PART_COUNT];
    float rotations[PART_COUNT];
    LooseLayout(origin, size, positions, rotations);

    Lcg lcg{777};
    double x[PART_COUNT], y[PART_COUNT];
    for (uint32_t k = 0; k < PART_COUNT; ++k)
    {
        const uint32_t turns = lcg.Int(4);
        EXPECT_NEAR(rotations[k], turns * 1.5707963267948966, 1e-5) << k;
        // Parts 0 to 3 fill the left column and the rest the right one. Part 5, for example,
        // starts at x = 191 + 641 * 0.88 = 755.08 and y = 81 + 458 * 0.3 = 218.4.
        x[k] = 191 + 641 * (k < 4 ? 0.12 : 0.88);
        y[k] = 81 + 458 * (0.1 + 0.2 * (k % 4));
    }
    for (int i = 0; i < 100; ++i)
    {
        // The declarators are evaluated from left to right, so a takes the earlier number. When a
        // equals b the swap changes nothing, but both numbers are still used up.
        const uint32_t a = lcg.Int(8), b = lcg.Int(8);
        std::swap(x[a], x[b]);
        std::swap(y[a], y[b]);
    }
    for (uint32_t k = 0; k < PART_COUNT; ++k)
    {
        EXPECT_NEAR(positions[k].x, x[k], 1e-3) << k;
        EXPECT_NEAR(positions[k].y, y[k], 1e-3) << k;
    }
}

TEST(Lock13Rules, TurnsNeverLeaveAResidueWhenUpright)
{
    // Every sequence of up to 8 turns from each start the layout can give.
    for (uint32_t start = 0; start < 4; ++start)
        for (uint32_t length = 1; length <= 8; ++length)
            for (uint32_t bits = 0; bits < (1u << length); ++bits)
            {
                // The float takes the route the game takes, while an integer count of quarters
                // beside it gives the exact answer to compare with.
                float r = float(start) * QUARTER;
                int quarters = int(start);
                for (uint32_t i = 0; i < length; ++i)
                {
                    const int dir = (bits >> i) & 1 ? 1 : -1;
                    r = Turned(r, dir);
                    quarters += dir;
                }
                // The remainder of a negative number is negative in C++: -3 % 4 is -3, and adding
                // 4 brings it to the one quarter it stands for.
                const int q = ((quarters % 4) + 4) % 4;
                // Upright is compared exactly, the other three directions with a tolerance, so
                // rounding left over from repeated turns fails here.
                if (q == 0)
                    ASSERT_EQ(r, 0.0f) << "start " << start << " turns " << bits << "/" << length;
                else
                    ASSERT_NEAR(r, q * 1.5707963267948966, 1e-5) << "start " << start << " turns " << bits;
                ASSERT_GE(r, 0.0f);
                ASSERT_LT(r, 6.2831855f);
            }
}

TEST(Lock13Rules, APartSnapsOnlyUprightAndWithinEightPixels)
{
    // With the place and hot point below, the exact position is (191 + 250 + 73, 81 + 7 + 52) =
    // (514, 140).
    const CVec2 origin(191, 81);
    // Part 3 (frame 5): place (250, 7), hot point (73, 52).
    const CVec2 exact = origin + PLACES[3] + HOT_POINTS[3];
    const struct
    {
        CVec2 offset;
        float rotation;
        bool fits;
    } cases[] = {
        {{0, 0}, 0.0f, true},         {{8, -8}, 0.0f, true}, // bounds included
        {{8.01f, 0.0f}, 0.0f, false}, {{0.0f, -8.01f}, 0.0f, false},
        {{3, 3}, 6.2831850f, true}, // a hair below a full turn is upright
        {{0, 0}, 0.011f, false},      {{0, 0}, 3.1415927f, false},
        {{0, 0}, 1.5707964f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsPlace(5, exact + c.offset, HOT_POINTS[3], c.rotation, origin), c.fits)
            << c.offset.x << "," << c.offset.y << " turned " << c.rotation;
    EXPECT_FALSE(FitsPlace(4, exact, HOT_POINTS[3], 0.0f, origin)) << "another part's place";
    EXPECT_FALSE(FitsPlace(10, exact, HOT_POINTS[3], 0.0f, origin)) << "a frame of no part";
}

TEST(Lock13Rules, ADraggedPartStaysInsideTheControl)
{
    const CVec2 origin(191, 81), size(641, 458);
    const struct
    {
        CVec2 in, out;
    } cases[] = {
        {{500, 300}, {500, 300}}, {{0, 0}, {191, 81}}, {{2000, 900}, {832, 539}}, {{100, 600}, {191, 539}}};
    // The limits are the control's edges, 191 to 832 across and 81 to 539 down. Each axis is
    // clamped by itself.
    for (const auto& c : cases)
    {
        const CVec2 p = KeepInside(c.in, origin, size);
        EXPECT_FLOAT_EQ(p.x, c.out.x);
        EXPECT_FLOAT_EQ(p.y, c.out.y);
    }
}

TEST(Lock13Rules, LooseListKeepsItsDrawingOrder)
{
    // Made-up addresses serve as identities. They are only compared, so the list functions must
    // not dereference them.
    CSprite* parts[4];
    for (int i = 0; i < 4; ++i)
        parts[i] = reinterpret_cast<CSprite*>(uintptr_t(0x100 * (i + 1)));
    CSprite* loose[PART_COUNT] = {parts[0], parts[1], parts[2], parts[3]};
    EXPECT_EQ(TakeLoose(loose, 1), parts[1]);
    EXPECT_EQ(loose[0], parts[0]);
    EXPECT_EQ(loose[1], parts[2]);
    EXPECT_EQ(loose[2], parts[3]);
    EXPECT_EQ(loose[3], nullptr);
    EXPECT_TRUE(PutLoose(loose, parts[1]));
    EXPECT_EQ(loose[3], parts[1]) << "back on top";
    // Fills the remaining slots with the same pointer, which shows that duplicates are accepted
    // and only a lack of room refuses a part.
    for (uint32_t i = 4; i < PART_COUNT; ++i)
        EXPECT_TRUE(PutLoose(loose, parts[0]));
    EXPECT_FALSE(PutLoose(loose, parts[0])) << "full";
    EXPECT_EQ(TakeLoose(loose, PART_COUNT), nullptr);
}
} // namespace
