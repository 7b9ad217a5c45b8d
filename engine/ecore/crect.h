#pragma once
// An axis-aligned 2D rectangle by its corners; a new one is empty (reset).

#include "engine/ecore/cvec2.h"

class CRect
{
public:
    CRect() { Reset(); }
    CRect(const CVec2& min_, const CVec2& max_) : min(min_), max(max_) {}

    // min = +2^31, max = -2^31, so the first point added sets both corners.
    void Reset();
    CVec2 GetSize() const { return CVec2(max.x - min.x, max.y - min.y); }
    // Bounds included.
    bool Contains(const CVec2& p) const;

    CVec2 min, max;
};

// Strict on every side: rectangles that only touch do not overlap.
bool RectsOverlap(const CRect& a, const CRect& b);
bool SegmentOverlapsRect(const CRect& rect, const CVec2& start, const CVec2& end);
