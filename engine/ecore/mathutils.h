#pragma once
// Scalar helpers of the math types: clamps, float to int conversions, the fast inverse square
// root every length goes through, and angles.

#include <cmath>
#include <cstdint>
#include <cstring>

const float MATH_PI = 3.1415927f;
const float MATH_2PI = 6.2831855f;

inline float FloatAbs(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits &= 0x7FFFFFFFu;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

template <class T> inline T Clamp(T min, T max, T x)
{
    if (x <= min)
        return min;
    if (x >= max)
        return max;
    return x;
}

inline uint8_t ClampByte(int value)
{
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<uint8_t>(value);
}

inline int TruncToInt(float x)
{
    return static_cast<int>(x);
}

inline int FloorToInt(float x)
{
    return static_cast<int>(std::floor(x));
}

inline int RoundToInt(float x)
{
    return x > 0.0f ? static_cast<int>(x + 0.5f) : static_cast<int>(x - 0.5f);
}

// First guess from the bits, then one refinement step. The subtraction runs unsigned (it wraps
// for small and negative inputs); the shift is arithmetic, and the final abs repairs the sign
// that a wrapped guess carries.
inline float FastInvSqrt(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int32_t guessBits = static_cast<int32_t>(0xBE800000u - bits) >> 1;
    float y;
    std::memcpy(&y, &guessBits, sizeof y);
    return FloatAbs((1.47f - 0.47f * x * y * y) * y);
}

inline float FastSqrt(float x)
{
    if (x == 0.0f)
        return 0.0f;
    return x * FastInvSqrt(x);
}

inline float Log10(float x)
{
    return std::log2(x) * 0.30103f;
}

inline float Sin(float x)
{
    return std::sin(x);
}

inline float Cos(float x)
{
    return std::cos(x);
}

inline void SinCos(float x, float& s, float& c)
{
    s = std::sin(x);
    c = std::cos(x);
}

inline float Tan(float x)
{
    return std::tan(x);
}

// y == 0 is decided here: the library gives -pi for (-0, x < 0).
inline float ATan2(float y, float x)
{
    if (y == 0.0f)
        return x < 0.0f ? MATH_PI : 0.0f;
    return std::atan2(y, x);
}

inline float WrapAngle(float a)
{
    if (a >= 0.0f && a < MATH_2PI)
        return a;
    const int k = FloorToInt(a / MATH_2PI);
    return a - static_cast<float>(k) * MATH_2PI;
}

inline float WrapAnglePi(float a)
{
    float w = WrapAngle(a);
    if (w > MATH_PI)
        w -= MATH_2PI;
    return w;
}
