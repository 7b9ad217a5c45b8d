#pragma once
// A 3D vector: world positions, directions and Euler angles. Default construction leaves it unset.
// The operations of inner loops (skinning, particles) are inline.

#include "engine/ecore/mathutils.h"

class CVec3
{
public:
    CVec3() = default;
    CVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    CVec3 operator+(const CVec3& b) const { return CVec3(x + b.x, y + b.y, z + b.z); }
    CVec3 operator-(const CVec3& b) const { return CVec3(x - b.x, y - b.y, z - b.z); }
    CVec3 operator*(float f) const { return CVec3(x * f, y * f, z * f); }
    // Multiplies by the reciprocal rounded to float, not a true division.
    CVec3 operator/(float f) const;
    CVec3 operator-() const { return CVec3(-x, -y, -z); }
    CVec3& operator+=(const CVec3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    void operator-=(const CVec3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
    }
    CVec3& operator*=(float f)
    {
        x *= f;
        y *= f;
        z *= f;
        return *this;
    }

    void SetZero();
    bool IsZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    // Bounds excluded.
    bool IsNear(const CVec3& b, float eps) const;
    float Dot(const CVec3& b) const { return x * b.x + y * b.y + z * b.z; }
    // this := a x b
    CVec3& Cross(const CVec3& a, const CVec3& b);
    float LengthSq() const { return x * x + y * y + z * z; }
    float Length() const { return FastSqrt(LengthSq()); }
    // A zero vector is not guarded.
    CVec3& Normalize() { return *this *= 1.0f / Length(); }
    // this := a for t <= 0, b for t >= 1, else the straight blend.
    CVec3& Lerp(const CVec3& a, const CVec3& b, float t);

    float x, y, z;
};
