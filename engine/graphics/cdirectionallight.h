#pragma once
// A light along a direction.

#include "engine/graphics/cbaselightsource.h"

class CDirectionalLight : public CBaseLightSource
{
public:
    CDirectionalLight();
    void FillD3DLight(D3DLIGHT8& light) const override;

    // Stored normalized; a zero vector is not guarded.
    void SetDirection(const CVec3& direction);
    const CVec3& GetDirection() const { return m_vector; }
};
