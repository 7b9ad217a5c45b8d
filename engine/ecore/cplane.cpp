/*
 * Sets a plane from a normal and a point on it; point (0, 5, 0) with normal (0, 1, 0) gives d = 5.
 */
#include "engine/ecore/cplane.h"

#include <type_traits>

static_assert(std::is_trivially_default_constructible_v<CPlane> && std::is_trivially_copyable_v<CPlane>);

void CPlane::Set(const CVec3& point, const CVec3& normal_)
{
    normal = normal_;
    d = point.Dot(normal_);
}
