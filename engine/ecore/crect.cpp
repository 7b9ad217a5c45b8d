/*
 * Tests points, rectangles and segments against axis-aligned bounds by comparing coordinates one
 * axis at a time.
 */
#include "engine/ecore/crect.h"

#include "engine/ecore/mathutils.h"

#include <utility>

void CRect::Reset()
{
    // With min above max on both axes, Contains rejects every point.
    min = CVec2(2147483648.0f, 2147483648.0f);
    max = CVec2(-2147483648.0f, -2147483648.0f);
}

bool CRect::Contains(const CVec2& p) const
{
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y;
}

bool RectsOverlap(const CRect& a, const CRect& b)
{
    return a.min.x < b.max.x && a.max.x > b.min.x && a.min.y < b.max.y && a.max.y > b.min.y;
}

// Clips the segment's x range to the rectangle, then tests the y range of the clipped part.
bool SegmentOverlapsRect(const CRect& rect, const CVec2& start, const CVec2& end)
{
    float lo = start.x;
    float hi = end.x;
    if (hi < lo)
        std::swap(lo, hi);
    if (hi > rect.max.x)
        hi = rect.max.x;
    if (lo < rect.min.x)
        lo = rect.min.x;
    if (hi < lo)
        return false;

    float ylo = start.y;
    float yhi = end.y;
    // A nearly vertical segment has no usable slope, so it keeps its whole y range.
    if (FloatAbs(end.x - start.x) > 1e-7f)
    {
        const float k = (end.y - start.y) / (end.x - start.x);
        const float c = start.y - k * start.x;
        // From (0, 0) to (10, 20) clipped to x 2 .. 5, k is 2 and c is 0, so y runs from 4 to 10.
        ylo = k * lo + c;
        yhi = k * hi + c;
    }
    if (yhi < ylo)
        std::swap(ylo, yhi);
    if (yhi > rect.max.y)
        yhi = rect.max.y;
    if (ylo < rect.min.y)
        ylo = rect.min.y;
    return ylo <= yhi;
}
