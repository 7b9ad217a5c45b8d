/*
 * Holds the out-of-line arithmetic of the 2D vector.
 */
#include "engine/ecore/cvec2.h"

#include "engine/ecore/mathutils.h"

#include <type_traits>

// Keeps the type copyable as 8 raw bytes; a virtual method or a member initialiser would fail
// here.
static_assert(std::is_trivially_default_constructible_v<CVec2> && std::is_trivially_copyable_v<CVec2>);
static_assert(sizeof(CVec2) == 8);

void CVec2::operator+=(const CVec2& b)
{
    x += b.x;
    y += b.y;
}

void CVec2::operator-=(const CVec2& b)
{
    x -= b.x;
    y -= b.y;
}

void CVec2::operator*=(float f)
{
    x *= f;
    y *= f;
}

void CVec2::SetZero()
{
    x = 0.0f;
    y = 0.0f;
}

float CVec2::Length() const
{
    // FastSqrt approximates, so Normalize gives only nearly unit length.
    return FastSqrt(LengthSq());
}

void CVec2::Normalize()
{
    *this *= 1.0f / Length();
}

bool CVec2::IsNear(const CVec2& b, float eps) const
{
    return FloatAbs(x - b.x) <= eps && FloatAbs(y - b.y) <= eps;
}
