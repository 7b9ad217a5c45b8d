/*
 * Holds the out-of-line operations of the 3D vector; Cross and Lerp overwrite the object and
 * return it, so calls can be chained.
 */
#include "engine/ecore/cvec3.h"

#include "engine/ecore/mathutils.h"

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<CVec3> && std::is_trivially_copyable_v<CVec3>);
static_assert(sizeof(CVec3) == 12);

CVec3 CVec3::operator/(float f) const
{
    const float r = 1.0f / f;
    return CVec3(x * r, y * r, z * r);
}

void CVec3::SetZero()
{
    x = 0.0f;
    y = 0.0f;
    z = 0.0f;
}

bool CVec3::IsNear(const CVec3& b, float eps) const
{
    return FloatAbs(x - b.x) < eps && FloatAbs(y - b.y) < eps && FloatAbs(z - b.z) < eps;
}

CVec3& CVec3::Cross(const CVec3& a, const CVec3& b)
{
    // Computed into locals first, so a or b may be this object.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    x = cx;
    y = cy;
    z = cz;
    return *this;
}

CVec3& CVec3::Lerp(const CVec3& a, const CVec3& b, float t)
{
    // The ends are exact copies. Between them, 2 and 6 at t = 0.25 give 1.5 + 1.5 = 3.
    if (t <= 0.0f)
        *this = a;
    else if (t >= 1.0f)
        *this = b;
    else
        *this = a * (1.0f - t) + b * t;
    return *this;
}
