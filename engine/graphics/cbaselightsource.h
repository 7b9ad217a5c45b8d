#pragma once
// A light that fills a Direct3D light record when a material switches it on.

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cvec3.h"
#include "platform/d3d8.h"

#include <cstdint>

class CBaseLightSource
{
public:
    enum
    {
        TYPE_POINT = 0,
        TYPE_DIRECTIONAL = 1,
    };
    explicit CBaseLightSource(uint32_t type);
    virtual ~CBaseLightSource() = default;
    virtual void FillD3DLight(D3DLIGHT8& light) const = 0;

    // Stored with the alpha byte forced to 0xFF.
    void SetColor(uint32_t rgb);
    const CColor& GetColor() const { return m_color; }
    uint32_t GetType() const { return m_type; }

protected:
    // Zeroes the record and fills the type and colours.
    void FillCommon(D3DLIGHT8& light, D3DLIGHTTYPE type) const;

    uint32_t m_type;
    CColor m_color;
    CVec3 m_vector; // the position of a point light, the direction of a directional one
};
