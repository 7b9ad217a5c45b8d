#pragma once
// A 4 x 4 transform in Direct3D's layout, handed to the device unchanged: row-major, element
// (r, c) at 4r + c, row vectors (v' = v x M), translation in row 3. Default construction
// leaves it unset.

#include "engine/ecore/cvec3.h"

class CQuat;

class CMatrix4
{
public:
    void SetZero();
    void SetIdentity();
    CMatrix4& Transpose();
    // out := this x b (out may be either operand).
    CMatrix4& Multiply(CMatrix4& out, const CMatrix4& b) const;
    // The identity when m is singular (determinant exactly 0).
    void SetInverse(const CMatrix4& m);
    void SetScale(const CVec3& s);
    void SetRotationY(float angle);
    void SetRotationAxis(const CVec3& axis, float angle);
    // q is taken to be of unit length.
    void SetFromQuat(const CQuat& q);
    // FromQuat(rotation) x Scale(scale), then the translation into row 3.
    void SetTransform(const CVec3& scale, const CQuat& rotation, const CVec3& translation);
    // p x M with w = 1, no division (inline: skinning runs it for every vertex and bone).
    CVec3 TransformPoint(const CVec3& p) const
    {
        return CVec3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12],
                     p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                     p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
    }
    // v x the upper 3 x 3.
    CVec3 TransformVector(const CVec3& v) const
    {
        return CVec3(v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                     v.x * m[2] + v.y * m[6] + v.z * m[10]);
    }

    float m[16];
};
