/*
 * Builds, multiplies, transposes and inverts 4 x 4 matrices for row vectors, where the left factor
 * of a product acts first. The builders clear the matrix and then set what is not zero, so nothing
 * of the old content survives. SetTransform chains them and writes the translation last. Multiply
 * and SetInverse finish in a local matrix before they write, so source and destination may be the
 * same object.
 */
#include "engine/ecore/cmatrix4.h"

#include "engine/ecore/cquat.h"
#include "engine/ecore/mathutils.h"

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<CMatrix4> && std::is_trivially_copyable_v<CMatrix4>);
static_assert(sizeof(CMatrix4) == 64 && std::is_standard_layout_v<CMatrix4>);

void CMatrix4::SetZero()
{
    for (float& e : m)
        e = 0.0f;
}

void CMatrix4::SetIdentity()
{
    SetZero();
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

CMatrix4& CMatrix4::Transpose()
{
    // Visits only the pairs above the diagonal; running over all elements would swap each pair
    // twice and change nothing.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c)
        {
            const float t = m[4 * r + c];
            m[4 * r + c] = m[4 * c + r];
            m[4 * c + r] = t;
        }
    return *this;
}

CMatrix4& CMatrix4::Multiply(CMatrix4& out, const CMatrix4& b) const
{
    CMatrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
        {
            const float* a = &m[4 * row];
            r.m[4 * row + col] =
                a[0] * b.m[col] + a[1] * b.m[4 + col] + a[2] * b.m[8 + col] + a[3] * b.m[12 + col];
        }
    out = r;
    return out;
}

// Cofactors from the 2 x 2 minors of the upper and lower row pairs (Laplace expansion).
void CMatrix4::SetInverse(const CMatrix4& src)
{
    const float* a = src.m;
    // s0 to s5 are minors of rows 0 and 1, c0 to c5 those of rows 2 and 3, numbered by column pair
    // 01, 02, 03, 12, 13, 23.
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];

    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];

    // Each minor meets the one of the two remaining columns. For a scale of (2, 4, 5) only s0 = 8
    // and c5 = 5 count, so det = 40 and m[0] = 4 * 5 / 40 = 0.5.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (det == 0.0f)
    {
        SetIdentity();
        return;
    }

    CMatrix4 r;
    r.m[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) / det;
    r.m[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) / det;
    r.m[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) / det;
    r.m[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) / det;

    r.m[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) / det;
    r.m[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) / det;
    r.m[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) / det;
    r.m[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) / det;

    r.m[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) / det;
    r.m[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) / det;
    r.m[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) / det;
    r.m[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) / det;

    r.m[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) / det;
    r.m[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) / det;
    r.m[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) / det;
    r.m[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) / det;
    *this = r;
}

void CMatrix4::SetScale(const CVec3& s)
{
    SetZero();
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
    m[15] = 1.0f;
}

void CMatrix4::SetRotationY(float angle)
{
    float s, c;
    SinCos(angle, s, c);
    SetZero();
    // A quarter turn takes (0, 0, 1) to (1, 0, 0), the same result as SetRotationAxis about +y.
    m[0] = c;
    m[2] = -s;
    m[5] = 1.0f;
    m[8] = s;
    m[10] = c;
    m[15] = 1.0f;
}

void CMatrix4::SetRotationAxis(const CVec3& axis, float angle)
{
    CVec3 n = axis;
    // The formula holds for a unit axis only, so a copy is normalised and the caller's vector
    // stays as it is.
    n.Normalize();
    float s, c;
    SinCos(angle, s, c);
    const float t = 1.0f - c;
    SetZero();
    m[0] = t * n.x * n.x + c;
    m[1] = t * n.x * n.y + n.z * s;
    m[2] = t * n.x * n.z - n.y * s;
    m[4] = t * n.x * n.y - n.z * s;
    m[5] = t * n.y * n.y + c;
    m[6] = t * n.y * n.z + n.x * s;
    m[8] = t * n.x * n.z + n.y * s;
    m[9] = t * n.y * n.z - n.x * s;
    m[10] = t * n.z * n.z + c;
    m[15] = 1.0f;
}

void CMatrix4::SetFromQuat(const CQuat& q)
{
    SetZero();
    // For example y = w = sqrt(0.5) gives m[0] = 0, m[2] = -1 and m[8] = 1, the quarter turn of
    // SetRotationY.
    m[0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    m[1] = 2.0f * (q.x * q.y + q.w * q.z);
    m[2] = 2.0f * (q.x * q.z - q.w * q.y);
    m[4] = 2.0f * (q.x * q.y - q.w * q.z);
    m[5] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    m[6] = 2.0f * (q.y * q.z + q.w * q.x);
    m[8] = 2.0f * (q.x * q.z + q.w * q.y);
    m[9] = 2.0f * (q.y * q.z - q.w * q.x);
    m[10] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    m[15] = 1.0f;
}

void CMatrix4::SetTransform(const CVec3& scale, const CQuat& rotation, const CVec3& translation)
{
    CMatrix4 rot, sc;
    rot.SetFromQuat(rotation);
    sc.SetScale(scale);
    rot.Multiply(*this, sc);
    // Row 3 of the product is still (0, 0, 0, 1) here, so the translation is neither rotated nor
    // scaled.
    m[12] = translation.x;
    m[13] = translation.y;
    m[14] = translation.z;
    m[15] = 1.0f;
}
