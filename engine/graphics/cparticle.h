#pragma once
// One particle of an emitter: constructed in place in the emitter's ring pool, moved by its speed
// and direction, changed by the emitter's controllers, dead after the emitter's maxlifetime.

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cvec3.h"

#include <cstdint>

class CCamera;
class CParticleEmitter;

class CParticle
{
public:
    // Draws the size, then the speed (one random float each).
    CParticle(CParticleEmitter* emitter, const CVec3& position, const CVec3& direction);

    // False when the particle dies.
    bool Update(float dt);
    // Corners a, b, c, d of the quad in world space (the camera faces camera-facing quads).
    void GetQuad(CVec3& a, CVec3& b, CVec3& c, CVec3& d, const CCamera* camera) const;
    const CVec3& GetPosition() const { return m_Position; }
    float GetAge() const { return m_fAge; }

    CParticleEmitter* m_pEmitter;
    uint32_t m_uFlags;
    CColor m_Color;
    uint32_t m_uFrame;
    CVec3 m_BirthPosition;
    CVec3 m_Position;
    CVec3 m_Direction;
    float m_fSize;
    float m_fWidthScale;
    float m_fHeightScale;
    float m_fBaseSize;
    float m_fAge;
    float m_fAngle;
    float m_fSpeed;
    float m_fBaseSpeed;
};
