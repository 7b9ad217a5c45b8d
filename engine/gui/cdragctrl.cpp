/*
 * Moves the control to the cursor plus the grab offset on each update from BeginDrag until
 * EndDrag.
 */
#include "engine/gui/cdragctrl.h"

#include "engine/ecore/cmouse.h"

CDragCtrl::CDragCtrl(const char* name) : CCtrl(name), m_bDragging(0), m_GrabOffset(0.0f, 0.0f)
{
    m_uType = TYPE_DRAG;
}

void CDragCtrl::BeginDrag(const CVec2& grabOffset)
{
    m_bDragging = 1;
    m_GrabOffset = grabOffset;
}

void CDragCtrl::Render()
{
    BeginRender();
}

bool CDragCtrl::Update(float)
{
    if (!m_bDragging)
        return false;
    CVec2 viewport;
    GetViewportPixels(viewport);
    // Cursor pixel 400 in a viewport 800 wide gives 0.5; a grab offset of -0.1 then sets x to 0.4.
    const float x = viewport.x != 0.0f ? float(CMouse::GetX()) / viewport.x : 0.0f;
    const float y = viewport.y != 0.0f ? float(CMouse::GetY()) / viewport.y : 0.0f;
    m_Position = CVec2(x + m_GrabOffset.x, y + m_GrabOffset.y);
    return false;
}
