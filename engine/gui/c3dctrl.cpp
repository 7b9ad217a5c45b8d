/*
 * Shows one mesh instance as a small scene of its own inside the control's rectangle. Render
 * narrows the viewport to the part of the rectangle that lies on the target, clears depth there,
 * sets the camera, the world matrix and one light, draws the subsets and puts the full viewport
 * back. An object of another kind is kept, but neither updated nor drawn.
 */
#include "engine/gui/c3dctrl.h"

#include "engine/ecore/mathutils.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderdevice.h"

#include <algorithm>
#include <cmath>

C3DCtrl::C3DCtrl(const char* name) : CCtrl(name), m_pObject(nullptr), m_uColor(0xFFFFFFFFu)
{
    m_uType = TYPE_3D;
    m_Matrix.SetIdentity();
    SetFlag(FLAG_IGNORES_MOUSE);
}

void C3DCtrl::SetObject(CRenderableObject* object)
{
    m_pObject = object;
    if (m_pObject)
        m_pObject->SetTransform(&m_Matrix);
}

bool C3DCtrl::Update(float dt)
{
    if (m_pObject && m_pObject->GetKind() == CRenderableObject::KIND_MESH_INSTANCE)
        static_cast<CMeshInstance*>(m_pObject)->Update(dt);
    return false;
}

void C3DCtrl::Render()
{
    // The prologue runs before the object is looked at, so the parent is drawn and the control
    // marked even when there is nothing to show.
    if (!BeginRender())
        return;
    if (!m_pObject || m_pObject->GetKind() != CRenderableObject::KIND_MESH_INSTANCE)
        return;
    CVec2 a;
    GetAbsolutePosition(a);
    const CVec2 from(std::max(a.x, 0.0f), std::max(a.y, 0.0f));
    const CVec2 to(std::min(a.x + m_Size.x, 1.0f), std::min(a.y + m_Size.y, 1.0f));
    // After clipping, a rectangle that starts at x 1.2 runs from 1.2 to 1.0 and is dropped here.
    // The negated form also catches NaN coordinates.
    if (!(to.x > from.x) || !(to.y > from.y))
        return;
    CRenderDevice::SetViewport(from, to);
    CRenderDevice::Clear(D3DCLEAR_ZBUFFER, 0, 1.0f, 0);

    // Far enough along +z that the largest half-extent of the box fits the field of view.
    const CBBox& box = m_pObject->GetBBox();
    const float fov = 3.14159265f / 3.0f;
    CVec3 centre(0.0f, 0.0f, 0.0f);
    float extent = 1.0f;
    if (!box.IsEmpty())
    {
        centre = box.GetCenter();
        const CVec3 half = (box.max - box.min) * 0.5f;
        // The floor keeps the camera away from its target when the box is a single point.
        extent = std::max(std::max(half.x, half.y), std::max(half.z, 1e-3f));
    }
    CPerspectiveCamera camera;
    camera.SetFov(fov);
    // Half the field of view is 30 degrees, so the distance is about 1.73 extents plus one more
    // that clears the near half of the box: an extent of 2 puts the camera about 5.46 from the
    // centre.
    camera.SetPosition(CVec3(centre.x, centre.y, centre.z + extent / std::tan(fov * 0.5f) + extent));
    camera.SetTarget(centre);
    camera.Update();
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, camera.GetViewMatrix());
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION, camera.GetProjectionMatrix());
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_WORLD, m_Matrix);

    CDirectionalLight light;
    light.SetDirection(CVec3(0.0f, 0.0f, -1.0f));
    light.SetColor(m_uColor);
    CRenderDevice::SetLight(0, &light);

    static_cast<CMeshInstance*>(m_pObject)->RenderSubsets(0, 0);
    CRenderDevice::SetViewport(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
}
