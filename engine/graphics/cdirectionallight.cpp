/*
 * Adds a normalized direction to the light record filled by the base class.
 */
#include "engine/graphics/cdirectionallight.h"

CDirectionalLight::CDirectionalLight() : CBaseLightSource(TYPE_DIRECTIONAL)
{
    m_vector = CVec3(1.0f, 0.0f, 0.0f);
}

void CDirectionalLight::SetDirection(const CVec3& direction)
{
    m_vector = direction;
    m_vector.Normalize();
}

void CDirectionalLight::FillD3DLight(D3DLIGHT8& light) const
{
    // Must come first, because it zeroes the whole record.
    FillCommon(light, D3DLIGHT_DIRECTIONAL);
    light.Direction = {m_vector.x, m_vector.y, m_vector.z};
}
