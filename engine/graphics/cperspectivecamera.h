#pragma once
// A camera with a vertical field of view, its aspect from the current viewport.

#include "engine/graphics/ccamera.h"

class CBaseCameraController;

class CPerspectiveCamera : public CCamera
{
public:
    CPerspectiveCamera();
    void SetFov(float fov) { m_fov = fov; }
    float GetFov() const { return m_fov; }
    void SetController(CBaseCameraController* controller) { m_controller = controller; }
    CBaseCameraController* GetController() const { return m_controller; }
    void Update();

private:
    float m_fov;
    CBaseCameraController* m_controller;
};
