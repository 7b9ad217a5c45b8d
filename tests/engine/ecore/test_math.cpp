/*
 * Checks the engine's scalar, vector, rectangle, matrix, quaternion, plane, box and colour code
 * against results worked out by hand or by separate reference code in double. The references come
 * first and use textbook forms, so a slip in an engine formula is not repeated in the check.
 * Matrices act on row vectors, with the translation in the last row. Results that pass through the
 * fast inverse square root are allowed a relative error of about 0.7 %, while exact comparisons
 * mark behaviour that must hold to the last bit.
 */
#include "engine/ecore/cbbox.h"
#include "engine/ecore/ccolor.h"
#include "engine/ecore/cmatrix3.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cplane.h"
#include "engine/ecore/cquat.h"
#include "engine/ecore/cray.h"
#include "engine/ecore/crect.h"
#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"
#include "engine/ecore/mathutils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Reference computations in double, written independently of the engine's forms.
struct Vec3d
{
    double x, y, z;
};

Vec3d CrossD(const Vec3d& a, const Vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Rotation of v by angle about the unit axis k (right-handed Rodrigues formula).
Vec3d Rodrigues(const Vec3d& v, const Vec3d& k, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const Vec3d kv = CrossD(k, v);
    // kd is the part of v along the axis. The rotation leaves that part alone and turns only the
    // rest.
    const double kd = k.x * v.x + k.y * v.y + k.z * v.z;
    return {v.x * c + kv.x * s + k.x * kd * (1 - c), v.y * c + kv.y * s + k.y * kd * (1 - c),
            v.z * c + kv.z * s + k.z * kd * (1 - c)};
}

// The scalar part comes first here, whereas CQuat's constructor takes it last, so conversions
// between the two must reorder the members.
struct Quatd
{
    double w, x, y, z;
};

// Hamilton product as scalar and vector parts: (s1 s2 - v1.v2, s1 v2 + s2 v1 + v1 x v2).
Quatd MulD(const Quatd& a, const Quatd& b)
{
    const Vec3d va{a.x, a.y, a.z}, vb{b.x, b.y, b.z};
    const Vec3d c = CrossD(va, vb);
    return {a.w * b.w - (va.x * vb.x + va.y * vb.y + va.z * vb.z), a.w * vb.x + b.w * va.x + c.x,
            a.w * vb.y + b.w * va.y + c.y, a.w * vb.z + b.w * va.z + c.z};
}

// q v q* for a unit quaternion.
Vec3d RotateByQuatD(const Quatd& q, const Vec3d& v)
{
    // v goes in as a quaternion with scalar part 0. For a unit q the inverse is the conjugate, and
    // the product's scalar part is again 0 and is dropped.
    const Quatd p = MulD(MulD(q, Quatd{0, v.x, v.y, v.z}), Quatd{q.w, -q.x, -q.y, -q.z});
    return {p.x, p.y, p.z};
}

// Gauss-Jordan elimination with partial pivoting.
void InvertD(const float* in, double* out)
{
    // Each row holds the input on the left and the identity on the right. Row operations that turn
    // the left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? in[4 * r + c] : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col)
    {
        // Taking the largest entry in the column as pivot keeps rounding small and avoids a zero
        // pivot where a lower row has a usable one. A singular matrix would still divide by zero,
        // so only invertible ones may be passed.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        for (int c = 0; c < 8; ++c)
            std::swap(a[col][c], a[pivot][c]);
        // Copied first because the loop below overwrites a[col][col] with 1 on its way along the
        // row. The factor f is copied for the same reason.
        const double p = a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] /= p;
        for (int r = 0; r < 4; ++r)
            if (r != col)
            {
                const double f = a[r][col];
                for (int c = 0; c < 8; ++c)
                    a[r][c] -= f * a[col][c];
            }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = a[r][c + 4];
}

// An eps of 0 is allowed and then demands exact equality, which many callers use for results that
// need no rounding.
void ExpectVec3Near(const CVec3& v, double x, double y, double z, double eps)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

void ExpectIdentity(const CMatrix4& m, float eps)
{
    // In a flat array of 4 x 4 the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f, eps) << "element " << i;
}

// An affine matrix: its last column is 0, 0, 0, 1 and its translation is (5, -2, 7).
const CMatrix4 kGeneral = {
    {2.0f, 0.5f, -1.0f, 0.0f, 0.3f, 1.5f, 0.7f, 0.0f, -0.4f, 0.9f, 3.0f, 0.0f, 5.0f, -2.0f, 7.0f, 1.0f}};
// The last column is 0.5, 0, -2, 3, so an inverse that took a shortcut for affine matrices would
// fail on it.
const CMatrix4 kProjective = {
    {1.0f, 2.0f, 0.0f, 0.5f, -1.0f, 0.5f, 3.0f, 0.0f, 0.0f, 1.0f, 1.0f, -2.0f, 4.0f, 0.0f, 1.0f, 3.0f}};

// Compares what == cannot tell apart: 0.0f and -0.0f are equal as numbers but differ in the sign
// bit.
uint32_t BitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
} // namespace

// ---- Scalar helpers -------------------------------------------------------------------------

// Powers of four get an exact first guess, and the refinement step then leaves it as it is.
TEST(MathScalar, FastInvSqrtOfOneIsExact)
{
    EXPECT_EQ(FastInvSqrt(1.0f), 1.0f);
    EXPECT_EQ(FastSqrt(1.0f), 1.0f);
    // Zero has no finite inverse root, so FastSqrt must still come out as exactly 0 here.
    EXPECT_EQ(FastSqrt(0.0f), 0.0f);
    EXPECT_NEAR(FastSqrt(4.0f), 2.0f, 2.0f * 0.007f);
    // The result must differ from the library's root, which shows that the approximation is really
    // in use and code tuned to it sees the same numbers.
    EXPECT_NE(FastSqrt(2.0f), std::sqrt(2.0f));
    EXPECT_NEAR(FastSqrt(2.0f), std::sqrt(2.0f), 0.01f);
}

// Small inputs wrap the first guess's subtraction; the result must stay positive and close.
TEST(MathScalar, FastInvSqrtStaysWithinItsErrorOverTheRange)
{
    for (float x : {1e-20f, 1e-10f, 1e-3f, 0.25f, 0.5f, 2.0f, 3.0f, 10.0f, 12345.0f, 1e10f, 1e30f})
    {
        const double exact = 1.0 / std::sqrt(double(x));
        const float got = FastInvSqrt(x);
        EXPECT_GT(got, 0.0f) << x;
        // The ratio gives a relative error, so one bound serves inputs from 1e-20 to 1e30.
        EXPECT_NEAR(got / exact, 1.0, 0.007) << x;
    }
}

TEST(MathScalar, FloatToIntConversions)
{
    struct Case
    {
        float x;
        int trunc, floor, round;
    };
    // Halves round away from zero: 2.5 gives 3, -2.5 gives -3 and -0.5 gives -1. The whole number
    // -2 must keep its floor of -2, which a plain truncate-and-subtract for negatives would turn
    // into -3.
    const Case cases[] = {
        {-2.0f, -2, -2, -2}, {-2.5f, -2, -3, -3}, {-2.4f, -2, -3, -2}, {2.5f, 2, 2, 3},
        {2.49f, 2, 2, 2},    {0.0f, 0, 0, 0},     {-0.5f, 0, -1, -1},  {0.7f, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TruncToInt(c.x), c.trunc) << c.x;
        EXPECT_EQ(FloorToInt(c.x), c.floor) << c.x;
        EXPECT_EQ(RoundToInt(c.x), c.round) << c.x;
    }
}

TEST(MathScalar, ClampsAndAbs)
{
    // The limits come first and the value last, unlike std::clamp.
    EXPECT_EQ(Clamp(0.0f, 1.0f, -0.5f), 0.0f);
    EXPECT_EQ(Clamp(0.0f, 1.0f, 1.5f), 1.0f);
    EXPECT_EQ(Clamp(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(200), 200);
    EXPECT_EQ(FloatAbs(-3.5f), 3.5f);
    // Negative zero must lose its sign bit too, which only the bit pattern can show.
    EXPECT_EQ(BitsOf(FloatAbs(-0.0f)), 0u);
    EXPECT_NEAR(Log10(1000.0f), 3.0f, 1e-4f);
}

TEST(MathScalar, PiConstantsAreTheFloatsOfPi)
{
    EXPECT_EQ(MATH_PI, static_cast<float>(M_PI));
    EXPECT_EQ(MATH_2PI, static_cast<float>(2.0 * M_PI));
}

TEST(MathScalar, ATan2OnTheXAxis)
{
    EXPECT_EQ(ATan2(0.0f, -1.0f), MATH_PI);
    // A negative zero y on the negative x axis still gives +pi, where std::atan2 would give -pi.
    EXPECT_EQ(ATan2(-0.0f, -1.0f), MATH_PI);
    EXPECT_EQ(ATan2(0.0f, 1.0f), 0.0f);
    // The angle of the zero vector is defined as 0, so callers need no check of their own.
    EXPECT_EQ(ATan2(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(ATan2(1.0f, 0.0f), M_PI / 2, 1e-6);
    EXPECT_NEAR(ATan2(-1.0f, -1.0f), -3 * M_PI / 4, 1e-6);
}

TEST(MathScalar, WrapAngles)
{
    // The result lies in [0, 2 pi): a full turn either way comes back as 0, and 7 becomes about
    // 0.717.
    EXPECT_EQ(WrapAngle(-MATH_2PI), 0.0f);
    EXPECT_EQ(WrapAngle(7.0f), 7.0f - MATH_2PI);
    EXPECT_EQ(WrapAngle(1.0f), 1.0f);
    EXPECT_EQ(WrapAngle(0.0f), 0.0f);
    EXPECT_EQ(WrapAngle(MATH_2PI), 0.0f);
    EXPECT_NEAR(WrapAngle(-1.0f), 2 * M_PI - 1, 1e-5);
    EXPECT_EQ(WrapAnglePi(4.0f), 4.0f - MATH_2PI);
    EXPECT_EQ(WrapAnglePi(3.0f), 3.0f);
    // The upper end belongs to the range here, so pi stays pi, while 4 becomes about -2.283.
    EXPECT_EQ(WrapAnglePi(MATH_PI), MATH_PI);
    EXPECT_NEAR(WrapAnglePi(-1.0f), -1.0f, 1e-6);
}

// ---- Vectors --------------------------------------------------------------------------------

TEST(MathVec, Vec2IsNearIncludesTheBoundButVec3DoesNot)
{
    // Both differences are exactly 0.5, which floats represent without rounding, so the outcome
    // depends only on whether the comparison includes the bound.
    EXPECT_TRUE(CVec2(1.0f, 2.0f).IsNear(CVec2(1.5f, 2.5f), 0.5f));
    EXPECT_FALSE(CVec2(1.0f, 2.0f).IsNear(CVec2(1.5f, 2.75f), 0.5f));
    // The same difference of 0.5 is rejected for CVec3. Swapping one type for the other changes
    // results right at the limit.
    EXPECT_FALSE(CVec3(1.0f, 2.0f, 3.0f).IsNear(CVec3(1.5f, 2.0f, 3.0f), 0.5f));
    EXPECT_TRUE(CVec3(1.0f, 2.0f, 3.0f).IsNear(CVec3(1.25f, 2.25f, 3.25f), 0.5f));
}

TEST(MathVec, Vec2Arithmetic)
{
    CVec2 a(3, 4);
    EXPECT_EQ(a.x, 3.0f);
    EXPECT_EQ(a.LengthSq(), 25.0f);
    // LengthSq is exact, but Length goes through the fast root and may be off by up to 0.7 %.
    EXPECT_NEAR(a.Length(), 5.0f, 5.0f * 0.007f);
    a += CVec2(1.0f, 1.0f);
    a -= CVec2(0.5f, 0.5f);
    a *= 2.0f;
    // (3, 4) becomes (4, 5), then (3.5, 4.5), then (7, 9), all exact in float.
    EXPECT_EQ(a.x, 7.0f);
    EXPECT_EQ(a.y, 9.0f);
    a.Normalize();
    EXPECT_NEAR(a.Length(), 1.0f, 0.01f);
}

TEST(MathVec, Vec3DivisionUsesTheRoundedReciprocal)
{
    const CVec3 v = CVec3(5.0f, 9.0f, 1.0f) / 3.0f;
    const float third = 1.0f / 3.0f;
    EXPECT_EQ(v.x, 5.0f * third);
    // 1/3 is rounded before the multiplication, so the quotient differs from a true division in
    // its last bits. Dividing each component directly would change results elsewhere.
    EXPECT_NE(v.x, 5.0f / 3.0f);
    EXPECT_EQ(v.y, 9.0f * third);
}

TEST(MathVec, Vec3CrossDotAndLerp)
{
    CVec3 c;
    c.Cross(CVec3(1.0f, 0.0f, 0.0f), CVec3(0.0f, 1.0f, 0.0f));
    ExpectVec3Near(c, 0, 0, 1, 0);
    const CVec3 a(1.0f, 2.0f, 3.0f);
    CVec3 self = a;
    // The target is also an operand, so Cross must not write x before it has used the old x for y
    // and z. The right answer is (12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3).
    self.Cross(self, CVec3(4.0f, 5.0f, 6.0f));
    ExpectVec3Near(self, -3, 6, -3, 0);
    EXPECT_EQ(a.Dot(CVec3(4.0f, 5.0f, 6.0f)), 32.0f);

    const CVec3 b(11.0f, -2.0f, 3.0f);
    CVec3 l;
    // t is clamped, so -1 and 2 return the ends exactly. At 0.25 the result is 1 + 10 * 0.25 = 3.5
    // and 2 - 4 * 0.25 = 1.
    ExpectVec3Near(l.Lerp(a, b, -1.0f), 1, 2, 3, 0);
    ExpectVec3Near(l.Lerp(a, b, 2.0f), 11, -2, 3, 0);
    ExpectVec3Near(l.Lerp(a, b, 0.25f), 3.5, 1, 3, 1e-6);
    EXPECT_TRUE(CVec3(0.0f, -0.0f, 0.0f).IsZero());
    // IsZero has no tolerance: even 1e-30 counts as non-zero, although negative zero counts as
    // zero.
    EXPECT_FALSE(CVec3(0.0f, 1e-30f, 0.0f).IsZero());
}

// ---- Rectangles -----------------------------------------------------------------------------

TEST(MathRect, ResetStateIsEmptyAndFirstPointSetsBoth)
{
    // A new rectangle is inside out, with a huge min and a hugely negative max. Any ordinary first
    // point is then below min and above max and replaces both, and until that happens the size is
    // negative and nothing overlaps it.
    CRect r;
    EXPECT_EQ(r.min.x, 2147483648.0f);
    EXPECT_EQ(r.max.y, -2147483648.0f);
    EXPECT_LT(r.GetSize().x, 0.0f);
    EXPECT_FALSE(RectsOverlap(r, CRect(CVec2(-10.0f, -10.0f), CVec2(10.0f, 10.0f))));
}

TEST(MathRect, TouchingRectanglesDoNotOverlap)
{
    const CRect a(CVec2(0.0f, 0.0f), CVec2(10.0f, 10.0f));
    // The two share the edge x = 10 but no area, so they do not overlap.
    EXPECT_FALSE(RectsOverlap(a, CRect(CVec2(10.0f, 0.0f), CVec2(20.0f, 10.0f))));
    EXPECT_FALSE(RectsOverlap(a, CRect(CVec2(0.0f, 10.0f), CVec2(10.0f, 20.0f))));
    EXPECT_TRUE(RectsOverlap(a, CRect(CVec2(9.5f, 9.5f), CVec2(20.0f, 20.0f))));
    EXPECT_TRUE(RectsOverlap(a, CRect(CVec2(2.0f, 2.0f), CVec2(3.0f, 3.0f))));
    EXPECT_EQ(a.GetSize().x, 10.0f);
    // Contains includes the border, unlike RectsOverlap, so a point on a shared edge lies in both
    // rectangles.
    EXPECT_TRUE(a.Contains(CVec2(10.0f, 0.0f)));
    EXPECT_FALSE(a.Contains(CVec2(10.01f, 5.0f)));
}

TEST(MathRect, SegmentOverlapsRect)
{
    const CRect r(CVec2(0.0f, 0.0f), CVec2(10.0f, 10.0f));
    struct Case
    {
        CVec2 a, b;
        bool hit;
        const char* what;
    };
    // For the corner case, the segment follows y = x + 7: it enters at (0, 7) and leaves at (3,
    // 10). Vertical segments are listed apart because they have no finite slope. Running along the
    // top edge counts as a hit, although touching rectangles do not overlap.
    const Case cases[] = {
        {CVec2(5.0f, -5.0f), CVec2(5.0f, 15.0f), true, "vertical through"},
        {CVec2(5.0f, 11.0f), CVec2(5.0f, 15.0f), false, "vertical above"},
        {CVec2(12.0f, -5.0f), CVec2(12.0f, 15.0f), false, "vertical beside"},
        {CVec2(-5.0f, -5.0f), CVec2(15.0f, 15.0f), true, "diagonal through"},
        {CVec2(15.0f, 15.0f), CVec2(-5.0f, -5.0f), true, "diagonal reversed"},
        {CVec2(-5.0f, 2.0f), CVec2(5.0f, 12.0f), true, "clips the corner"},
        {CVec2(-5.0f, 11.0f), CVec2(5.0f, 21.0f), false, "passes above the corner"},
        {CVec2(-5.0f, 5.0f), CVec2(-1.0f, 5.0f), false, "left of it"},
        {CVec2(2.0f, 2.0f), CVec2(3.0f, 4.0f), true, "inside"},
        {CVec2(-5.0f, 10.0f), CVec2(15.0f, 10.0f), true, "along the top edge"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentOverlapsRect(r, c.a, c.b), c.hit) << c.what;
}

// ---- 3 x 3 ----------------------------------------------------------------------------------

TEST(MathMatrix3, RotationScaleAndTranslationOfRowVectors)
{
    CMatrix3 m;
    m.SetRotationZ(MATH_PI / 2);
    // With row vectors a positive quarter turn takes +x to +y.
    const CVec2 p = m.TransformPoint(CVec2(1.0f, 0.0f));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);

    // [1 0 1] x Rot(90) x Scale(2, 3) + (10, 20) = (0, 1) scaled = (0, 3) moved = (10, 23).
    m.SetTransform(CVec2(2.0f, 3.0f), MATH_PI / 2, CVec2(10.0f, 20.0f));
    const CVec2 q = m.TransformPoint(CVec2(1.0f, 0.0f));
    EXPECT_NEAR(q.x, 10.0f, 1e-5f);
    EXPECT_NEAR(q.y, 23.0f, 1e-5f);
    // A direction is turned and scaled but not moved, so the (10, 20) is missing from the result.
    const CVec2 d = m.TransformDirection(CVec2(1.0f, 0.0f));
    EXPECT_NEAR(d.x, 0.0f, 1e-5f);
    EXPECT_NEAR(d.y, 3.0f, 1e-5f);
}

TEST(MathMatrix3, InverseUndoesTheTransformAndSingularGivesIdentity)
{
    CMatrix3 m;
    m.SetTransform(CVec2(2.0f, 0.5f), 0.7f, CVec2(-30.0f, 12.0f));
    EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-5f); // rotation 1 times scale 2 * 0.5
    CMatrix3 inv;
    inv.SetInverse(m);
    const CVec2 p(13.0f, -4.0f);
    // Going there and back must return the point, which tests the inverse of scale, rotation and
    // translation together.
    const CVec2 back = inv.TransformPoint(m.TransformPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);

    // Hand-computed: the inverse of [[2,0,0],[0,4,0],[6,8,1]] is [[0.5,0,0],[0,0.25,0],[-3,-2,1]].
    const CMatrix3 h = {{2.0f, 0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 6.0f, 8.0f, 1.0f}};
    inv.SetInverse(h);
    const float expect[9] = {0.5f, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f, -3.0f, -2.0f, 1.0f};
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(inv.m[i], expect[i]) << i;

    // Row 1 is twice row 0, so the determinant is exactly 1 * 4 - 2 * 2 = 0. The identity is
    // returned instead of a division by zero.
    const CMatrix3 singular = {{1.0f, 2.0f, 0.0f, 2.0f, 4.0f, 0.0f, 5.0f, 6.0f, 1.0f}};
    inv.SetInverse(singular);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(inv.m[i], (i % 4 == 0) ? 1.0f : 0.0f);
}

// ---- 4 x 4 ----------------------------------------------------------------------------------

TEST(MathMatrix4, MultiplyMatchesHandComputedProductAndAllowsAliasing)
{
    CMatrix4 a, b, out;
    for (int i = 0; i < 16; ++i)
    {
        a.m[i] = float(i + 1);
        // Ones land at 0, 3, 6, 9, 12 and 15, so each product element is a sum of a few entries of
        // a and easy to check by hand.
        b.m[i] = (i % 3 == 0) ? 1.0f : 0.0f;
    }
    // Row 0 of a is 1 2 3 4; column 0 of b is 1 0 0 1, column 1 is 0 0 1 0, column 2 is 0 1 0 0.
    a.Multiply(out, b);
    EXPECT_EQ(out.m[0], 5.0f);
    EXPECT_EQ(out.m[1], 3.0f);
    EXPECT_EQ(out.m[2], 2.0f);
    EXPECT_EQ(out.m[3], 1.0f + 4.0f);
    CMatrix4 alias = a;
    // Writing into the left operand must give the same bytes as a separate target, so the product
    // may not overwrite elements it still has to read.
    alias.Multiply(alias, b);
    EXPECT_EQ(std::memcmp(alias.m, out.m, sizeof out.m), 0);

    CMatrix4 t = a;
    t.Transpose();
    // Element r, c sits at 4 r + c, so 1 and 4 trade places, as do 14 and 11.
    EXPECT_EQ(t.m[1], a.m[4]);
    EXPECT_EQ(t.m[14], a.m[11]);
}

TEST(MathMatrix4, InverseMatchesAnIndependentElimination)
{
    for (const CMatrix4* src : {&kGeneral, &kProjective})
    {
        CMatrix4 inv;
        inv.SetInverse(*src);
        double ref[16];
        InvertD(src->m, ref);
        // The allowance grows with the element, so large entries are held to a relative error and
        // small ones to about 1e-5.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(inv.m[i], ref[i], 1e-5 * (1.0 + std::fabs(ref[i]))) << "element " << i;
        // A second check that does not depend on the reference: the matrix times its inverse must
        // be the identity.
        CMatrix4 product;
        src->Multiply(product, inv);
        ExpectIdentity(product, 1e-5f);
    }
}

TEST(MathMatrix4, InverseOfSingularIsIdentity)
{
    // Whole numbers keep the float determinant exactly 0: row 2 is twice row 0.
    const CMatrix4 m = {
        {1.0f, 2.0f, 3.0f, 0.0f, 4.0f, -5.0f, 6.0f, 0.0f, 2.0f, 4.0f, 6.0f, 0.0f, 7.0f, 8.0f, 9.0f, 1.0f}};
    CMatrix4 inv;
    inv.SetInverse(m);
    // The comparison is exact because the identity is stored as such, not computed.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inv.m[i], (i % 5 == 0) ? 1.0f : 0.0f);
}

TEST(MathMatrix4, PointsCarryTheTranslationAndDirectionsDoNot)
{
    CMatrix4 m;
    m.SetRotationY(MATH_PI / 2);
    // Elements 12 to 14 are the translation row. TransformVector skips it and TransformPoint adds
    // it, so (1, 0, 0) gives (0, 0, -1) and (10, 20, 29).
    m.m[12] = 10.0f;
    m.m[13] = 20.0f;
    m.m[14] = 30.0f;
    // Direct3D's sense of a turn about y: +x goes to -z.
    ExpectVec3Near(m.TransformVector(CVec3(1.0f, 0.0f, 0.0f)), 0, 0, -1, 1e-6);
    ExpectVec3Near(m.TransformPoint(CVec3(1.0f, 0.0f, 0.0f)), 10, 20, 29, 1e-5);
    ExpectVec3Near(m.TransformPoint(CVec3(0.0f, 0.0f, 1.0f)), 11, 20, 30, 1e-5);

    CMatrix4 s;
    s.SetScale(CVec3(2.0f, 3.0f, 4.0f));
    ExpectVec3Near(s.TransformPoint(CVec3(1.0f, 1.0f, 1.0f)), 2, 3, 4, 0);
}

TEST(MathMatrix4, RotationAxisMatchesRodrigues)
{
    // 0.2304 + 0.36 + 0.4096 = 1. SetRotationAxis needs a unit axis to give a pure rotation, and
    // so does the reference.
    const Vec3d k{0.48, -0.6, 0.64}; // unit length
    const double angle = 1.1;
    CMatrix4 m;
    m.SetRotationAxis(CVec3(float(k.x), float(k.y), float(k.z)), float(angle));
    for (const Vec3d& v : {Vec3d{1, 0, 0}, Vec3d{0, 1, 0}, Vec3d{0.3, -2, 5}})
    {
        const Vec3d e = Rodrigues(v, k, angle);
        ExpectVec3Near(m.TransformVector(CVec3(float(v.x), float(v.y), float(v.z))), e.x, e.y, e.z, 1e-4 * 6);
    }

    CMatrix4 y;
    y.SetRotationY(0.4f);
    // About the y axis the general form must agree element by element with SetRotationY, including
    // the sense of the turn.
    m.SetRotationAxis(CVec3(0.0f, 1.0f, 0.0f), 0.4f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], y.m[i], 1e-6f) << i;
}

TEST(MathMatrix4, FromQuatRotatesAsTheQuaternionDoes)
{
    const Vec3d k{0.0, 0.6, 0.8};
    const double angle = -2.3;
    CQuat q;
    q.SetFromAxisAngle(CVec3(float(k.x), float(k.y), float(k.z)), float(angle));
    // Taken from the engine's own quaternion, so this part tests only the conversion to a matrix.
    const Quatd qd{q.w, q.x, q.y, q.z};
    CMatrix4 m;
    m.SetFromQuat(q);
    for (const Vec3d& v : {Vec3d{1, 0, 0}, Vec3d{0, 0, 1}, Vec3d{-1.5, 2, 0.25}})
    {
        const Vec3d e = RotateByQuatD(qd, v);
        ExpectVec3Near(m.TransformVector(CVec3(float(v.x), float(v.y), float(v.z))), e.x, e.y, e.z, 1e-5);
        // Ties the quaternion itself to the axis and angle: without it, a wrong SetFromAxisAngle
        // would pass as long as the matrix agreed with it.
        const Vec3d r = Rodrigues(v, k, angle);
        EXPECT_NEAR(e.x, r.x, 1e-6);
        EXPECT_NEAR(e.z, r.z, 1e-6);
    }
    // The quaternion fills only the upper 3 x 3 part, and the rest must be set to the identity's
    // values, not left as it was.
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[12], 0.0f);
}

TEST(MathMatrix4, SetTransformScalesRotatesThenTranslates)
{
    CQuat q;
    q.SetFromAxisAngle(CVec3(0.0f, 0.0f, 1.0f), MATH_PI / 2);
    CMatrix4 m;
    // A point is turned first and scaled afterwards, whatever the order of the arguments. Scaling
    // first would send (1, 0, 0) to (0, 2, 0) and then to (1, 4, 3).
    m.SetTransform(CVec3(2.0f, 3.0f, 4.0f), q, CVec3(1.0f, 2.0f, 3.0f));
    // Row vector: (1, 0, 0) turned a quarter about +z is (0, 1, 0), scaled (0, 3, 0), moved.
    ExpectVec3Near(m.TransformPoint(CVec3(1.0f, 0.0f, 0.0f)), 1, 5, 3, 1e-5);
    // The z axis is unaffected by the turn, so it shows the scale alone: 1 * 4 + 3 = 7.
    ExpectVec3Near(m.TransformPoint(CVec3(0.0f, 0.0f, 1.0f)), 1, 2, 7, 1e-5);
}

// ---- Quaternions ----------------------------------------------------------------------------

TEST(MathQuat, MultiplyIsTheHamiltonProduct)
{
    const CQuat a(0.1f, -0.7f, 0.3f, 0.6f);
    const CQuat b(-0.4f, 0.2f, 0.9f, -0.1f);
    // The product depends on the order of its operands, so a and b must not be swapped on either
    // side.
    const Quatd e = MulD(Quatd{a.w, a.x, a.y, a.z}, Quatd{b.w, b.x, b.y, b.z});
    CQuat r;
    r.Multiply(a, b);
    EXPECT_NEAR(r.x, e.x, 1e-6);
    EXPECT_NEAR(r.y, e.y, 1e-6);
    EXPECT_NEAR(r.z, e.z, 1e-6);
    EXPECT_NEAR(r.w, e.w, 1e-6);
    CQuat self = a;
    // As with the matrices, the target may be the left operand, so the old components have to be
    // kept until all four are computed.
    self.Multiply(self, b);
    EXPECT_EQ(self, r);
}

TEST(MathQuat, SlerpEndsAndShorterArc)
{
    const CQuat q(0.5f, 0.5f, 0.5f, 0.5f);
    CQuat r;
    // q and -q are the same rotation. Their dot product is negative, so one end is flipped and the
    // result is exactly q, not a collapse to zero halfway.
    EXPECT_EQ(r.Slerp(q, -q, 0.5f), q);
    const CQuat b(0.0f, 0.0f, 0.0f, 1.0f);
    // t is clamped, so values outside 0 to 1 return an end exactly.
    EXPECT_EQ(r.Slerp(q, b, 1.5f), b);
    EXPECT_EQ(r.Slerp(q, b, 1.0f), b);
    EXPECT_EQ(r.Slerp(q, b, -1.0f), q);
    EXPECT_EQ(r.Slerp(q, q, 0.3f), q);
}

TEST(MathQuat, SlerpHalfwayIsTheHalfAngle)
{
    CQuat a, b, r;
    a.SetFromAxisAngle(CVec3(0.0f, 0.0f, 1.0f), 0.0f);
    b.SetFromAxisAngle(CVec3(0.0f, 0.0f, 1.0f), MATH_PI / 2);
    r.Slerp(a, b, 0.5f);
    // sin and cos of pi/8; the fast inverse root scales the result by up to about 0.6 %.
    const double scale = 1.0 / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    EXPECT_NEAR(scale, 1.0, 0.007);
    EXPECT_NEAR(r.z * scale, std::sin(M_PI / 8), 1e-5);
    EXPECT_NEAR(r.w * scale, std::cos(M_PI / 8), 1e-5);
    EXPECT_EQ(r.x, 0.0f);
    // b negated must still give the short way round, towards b.
    r.Slerp(a, -b, 0.5f);
    // r and -r are the same rotation, so neither sign can be checked alone. z and w with equal
    // signs mean a positive half angle, the turn of pi/8 towards b.
    EXPECT_GT(r.z * r.w, 0.0f);
}

TEST(MathQuat, EulerOrders)
{
    const CVec3 angles(0.3f, -0.7f, 1.1f);
    // Only the scalar part, cos(a / 2), is set here. The matching sine goes into x, y or z below,
    // depending on the axis.
    const auto half = [](double a) { return Quatd{std::cos(a / 2), 0, 0, 0}; };
    Quatd qx = half(angles.x), qy = half(angles.y), qz = half(angles.z);
    qx.x = std::sin(angles.x / 2.0);
    qy.y = std::sin(angles.y / 2.0);
    qz.z = std::sin(angles.z / 2.0);

    // Order 1 turns about z first, then x, then y: qy * (qx * qz).
    CQuat q;
    q.SetFromEuler(angles, 1);
    Quatd e = MulD(qy, MulD(qx, qz));
    EXPECT_NEAR(q.x, e.x, 1e-6);
    EXPECT_NEAR(q.y, e.y, 1e-6);
    EXPECT_NEAR(q.z, e.z, 1e-6);
    EXPECT_NEAR(q.w, e.w, 1e-6);

    // Order 0 is the conjugate of qz * qy * qx.
    q.SetFromEuler(angles, 0);
    e = MulD(MulD(qz, qy), qx);
    // A conjugate has x, y and z negated and w unchanged, hence the minus signs on three of the
    // four.
    EXPECT_NEAR(q.x, -e.x, 1e-6);
    EXPECT_NEAR(q.y, -e.y, 1e-6);
    EXPECT_NEAR(q.z, -e.z, 1e-6);
    EXPECT_NEAR(q.w, e.w, 1e-6);

    const CQuat before(1.0f, 2.0f, 3.0f, 4.0f);
    q = before;
    // Order 2 is not one that it knows, so the quaternion must come back unchanged.
    EXPECT_EQ(q.SetFromEuler(angles, 2), before);
}

TEST(MathQuat, AxisAngleIsNotNormalisedButNormalizeIs)
{
    CQuat q;
    q.SetFromAxisAngle(CVec3(0.0f, 2.0f, 0.0f), MATH_PI);
    // The half angle is pi/2, whose sine is 1, so the axis length of 2 shows up directly in y.
    // Callers must pass a unit axis to get a unit quaternion.
    EXPECT_NEAR(q.y, 2.0f, 1e-6f);
    q.Normalize();
    EXPECT_NEAR(q.y, 1.0f, 0.007f);
}

// ---- Planes and boxes -----------------------------------------------------------------------

TEST(MathBBox, ResetAddAndCorners)
{
    CBBox box;
    // An empty box has its corners inside out, as CRect does, so the first point becomes both min
    // and max.
    EXPECT_TRUE(box.IsEmpty());
    box.AddPoint(CVec3(1.0f, 5.0f, -2.0f));
    EXPECT_FALSE(box.IsEmpty());
    box.AddPoint(CVec3(-1.0f, 6.0f, 2.0f));
    ExpectVec3Near(box.min, -1, 5, -2, 0);
    ExpectVec3Near(box.max, 1, 6, 2, 0);
    ExpectVec3Near(box.GetCenter(), 0, 5.5, 0, 0);
    CVec3 c[8];
    box.GetCorners(c);
    // Corners 0 to 3 go round the face at min z, through (min, min), (min, max), (max, max) and
    // (max, min). Corner 4 starts the face at max z. Code that joins corners by index depends on
    // this order.
    ExpectVec3Near(c[0], -1, 5, -2, 0);
    ExpectVec3Near(c[1], -1, 6, -2, 0);
    ExpectVec3Near(c[2], 1, 6, -2, 0);
    ExpectVec3Near(c[3], 1, 5, -2, 0);
    ExpectVec3Near(c[4], -1, 5, 2, 0);
    ExpectVec3Near(c[6], 1, 6, 2, 0);
    box.Reset();
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.min.x, 1e9f);
}

TEST(MathBBox, TransformBoundsTheTurnedCorners)
{
    CBBox box(CVec3(0.0f, 0.0f, 0.0f), CVec3(2.0f, 1.0f, 1.0f));
    CMatrix4 m;
    m.SetRotationY(MATH_PI / 2);
    m.m[12] = 5.0f;
    // The box is replaced by the axis-aligned box around its transformed corners. Transforming min
    // and max alone would leave them out of order after a turn.
    box.Transform(m);
    // x in [0, 2] goes to z in [-2, 0]; z in [0, 1] goes to x in [0, 1], then moved by 5.
    ExpectVec3Near(box.min, 5, 0, -2, 1e-5);
    ExpectVec3Near(box.max, 6, 1, 0, 1e-5);
}

TEST(MathBBox, OverlapsIsStrict)
{
    const CBBox a(CVec3(0.0f, 0.0f, 0.0f), CVec3(1.0f, 1.0f, 1.0f));
    // Sharing the face x = 1 is not an overlap, as with CRect.
    EXPECT_FALSE(a.Overlaps(CBBox(CVec3(1.0f, 0.0f, 0.0f), CVec3(2.0f, 1.0f, 1.0f))));
    EXPECT_TRUE(a.Overlaps(CBBox(CVec3(0.5f, 0.5f, 0.5f), CVec3(2.0f, 2.0f, 2.0f))));
    // The boxes overlap in x and y but are apart in z (1.5 against 1), and one separating axis is
    // enough.
    EXPECT_FALSE(a.Overlaps(CBBox(CVec3(0.5f, 0.5f, 1.5f), CVec3(2.0f, 2.0f, 2.0f))));
}

TEST(MathBBox, IntersectsPlane)
{
    const CBBox box(CVec3(0.0f, 0.0f, 0.0f), CVec3(2.0f, 2.0f, 2.0f));
    // CPlane takes a point on the plane first and then the normal.
    EXPECT_TRUE(box.IntersectsPlane(CPlane(CVec3(0.0f, 1.0f, 0.0f), CVec3(0.0f, 1.0f, 0.0f))));
    EXPECT_FALSE(box.IntersectsPlane(CPlane(CVec3(0.0f, 3.0f, 0.0f), CVec3(0.0f, 1.0f, 0.0f))));
    // The diagonal plane x + y + z = 5.5 cuts the corner region near (2, 2, 2), 6.5 misses it.
    const float s = 1.0f / std::sqrt(3.0f);
    const CVec3 n(s, s, s);
    CPlane p;
    // Three equal coordinates of 5.5 / 3 put the point on x + y + z = 5.5. The box's farthest
    // corner (2, 2, 2) adds up to 6, so 5.5 cuts it and 6.5 does not.
    p.Set(CVec3(5.5f / 3.0f, 5.5f / 3.0f, 5.5f / 3.0f), n);
    EXPECT_TRUE(box.IntersectsPlane(p));
    p.Set(CVec3(6.5f / 3.0f, 6.5f / 3.0f, 6.5f / 3.0f), n);
    EXPECT_FALSE(box.IntersectsPlane(p));
}

TEST(MathBBox, IntersectRay)
{
    const CBBox box(CVec3(0.0f, 0.0f, 0.0f), CVec3(1.0f, 1.0f, 1.0f));
    CVec3 hit(9.0f, 9.0f, 9.0f);

    // A ray that starts inside the box hits at once: distance 0, with the origin as the hit point.
    EXPECT_EQ(box.IntersectRay(CRay{CVec3(0.5f, 0.25f, 0.75f), CVec3(1.0f, 0.0f, 0.0f)}, &hit), 0.0f);
    ExpectVec3Near(hit, 0.5, 0.25, 0.75, 0);

    // The box lies behind the first ray, and the second runs parallel to x outside the box's y
    // range. Both must give -1.
    EXPECT_EQ(box.IntersectRay(CRay{CVec3(5.0f, 0.5f, 0.5f), CVec3(1.0f, 0.0f, 0.0f)}, &hit), -1.0f);
    EXPECT_EQ(box.IntersectRay(CRay{CVec3(-5.0f, 2.0f, 0.5f), CVec3(1.0f, 0.0f, 0.0f)}, &hit), -1.0f);

    // The direction has length 2, so the hit is at parameter 2.5, but the returned value is the
    // true distance 5. That value carries the fast root's error, while the hit point does not.
    const float d = box.IntersectRay(CRay{CVec3(-5.0f, 0.5f, 0.5f), CVec3(2.0f, 0.0f, 0.0f)}, &hit);
    EXPECT_NEAR(d, 5.0f, 5.0f * 0.007f);
    ExpectVec3Near(hit, 0, 0.5, 0.5, 0);

    // Oblique entry through the top face: from (0.5, 3, 0.5) along (0.25, -1, 0), enters at y = 1.
    EXPECT_GT(box.IntersectRay(CRay{CVec3(0.5f, 3.0f, 0.5f), CVec3(0.125f, -1.0f, 0.0f)}, nullptr), 0.0f);
    box.IntersectRay(CRay{CVec3(0.5f, 3.0f, 0.5f), CVec3(0.125f, -1.0f, 0.0f)}, &hit);
    // Falling from y = 3 to y = 1 takes two steps of the direction, so x = 0.5 + 2 * 0.125 = 0.75.
    ExpectVec3Near(hit, 0.75, 1, 0.5, 1e-6);

    // Equal distances to two planes: the lower axis is taken, and the point is the edge.
    box.IntersectRay(CRay{CVec3(-1.0f, -1.0f, 0.5f), CVec3(1.0f, 1.0f, 0.0f)}, &hit);
    ExpectVec3Near(hit, 0, 0, 0.5, 0);
}

// ---- Colours --------------------------------------------------------------------------------

TEST(MathColor, PackingIsArgbWithBlueFirstInMemory)
{
    // The arguments come as alpha, red, green, blue, from the highest byte down. On a
    // little-endian machine blue is therefore the first byte in memory.
    const CColor c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.value, 0x11223344u);
    uint8_t bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[3], 0x11);
    CColor d;
    d = 0xFF1F1F1Fu;
    EXPECT_EQ(d.value, 0xFF1F1F1Fu);
    float f[4];
    // The floats come out as red, green, blue, alpha, so alpha moves from the front of the packed
    // value to the end.
    CColor(0x80FF3300u).GetFloats(f);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[1], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(f[2], 0.0f);
    EXPECT_FLOAT_EQ(f[3], 0x80 / 255.0f);
}

TEST(MathColor, LerpClampsTAndTruncatesChannels)
{
    const CColor a(0xFFFF0000u), b(0xFFFFFF00u);
    CColor c;
    EXPECT_EQ(c.Lerp(a, b, 2.0f).value, b.value);
    EXPECT_EQ(c.Lerp(a, b, -1.0f).value, a.value);
    // Green 255 * 0.5 = 127.5 truncates to 127 (0x7F).
    EXPECT_EQ(c.Lerp(a, b, 0.5f).value, 0xFFFF7F00u);
    // Each channel is 10 * 0.99 = 9.9 and truncates to 9, where rounding would give 10. Alpha is
    // interpolated like the colours.
    EXPECT_EQ(c.Lerp(CColor(0x00000000u), CColor(0x0A0A0A0Au), 0.99f).value, 0x09090909u);
}
