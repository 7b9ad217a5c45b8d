/*
 * Rebuilds the projection from the viewport's shape and the field of view, then the view from
 * position and target.
 */
#include "engine/graphics/cperspectivecamera.h"

#include "engine/ecore/mathutils.h"
#include "engine/graphics/cbasecameracontroller.h"
#include "engine/graphics/crenderdevice.h"

CPerspectiveCamera::CPerspectiveCamera() : m_fov(0.0f), m_controller(nullptr)
{
}

void CPerspectiveCamera::Update()
{
    // Runs first because the steps below read the target and angle it may write. The angle starts
    // at zero and must be set before the division.
    if (m_controller)
        m_controller->Update(this, &m_target, &m_fov);
    CVec2 size;
    CRenderDevice::GetViewportSize(size);
    const float yScale = 1.0f / Tan(m_fov / 2.0f);
    m_projection.SetZero();
    m_projection.m[0] = (size.y / size.x) * yScale;
    m_projection.m[5] = yScale;
    m_projection.m[10] = (s_far + s_near) / (s_far - s_near);
    m_projection.m[14] = 2.0f * s_far * s_near / (s_near - s_far);
    m_projection.m[11] = 1.0f;
    LookAt(m_position, m_target, CVec3(0.0f, 1.0f, 0.0f));
    UpdateMatrices();
}
