#pragma once
// The engine's random numbers: two linear congruential generators stepping one shared seed,
// so calls of either kind advance the same sequence.

#include <cstdint>

class CRandom
{
public:
    static void SetSeed(uint32_t seed);
    // [0, 1) in steps of 2^-23.
    static float GetFloat();
    // 0 .. n - 1, from the upper 16 bits of the seed (so never above 65535). n = 0 gives 0 and
    // still steps the seed.
    static uint32_t GetInt(uint32_t n);

private:
    static uint32_t s_Seed;
};
