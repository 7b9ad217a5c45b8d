/*
 * Rebuilds projection and view on Update, which needs a nonzero size and near different from far.
 */
#include "engine/graphics/corthocamera.h"

COrthoCamera::COrthoCamera() : m_depthRange(0.0f, 0.0f), m_size(0.0f, 0.0f)
{
}

void COrthoCamera::Update()
{
    const float n = m_depthRange.x, f = m_depthRange.y;
    m_projection.SetZero();
    m_projection.m[0] = 2.0f / m_size.x;
    m_projection.m[5] = 2.0f / m_size.y;
    // Depth n maps to 0 and f to 1.
    m_projection.m[10] = 1.0f / (f - n);
    m_projection.m[14] = n / (n - f);
    m_projection.m[15] = 1.0f;
    LookAt(m_position, m_target, CVec3(0.0f, 1.0f, 0.0f));
    UpdateMatrices();
}
