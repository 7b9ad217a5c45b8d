/*
 * Builds, combines, inverts and applies 3 x 3 matrices for 2D points taken as row vectors, so the
 * left operand of a product acts first. Multiply and SetInverse work in a local result and copy it
 * last, which lets the destination be one of the inputs. The builders leave no element unset.
 */
#include "engine/ecore/cmatrix3.h"

#include "engine/ecore/mathutils.h"

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<CMatrix3> && std::is_trivially_copyable_v<CMatrix3>);
static_assert(sizeof(CMatrix3) == 36);

void CMatrix3::SetZero()
{
    for (float& e : m)
        e = 0.0f;
}

void CMatrix3::SetIdentity()
{
    SetZero();
    m[0] = m[4] = m[8] = 1.0f;
}

CVec2 CMatrix3::TransformPoint(const CVec2& p) const
{
    // Column 2 is taken to be 0, 0, 1, so no third coordinate is computed or divided by.
    return CVec2(p.x * m[0] + p.y * m[3] + m[6], p.x * m[1] + p.y * m[4] + m[7]);
}

CVec2 CMatrix3::TransformDirection(const CVec2& d) const
{
    return CVec2(d.x * m[0] + d.y * m[3], d.x * m[1] + d.y * m[4]);
}

CMatrix3& CMatrix3::Multiply(CMatrix3& out, const CMatrix3& b) const
{
    CMatrix3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[3 * row + col] =
                m[3 * row] * b.m[col] + m[3 * row + 1] * b.m[3 + col] + m[3 * row + 2] * b.m[6 + col];
    out = r;
    return out;
}

float CMatrix3::GetDeterminant() const
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

void CMatrix3::SetInverse(const CMatrix3& src)
{
    const float det = src.GetDeterminant();
    if (det == 0.0f)
    {
        SetIdentity();
        return;
    }
    // Adjugate over determinant: a scale of (2, 4) has determinant 8, giving m[0] = 4 / 8 = 0.5
    // and m[4] = 2 / 8 = 0.25.
    const float* a = src.m;
    CMatrix3 r;
    r.m[0] = (a[4] * a[8] - a[5] * a[7]) / det;
    r.m[1] = (a[2] * a[7] - a[1] * a[8]) / det;
    r.m[2] = (a[1] * a[5] - a[2] * a[4]) / det;
    r.m[3] = (a[5] * a[6] - a[3] * a[8]) / det;
    r.m[4] = (a[0] * a[8] - a[2] * a[6]) / det;
    r.m[5] = (a[2] * a[3] - a[0] * a[5]) / det;
    r.m[6] = (a[3] * a[7] - a[4] * a[6]) / det;
    r.m[7] = (a[1] * a[6] - a[0] * a[7]) / det;
    r.m[8] = (a[0] * a[4] - a[1] * a[3]) / det;
    *this = r;
}

void CMatrix3::SetRotationZ(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    SetZero();
    m[0] = c;
    m[1] = s;
    m[3] = -s;
    m[4] = c;
    m[8] = 1.0f;
}

void CMatrix3::SetScale(const CVec2& s)
{
    SetZero();
    m[0] = s.x;
    m[4] = s.y;
    m[8] = 1.0f;
}

void CMatrix3::SetTransform(const CVec2& scale, float rotation, const CVec2& translation)
{
    CMatrix3 rot, sc;
    rot.SetRotationZ(rotation);
    sc.SetScale(scale);
    // The rotation acts before the scale, which therefore stretches along the output axes: with a
    // quarter turn and scale (2, 1), (0, 1) becomes (-1, 0), then (-2, 0).
    rot.Multiply(*this, sc);
    m[6] = translation.x;
    m[7] = translation.y;
}
