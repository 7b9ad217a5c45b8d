#pragma once
// A rotation quaternion (x, y, z, w), w the scalar part. Default construction leaves it unset.

#include "engine/ecore/cvec3.h"

class CQuat
{
public:
    CQuat() = default;
    CQuat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    CQuat operator-() const { return CQuat(-x, -y, -z, -w); }
    CQuat operator+(const CQuat& b) const { return CQuat(x + b.x, y + b.y, z + b.z, w + b.w); }
    CQuat operator*(float f) const { return CQuat(x * f, y * f, z * f, w * f); }
    bool operator==(const CQuat& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }

    // this := a * b (Hamilton product); either operand may be this.
    CQuat& Multiply(const CQuat& a, const CQuat& b);
    // The axis is used as given, not normalised.
    CQuat& SetFromAxisAngle(const CVec3& axis, float angle);
    float Length() const;
    CQuat& Normalize();
    // Along the shorter arc; the result is not normalised.
    CQuat& Slerp(const CQuat& a, const CQuat& b, float t);
    // Order 0: the closed form; order 1: qy * (qx * qz); any other order changes nothing.
    CQuat& SetFromEuler(const CVec3& angles, int order);

    float x, y, z, w;
};
