/*
 * Pins the exact number sequence of the random generator, whose float and integer calls advance
 * one shared seed by different formulas. Each test sets the seed first, because the state is
 * static and outlives a test. Expected values are worked out from the two step formulas, or run
 * backwards from a wanted seed.
 */
#include "engine/ecore/crandom.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The inverse of an odd number modulo 2^32, by Newton's iteration.
uint32_t InverseMod32(uint32_t a)
{
    // For odd a, x = a is already right in the low 3 bits, as an odd square is 1 modulo 8. Each
    // pass doubles that: 6, 12, 24, 48 bits. An even a has no inverse.
    uint32_t x = a;
    for (int i = 0; i < 5; ++i)
        x *= 2u - a * x;
    return x;
}
} // namespace

TEST(Random, SeedZeroGivesEightNineSix)
{
    CRandom::SetSeed(0);
    // The upper 16 bits of the first three seeds are 38, 7719 and 54006, and the last digit is
    // what remains.
    EXPECT_EQ(CRandom::GetInt(10), 8u);
    EXPECT_EQ(CRandom::GetInt(10), 9u);
    EXPECT_EQ(CRandom::GetInt(10), 6u);
}

TEST(Random, BothKindsOfCallStepTheOneSeed)
{
    // By hand: 0 * 1664525 + 1013904223, then * 214013 + 2531011, upper 16 bits.
    const uint32_t afterFloat = 1013904223u;
    const uint32_t afterInt = afterFloat * 214013u + 2531011u;
    CRandom::SetSeed(0);
    const float f = CRandom::GetFloat();
    float expect;
    // The low 23 bits of the seed become the mantissa of a float in [1, 2); taking 1 away gives
    // [0, 1).
    const uint32_t bits = 0x3F800000u | (afterFloat & 0x7FFFFFu);
    std::memcpy(&expect, &bits, 4);
    EXPECT_EQ(f, expect - 1.0f);
    EXPECT_EQ(CRandom::GetInt(1000), (afterInt >> 16) % 1000u);
}

TEST(Random, FloatRangeEnds)
{
    // Seeds chosen so that the next seed's mantissa bits are all set, then all clear.
    const uint32_t inv = InverseMod32(1664525u);
    // Solves seed * 1664525 + 1013904223 = target for the seed, modulo 2^32.
    CRandom::SetSeed((0x007FFFFFu - 1013904223u) * inv);
    const float top = CRandom::GetFloat();
    EXPECT_LT(top, 1.0f);
    EXPECT_EQ(top, 1.0f - 1.0f / 8388608.0f);
    CRandom::SetSeed((0x12800000u - 1013904223u) * inv);
    EXPECT_EQ(CRandom::GetFloat(), 0.0f);

    CRandom::SetSeed(12345);
    for (int i = 0; i < 10000; ++i)
    {
        const float v = CRandom::GetFloat();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(Random, IntUsesOnlySixteenBits)
{
    CRandom::SetSeed(99);
    for (int i = 0; i < 10000; ++i)
        ASSERT_LT(CRandom::GetInt(100000), 65536u);
    CRandom::SetSeed(99);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(CRandom::GetInt(1), 0u);
}

TEST(Random, IntOfZeroGivesZeroAndStillSteps)
{
    CRandom::SetSeed(0);
    EXPECT_EQ(CRandom::GetInt(0), 0u);
    EXPECT_EQ(CRandom::GetInt(10), 9u);
}
