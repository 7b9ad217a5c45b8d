/*
 * Connects mini-games with the script system, cursor, render device and shared camera. Script
 * events go out through one call that tells the caller whether its scene survived; the rest
 * converts control fractions to pixels or sets global render state.
 */
#include "game/locations/minigameutil.h"

#include "engine/ecore/cmouse.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/gui/cctrl.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/cscriptsystem.h"
#include "game/cvp3location.h"
#include "game/locations/locationtables.h"

bool RaiseMiniGameEvent(const char* format, const ScriptValue* values, uint32_t count)
{
    if (CGameApp::IsTearingDown())
        return false;
    if (!CGameApp::GetCurrentLocation())
        return true;
    // Comparing a counter rather than the location also catches a handler that leaves the scene
    // and comes back to it.
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    CScriptSystem::CallEvent(format, values, count);
    return CGameApp::GetSceneChangeCount() == changes && !CGameApp::IsTearingDown();
}

CVec2 MiniGameCursorPoint()
{
    if (CGameCursor* cursor = CGameApp::GetCursor())
        return cursor->GetPosition();
    return CVec2(float(CMouse::GetX()), float(CMouse::GetY()));
}

CVec2 ControlOrigin(const CCtrl& control)
{
    CVec2 p;
    control.GetAbsolutePosition(p);
    // A control at (0.25, 0.5) starts at pixel (256, 384).
    return CVec2(p.x * MINI_GAME_SCREEN.x, p.y * MINI_GAME_SCREEN.y);
}

CVec2 ControlSize(const CCtrl& control)
{
    const CVec2 s = *control.GetSize();
    return CVec2(s.x * MINI_GAME_SCREEN.x, s.y * MINI_GAME_SCREEN.y);
}

void SetControlViewport(const CCtrl& control)
{
    CVec2 p;
    control.GetAbsolutePosition(p);
    const CVec2 s = *control.GetSize();
    // The viewport takes two corners as fractions, not a corner and a size: origin 0.25 and size
    // 0.5 end at 0.75.
    CRenderDevice::SetViewport(p, p + s);
}

void RestoreViewport()
{
    CRenderDevice::SetViewport(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
}

void PlaceCamera(const LocationCamera& c)
{
    CPerspectiveCamera* camera = CRenderQueue::GetCamera();
    camera->SetPosition(c.eye);
    camera->SetTarget(c.target);
    camera->SetFov(c.fov);
    camera->SetController(nullptr);
    // The planes are static camera state, not part of this one camera object.
    CCamera::SetNearPlane(c.nearPlane);
    CCamera::SetFarPlane(c.farPlane);
}
