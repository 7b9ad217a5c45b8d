/*
 * Builds a camera's matrices and maps points between the world and the screen. LookAt writes the
 * world matrix, and UpdateMatrices derives the others from it and from m_projection, so both must
 * be set before it runs.
 */
#include "engine/graphics/ccamera.h"

#include "engine/graphics/crenderdevice.h"

float CCamera::s_near = 0.0f;
float CCamera::s_far = 0.0f;

CCamera::CCamera() : m_position(0.0f, 0.0f, 0.0f), m_target(0.0f, 0.0f, 1.0f)
{
    m_world.SetIdentity();
    m_view.SetIdentity();
    m_projection.SetZero();
    m_viewProjection.SetZero();
    m_inverseViewProjection.SetZero();
}

void CCamera::LookAt(const CVec3& eye, const CVec3& target, const CVec3& up)
{
    CVec3 forward = target - eye;
    CVec3 right, up2;
    // The axes come from cross products, so up need not be perpendicular to forward, but it must
    // not be parallel to it, and eye must differ from target.
    right.Cross(up, forward);
    up2.Cross(forward, right);
    forward.Normalize();
    right.Normalize();
    up2.Normalize();
    float* m = m_world.m;
    m[0] = right.x;
    m[1] = right.y;
    m[2] = right.z;
    m[3] = 0.0f;
    m[4] = up2.x;
    m[5] = up2.y;
    m[6] = up2.z;
    m[7] = 0.0f;
    m[8] = forward.x;
    m[9] = forward.y;
    m[10] = forward.z;
    m[11] = 0.0f;
    m[12] = eye.x;
    m[13] = eye.y;
    m[14] = eye.z;
    m[15] = 1.0f;
}

void CCamera::UpdateMatrices()
{
    // Order matters: each line uses the result of the one before.
    m_view.SetInverse(m_world);
    m_view.Multiply(m_viewProjection, m_projection);
    m_inverseViewProjection.SetInverse(m_viewProjection);
}

void CCamera::Project(CVec2& out, const CVec3& point) const
{
    uint32_t w = 0, h = 0;
    CRenderDevice::GetRenderTargetSize(w, h);
    const float fw = float(w), fh = float(h);
    CMatrix4 viewport;
    viewport.SetZero();
    // Maps clip x from -1..1 to 0..width and flips y, as screen rows grow downwards.
    viewport.m[0] = fw / 2.0f;
    viewport.m[5] = -fh / 2.0f;
    viewport.m[10] = s_far - s_near;
    viewport.m[12] = fw / 2.0f;
    viewport.m[13] = fh / 2.0f;
    viewport.m[14] = s_near;
    viewport.m[15] = 1.0f;
    CMatrix4 M;
    m_viewProjection.Multiply(M, viewport);
    CVec3 p = M.TransformPoint(point);
    // The homogeneous w of the point. With width 800, w 1 and clip x 0.5, p.x is 600 and out.x
    // 0.75.
    const float s = point.x * M.m[3] + point.y * M.m[7] + point.z * M.m[11] + M.m[15];
    out.x = p.x / (fw * s);
    out.y = p.y / (fh * s);
}

void CCamera::Unproject(CVec3& out, const CVec2& point) const
{
    // Undoes Project at view depth 1: (0.5, 0.5) gives (0, 0, 1), straight ahead.
    CVec3 d((2.0f * point.x - 1.0f) / m_projection.m[0], -(2.0f * point.y - 1.0f) / m_projection.m[5], 1.0f);
    out = m_world.TransformVector(d);
    out.Normalize();
}
