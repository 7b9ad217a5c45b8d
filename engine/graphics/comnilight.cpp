#include "engine/graphics/comnilight.h"

COmniLight::COmniLight() : CBaseLightSource(TYPE_POINT), m_reserved(0.0f), m_range(0.0f)
{
}

void COmniLight::FillD3DLight(D3DLIGHT8& light) const
{
    FillCommon(light, D3DLIGHT_POINT);
    light.Position = {m_vector.x, m_vector.y, m_vector.z};
    light.Range = m_range;
    light.Attenuation0 = 1.0f;
    // A light without range lights nothing; its attenuation stays finite.
    if (m_range > 0.0f)
    {
        light.Attenuation1 = 1.0f / m_range;
        light.Attenuation2 = 1.0f / (m_range * m_range);
    }
}
