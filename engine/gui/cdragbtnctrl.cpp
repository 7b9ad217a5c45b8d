/*
 * Joins an image button and a drag on one shared CCtrl base, so the position the drag writes is
 * the button's own.
 */
#include "engine/gui/cdragbtnctrl.h"

CDragBtnCtrl::CDragBtnCtrl(const char* name) : CCtrl(name), CImageBtnCtrl(name), CDragCtrl(name)
{
    m_uType = TYPE_DRAG_BUTTON;
    ClearFlag(FLAG_IGNORES_MOUSE);
}

void CDragBtnCtrl::Render()
{
    CImageBtnCtrl::Render();
}

bool CDragBtnCtrl::Load_Bin(CFile* file)
{
    return CImageBtnCtrl::Load_Bin(file);
}

bool CDragBtnCtrl::Update(float dt)
{
    CDragCtrl::Update(dt);
    return CImageBtnCtrl::Update(dt);
}
