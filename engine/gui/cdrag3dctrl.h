#pragma once
// A 3D control that can be dragged and that turns its object about the vertical axis while it
// is not dragged. It takes the mouse.

#include "engine/gui/c3dctrl.h"
#include "engine/gui/cdragctrl.h"

class CDrag3DCtrl : public CDragCtrl, public C3DCtrl
{
public:
    explicit CDrag3DCtrl(const char* name);

    float GetAngle() const { return m_fAngle; }

    void Render() override;
    // True when hovered and a left release is queued (not consumed), with or without an object.
    bool Update(float dt) override;

protected:
    float m_fAngle;
};
