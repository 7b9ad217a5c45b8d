#pragma once
// An axis-aligned 3D box by its corners; a new one is empty (reset).

#include "engine/ecore/cvec3.h"

class CMatrix4;
class CPlane;
struct CRay;

class CBBox
{
public:
    CBBox() { Reset(); }
    CBBox(const CVec3& min_, const CVec3& max_) : min(min_), max(max_) {}

    // min = +1e9, max = -1e9, so the first point added sets both corners.
    void Reset();
    bool IsEmpty() const { return max.x < min.x; }
    void AddPoint(const CVec3& p);
    CVec3 GetCenter() const { return (min + max) * 0.5f; }
    // The min-z face (min/min, min/max, max/max, max/min in x/y), then the max-z face alike.
    void GetCorners(CVec3 out[8]) const;
    // The box around the eight corners transformed by m.
    void Transform(const CMatrix4& m);
    // Strict on every axis: boxes that only touch do not overlap.
    bool Overlaps(const CBBox& b) const;
    bool IntersectsPlane(const CPlane& plane) const;
    // Distance along the ray to the entry point (0 from inside), -1 on a miss; hit may be null.
    float IntersectRay(const CRay& ray, CVec3* hit) const;

    CVec3 min, max;
};
