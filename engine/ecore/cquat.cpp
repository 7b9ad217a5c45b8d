/*
 * Quaternion arithmetic for rotations, with the vector part in x, y, z and the scalar in w. The
 * setters write into the object and return it, so calls can be chained. Euler order 1 is built
 * from the axis-angle and product methods, while order 0 is written out in full.
 */
#include "engine/ecore/cquat.h"

#include "engine/ecore/mathutils.h"

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<CQuat> && std::is_trivially_copyable_v<CQuat>);
static_assert(sizeof(CQuat) == 16);

CQuat& CQuat::Multiply(const CQuat& a, const CQuat& b)
{
    // Built in a temporary, so the object may itself be a or b.
    const CQuat r(
        a.x * b.w + a.y * b.z - a.z * b.y + a.w * b.x, -a.x * b.z + a.y * b.w + a.z * b.x + a.w * b.y,
        a.x * b.y - a.y * b.x + a.z * b.w + a.w * b.z, -a.x * b.x - a.y * b.y - a.z * b.z + a.w * b.w);
    *this = r;
    return *this;
}

// Uses half the angle: a 90 degree turn takes the sine and cosine of 45, both about 0.7071. The
// axis must have unit length for a unit result.
CQuat& CQuat::SetFromAxisAngle(const CVec3& axis, float angle)
{
    float s, c;
    SinCos(angle * 0.5f, s, c);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = c;
    return *this;
}

float CQuat::Length() const
{
    return FastSqrt(x * x + y * y + z * z + w * w);
}

CQuat& CQuat::Normalize()
{
    *this = *this * (1.0f / Length());
    return *this;
}

CQuat& CQuat::Slerp(const CQuat& a, const CQuat& b, float t)
{
    if (t <= 0.0f)
    {
        *this = a;
        return *this;
    }
    if (t >= 1.0f || a == b)
    {
        *this = b;
        return *this;
    }

    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    CQuat end = b;
    // A quaternion and its negative are the same rotation, so flipping the end takes the shorter
    // arc.
    if (cosom < 0.0f)
    {
        end = -b;
        cosom = -cosom;
    }

    float k0, k1;
    // Nearly equal inputs have a sine close to zero, so plain linear weights avoid dividing by it.
    // This also catches a cosine rounded above 1.
    if (1.0f - cosom <= 1e-6f)
    {
        k0 = 1.0f - t;
        k1 = t;
    }
    else
    {
        const float s2 = 1.0f - cosom * cosom;
        const float inv = FastInvSqrt(s2);
        // Sine squared times the inverse sine gives the sine without a second root. For a cosine
        // of 0 and t = 0.5, both weights come to about 0.7071.
        const float sinom = s2 * inv;
        const float omega = ATan2(sinom, cosom);
        k0 = Sin((1.0f - t) * omega) * inv;
        k1 = Sin(t * omega) * inv;
    }
    *this = a * k0 + end * k1;
    return *this;
}

CQuat& CQuat::SetFromEuler(const CVec3& angles, int order)
{
    if (order == 0)
    {
        float sx, cx, sy, cy, sz, cz;
        SinCos(angles.x * 0.5f, sx, cx);
        SinCos(angles.y * 0.5f, sy, cy);
        SinCos(angles.z * 0.5f, sz, cz);
        // This is the conjugate of qz * qy * qx, so a lone x angle turns the opposite way from
        // order 1.
        x = cx * sy * sz - sx * cy * cz;
        y = -cx * sy * cz - sx * cy * sz;
        z = sx * sy * cz - cx * cy * sz;
        w = cx * cy * cz + sx * sy * sz;
    }
    else if (order == 1)
    {
        CQuat qx, qy, qz, xz;
        qx.SetFromAxisAngle(CVec3(1.0f, 0.0f, 0.0f), angles.x);
        qy.SetFromAxisAngle(CVec3(0.0f, 1.0f, 0.0f), angles.y);
        qz.SetFromAxisAngle(CVec3(0.0f, 0.0f, 1.0f), angles.z);
        // The product is qy * qx * qz. An order other than 0 or 1 leaves the quaternion unchanged.
        xz.Multiply(qx, qz);
        Multiply(qy, xz);
    }
    return *this;
}
