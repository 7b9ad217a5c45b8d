#pragma once
// Lets a perspective camera's target and field of view be driven from outside; the game has no
// implementation.

#include "engine/ecore/cvec3.h"

class CCamera;

class CBaseCameraController
{
public:
    virtual ~CBaseCameraController() = default;
    virtual void Reserved() {}
    virtual void Update(CCamera* camera, CVec3* target, float* fov) = 0;
};
