/*
 * Turns steps of one shared seed into floats and bounded integers.
 */
#include "engine/ecore/crandom.h"

#include <cstring>

uint32_t CRandom::s_Seed = 0;

void CRandom::SetSeed(uint32_t seed)
{
    s_Seed = seed;
}

float CRandom::GetFloat()
{
    s_Seed = s_Seed * 1664525u + 1013904223u;
    // The exponent bits of 1.0 with 23 seed bits as mantissa give [1, 2).
    const uint32_t bits = 0x3F800000u | (s_Seed & 0x007FFFFFu);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f - 1.0f;
}

uint32_t CRandom::GetInt(uint32_t n)
{
    s_Seed = s_Seed * 214013u + 2531011u;
    if (n == 0)
        return 0;
    return (s_Seed >> 16) % n;
}
