#pragma once
// An eye and a target turned into view and projection matrices, with mappings between the
// world and the screen.

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"

class CCamera
{
public:
    CCamera();

    void SetPosition(const CVec3& position) { m_position = position; }
    const CVec3& GetPosition() const { return m_position; }
    void SetTarget(const CVec3& target) { m_target = target; }
    const CVec3& GetTarget() const { return m_target; }
    const CMatrix4& GetWorldMatrix() const { return m_world; }
    const CMatrix4& GetViewMatrix() const { return m_view; }
    const CMatrix4& GetProjectionMatrix() const { return m_projection; }
    const CMatrix4& GetViewProjectionMatrix() const { return m_viewProjection; }
    const CMatrix4& GetInverseViewProjectionMatrix() const { return m_inverseViewProjection; }

    // Shared by every perspective camera and by Project.
    static void SetNearPlane(float nearPlane) { s_near = nearPlane; }
    static void SetFarPlane(float farPlane) { s_far = farPlane; }
    static float GetNearPlane() { return s_near; }
    static float GetFarPlane() { return s_far; }

    // The point's position as fractions of the render target, (0, 0) top left.
    void Project(CVec2& out, const CVec3& point) const;
    // The normalized world direction of the ray from the eye through a screen point in fractions.
    void Unproject(CVec3& out, const CVec2& point) const;

protected:
    void LookAt(const CVec3& eye, const CVec3& target, const CVec3& up);
    void UpdateMatrices();

    CVec3 m_position;
    CVec3 m_target;
    CMatrix4 m_world;
    CMatrix4 m_view;
    CMatrix4 m_projection;
    CMatrix4 m_viewProjection;
    CMatrix4 m_inverseViewProjection;

    static float s_near, s_far;
};
