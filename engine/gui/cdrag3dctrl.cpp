/*
 * Combines dragging with the 3D display on one shared CCtrl base and turns the object while no
 * drag is on.
 */
#include "engine/gui/cdrag3dctrl.h"

#include "engine/ecore/cmouse.h"

CDrag3DCtrl::CDrag3DCtrl(const char* name) : CCtrl(name), CDragCtrl(name), C3DCtrl(name), m_fAngle(0.0f)
{
    m_uType = TYPE_DRAG_3D;
    // The C3DCtrl constructor set FLAG_IGNORES_MOUSE, which would keep the window from hovering
    // this control.
    ClearFlag(FLAG_HIDDEN | FLAG_DISABLED | FLAG_IGNORES_MOUSE);
}

void CDrag3DCtrl::Render()
{
    C3DCtrl::Render();
}

bool CDrag3DCtrl::Update(float dt)
{
    CDragCtrl::Update(dt);
    if (!m_bDragging && m_pObject)
    {
        m_fAngle += dt * 0.7853982f;
        m_Matrix.SetRotationY(m_fAngle);
    }
    C3DCtrl::Update(dt);
    return m_bHovered && CMouse::HasEvent(EVENT_LEFT_RELEASE);
}
