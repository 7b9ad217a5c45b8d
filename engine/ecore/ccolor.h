#pragma once
// A colour packed as 0xAARRGGBB (bytes B, G, R, A in memory), as Direct3D takes it.
// Default construction leaves it unset.

#include <cstdint>

class CColor
{
public:
    CColor() = default;
    CColor(uint32_t argb) : value(argb) {}
    CColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
        : value((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b))
    {
    }

    CColor& operator=(uint32_t argb)
    {
        value = argb;
        return *this;
    }

    // this := per channel b * t + a * (1 - t), truncated; t is clamped to [0, 1].
    CColor& Lerp(const CColor& a, const CColor& b, float t);
    // Red, green, blue, alpha, each byte / 255 (the order of a Direct3D colour value).
    void GetFloats(float out[4]) const;

    uint32_t value;
};
