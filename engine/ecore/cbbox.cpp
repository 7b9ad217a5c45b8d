/*
 * Grows, transforms and tests an axis-aligned box. Transform rebuilds the box through GetCorners,
 * Reset and AddPoint, while the tests against another box, a plane or a ray leave it unchanged.
 */
#include "engine/ecore/cbbox.h"

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cplane.h"
#include "engine/ecore/cray.h"
#include "engine/ecore/mathutils.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<CBBox>);

void CBBox::Reset()
{
    min = CVec3(1e9f, 1e9f, 1e9f);
    max = CVec3(-1e9f, -1e9f, -1e9f);
}

void CBBox::AddPoint(const CVec3& p)
{
    // The min and max tests are independent, not else-if, because the first point after Reset must
    // set both: x = 5 is below 1e9 and also above -1e9.
    if (p.x < min.x)
        min.x = p.x;
    if (p.y < min.y)
        min.y = p.y;
    if (p.z < min.z)
        min.z = p.z;
    if (p.x > max.x)
        max.x = p.x;
    if (p.y > max.y)
        max.y = p.y;
    if (p.z > max.z)
        max.z = p.z;
}

void CBBox::GetCorners(CVec3 out[8]) const
{
    out[0] = CVec3(min.x, min.y, min.z);
    out[1] = CVec3(min.x, max.y, min.z);
    out[2] = CVec3(max.x, max.y, min.z);
    out[3] = CVec3(max.x, min.y, min.z);
    out[4] = CVec3(min.x, min.y, max.z);
    out[5] = CVec3(min.x, max.y, max.z);
    out[6] = CVec3(max.x, max.y, max.z);
    out[7] = CVec3(max.x, min.y, max.z);
}

void CBBox::Transform(const CMatrix4& m)
{
    CVec3 corners[8];
    // The corners are taken before Reset wipes them. The result can be larger than the turned
    // shape: a unit cube rotated 45 degrees about z becomes about 1.414 wide in x and y.
    GetCorners(corners);
    Reset();
    for (const CVec3& c : corners)
        AddPoint(m.TransformPoint(c));
}

bool CBBox::Overlaps(const CBBox& b) const
{
    return min.x < b.max.x && max.x > b.min.x && min.y < b.max.y && max.y > b.min.y && min.z < b.max.z &&
           max.z > b.min.z;
}

bool CBBox::IntersectsPlane(const CPlane& plane) const
{
    const CVec3 centre = GetCenter();
    const CVec3 h = max - centre;
    const CVec3& n = plane.normal;
    // n * d is a point on the plane, so this is the centre's distance to it, given a unit normal.
    // r is the box's half-extent along the normal. For a box from -1 to 1 and n = (1, 0, 0), d =
    // 0.5 gives 0.5 < 1, a hit; d = 1 only touches and gives false.
    const float dist = FloatAbs((n * plane.d - centre).Dot(n));
    const float r = FloatAbs(h.x * n.x) + FloatAbs(h.y * n.y) + FloatAbs(h.z * n.z);
    return dist < r;
}

float CBBox::IntersectRay(const CRay& ray, CVec3* hit) const
{
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float dir[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};

    float candidate[3] = {0.0f, 0.0f, 0.0f};
    bool outside[3] = {false, false, false};
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        // On an axis where the origin lies outside, only the face on the origin's side can be the
        // entry. An origin exactly on a face counts as inside.
        if (origin[i] < lo[i])
        {
            candidate[i] = lo[i];
            outside[i] = true;
            inside = false;
        }
        else if (origin[i] > hi[i])
        {
            candidate[i] = hi[i];
            outside[i] = true;
            inside = false;
        }
    }
    if (inside)
    {
        if (hit)
            *hit = ray.origin;
        return 0.0f;
    }

    // The entry face is the candidate plane reached last.
    int axis = 0;
    float tMax = -1.0f;
    for (int i = 0; i < 3; ++i)
    {
        // -1 marks an axis with no entry plane to reach: the origin is already between its faces,
        // or the ray runs parallel to them.
        const float t = (outside[i] && dir[i] != 0.0f) ? (candidate[i] - origin[i]) / dir[i] : -1.0f;
        if (i == 0 || t > tMax)
        {
            tMax = t;
            axis = i;
        }
    }
    if (tMax < 0.0f)
        return -1.0f;

    float point[3];
    // The entry axis takes the plane's coordinate exactly, free of rounding; the others must lie
    // within the box, which also rejects a parallel ray outside it. For a box from 0 to 1, origin
    // (-1, 0.5, 0.5) and direction (2, 0, 0), t is 0.5, the point is (0, 0.5, 0.5) and the result
    // is 1.
    for (int i = 0; i < 3; ++i)
    {
        if (i == axis)
        {
            point[i] = candidate[i];
            continue;
        }
        point[i] = origin[i] + tMax * dir[i];
        if (point[i] < lo[i] || point[i] > hi[i])
            return -1.0f;
    }

    const CVec3 p(point[0], point[1], point[2]);
    if (hit)
        *hit = p;
    // Measured as a length rather than returned as tMax, so the direction need not be a unit
    // vector.
    return (p - ray.origin).Length();
}
