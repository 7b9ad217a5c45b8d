#pragma once
// The plane of the points p with dot(normal, p) = d. Default construction leaves it unset.

#include "engine/ecore/cvec3.h"

class CPlane
{
public:
    CPlane() = default;
    CPlane(const CVec3& point, const CVec3& normal_) { Set(point, normal_); }

    void Set(const CVec3& point, const CVec3& normal_);

    CVec3 normal;
    float d;
};
