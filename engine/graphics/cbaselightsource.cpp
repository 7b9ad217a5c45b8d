/*
 * Holds a light's type and colour and writes the shared part of a Direct3D light record.
 */
#include "engine/graphics/cbaselightsource.h"

#include <cstring>

CBaseLightSource::CBaseLightSource(uint32_t type) : m_type(type), m_color(0x00FFFFFFu), m_vector(0.0f, 0.0f, 0.0f)
{
}

void CBaseLightSource::SetColor(uint32_t rgb)
{
    m_color = rgb | 0xFF000000u;
}

void CBaseLightSource::FillCommon(D3DLIGHT8& light, D3DLIGHTTYPE type) const
{
    memset(&light, 0, sizeof(light));
    light.Type = type;
    // Scales each byte from 0-255 to 0.0-1.0: 0xFF8000 gives r 1.0, g about 0.502, b 0.0.
    const float r = float((m_color.value >> 16) & 0xFF) / 255.0f;
    const float g = float((m_color.value >> 8) & 0xFF) / 255.0f;
    const float b = float(m_color.value & 0xFF) / 255.0f;
    light.Diffuse = {r, g, b, 1.0f};
    light.Specular = {r, g, b, 1.0f};
}
