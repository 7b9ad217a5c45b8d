/*
 * Keeps its position in the inherited m_vector and its range here; FillD3DLight copies both into a
 * Direct3D light.
 */
#pragma once
// A point light with a range.

#include "engine/graphics/cbaselightsource.h"

class COmniLight : public CBaseLightSource
{
public:
    COmniLight();
    void FillD3DLight(D3DLIGHT8& light) const override;

    void SetPosition(const CVec3& position) { m_vector = position; }
    const CVec3& GetPosition() const { return m_vector; }
    void SetRange(float range) { m_range = range; }
    float GetRange() const { return m_range; }
    void SetReserved(float value) { m_reserved = value; }

private:
    float m_reserved;
    // Starts at 0, which gives no distance attenuation terms.
    float m_range;
};
