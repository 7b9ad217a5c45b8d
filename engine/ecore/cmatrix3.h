#pragma once
// The 2D affine transform of sprites: row-major 3 x 3, [x y 1] x M, translation in row 2.
// Default construction leaves it unset.

#include "engine/ecore/cvec2.h"

class CMatrix3
{
public:
    void SetZero();
    void SetIdentity();
    CVec2 TransformPoint(const CVec2& p) const;
    // No translation.
    CVec2 TransformDirection(const CVec2& d) const;
    // out := this x b (out may be either operand).
    CMatrix3& Multiply(CMatrix3& out, const CMatrix3& b) const;
    float GetDeterminant() const;
    // The identity when m is singular (determinant exactly 0).
    void SetInverse(const CMatrix3& m);
    void SetRotationZ(float angle);
    void SetScale(const CVec2& s);
    // RotationZ(rotation) x Scale(scale), then the translation into row 2.
    void SetTransform(const CVec2& scale, float rotation, const CVec2& translation);

    float m[9];
};
