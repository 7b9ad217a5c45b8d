#pragma once
// A camera with an orthographic projection of a given size and depth range.

#include "engine/graphics/ccamera.h"

class COrthoCamera : public CCamera
{
public:
    COrthoCamera();
    void SetSize(const CVec2& size) { m_size = size; }
    void SetDepthRange(const CVec2& range) { m_depthRange = range; }
    void Update();

private:
    CVec2 m_depthRange; // near, far
    CVec2 m_size;       // width, height
};
