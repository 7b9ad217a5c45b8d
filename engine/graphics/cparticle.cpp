/*
 * Gives a particle its random starting size and speed, ages and moves it, and builds the four
 * corners of its quad. Update runs the emitter's controllers before the move, so a direction or
 * speed they set counts in the same step. GetQuad reads the resulting size, angle and position,
 * and shapes the quad by the flags copied from the emitter at birth.
 */
#include "engine/graphics/cparticle.h"

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/ccamera.h"
#include "engine/graphics/cparticlectrl.h"
#include "engine/graphics/cparticleemitter.h"

namespace
{
float RandomIn(float from, float to)
{
    return from + CRandom::GetFloat() * (to - from);
}

CVec3 Row(const CMatrix4& m, int r)
{
    return CVec3(m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]);
}

// Zero vectors stay zero rather than turning into NaN.
CVec3 Normalized(CVec3 v)
{
    if (v.IsZero())
        return v;
    return v.Normalize();
}

// Turns about the origin, so it has to run before the particle's position is added to the corners.
void TurnCorners(CVec3* corners, const CVec3& axis, float angle)
{
    if (angle == 0.0f || axis.IsZero())
        return;
    CMatrix4 r;
    r.SetRotationAxis(axis, angle);
    for (int k = 0; k < 4; k++)
        corners[k] = r.TransformVector(corners[k]);
}
} // namespace

CParticle::CParticle(CParticleEmitter* emitter, const CVec3& position, const CVec3& direction)
    : m_pEmitter(emitter), m_uFlags(emitter->GetParams()->flags), m_Color(0xFFFFFFFFu),
      m_uFrame(emitter->GetFrame()), m_BirthPosition(position), m_Position(position), m_Direction(direction)
{
    const EmitterParams& p = *emitter->GetParams();
    m_fSize = RandomIn(p.startradiusfrom, p.startradiusto);
    m_fWidthScale = p.widthscale;
    m_fHeightScale = p.heightscale;
    // The drawn size and speed are kept apart so that controllers can scale from them each step
    // without compounding.
    m_fBaseSize = m_fSize;
    m_fAge = 0.0f;
    m_fAngle = 0.0f;
    m_fSpeed = RandomIn(p.startspeedfrom, p.startspeedto);
    m_fBaseSpeed = m_fSpeed;
}

bool CParticle::Update(float dt)
{
    const EmitterParams& p = *m_pEmitter->GetParams();
    m_fAge += dt;
    // Dying before the controllers run keeps the age they see below maxlifetime, and their life
    // fraction below 1.
    if (m_fAge >= p.maxlifetime)
        return false;
    const uint32_t n = m_pEmitter->GetControllerCount();
    for (uint32_t i = 0; i < n; i++)
        m_pEmitter->GetController(i)->Update(this, dt);
    CVec3 step = m_Direction * (m_fSpeed * dt);
    // Only the step is shortened, not the stored speed: maxspeed 10 and dt 0.1 allow a length of
    // 1, so a step of length 4 is scaled by 0.25. The direction need not have unit length, and its
    // length counts towards the speed.
    const float limit = p.maxspeed * dt;
    const float length = step.Length();
    if (length > limit && length > 0.0f)
        step *= limit / length;
    m_Position += step;
    return true;
}

void CParticle::GetQuad(CVec3& a, CVec3& b, CVec3& c, CVec3& d, const CCamera* camera) const
{
    const float h = m_fSize * m_fHeightScale * 0.5f;
    const float w = m_fSize * m_fWidthScale * 0.5f;
    CVec3 q[4];
    CMatrix4 identity;
    identity.SetIdentity();
    // Without a camera the identity's axes are used, so a facing quad lies in the xy plane.
    const CMatrix4& view = camera ? camera->GetWorldMatrix() : identity;
    if (m_uFlags & CParticleEmitter::FLAG_FLAT)
    {
        q[0] = CVec3(-w, 0.0f, h);
        q[1] = CVec3(-w, 0.0f, -h);
        q[2] = CVec3(w, 0.0f, h);
        q[3] = CVec3(w, 0.0f, -h);
        if (m_fAngle != 0.0f)
        {
            CMatrix4 r;
            r.SetRotationY(m_fAngle);
            for (CVec3& v : q)
                v = r.TransformVector(v);
        }
    }
    else if (m_uFlags & CParticleEmitter::FLAG_UPRIGHT)
    {
        // Upright quads turn to the scene camera, whatever camera draws them.
        const CCamera* scene = CParticleEmitter::GetSceneCamera();
        const CMatrix4& sv = scene ? scene->GetWorldMatrix() : view;
        CVec3 r = Row(sv, 0);
        // Dropping the height keeps the quad vertical when the camera rolls; normalizing again
        // restores its full width.
        r.y = 0.0f;
        r = Normalized(r);
        q[0] = CVec3(-w * r.x, h, -w * r.z);
        q[1] = CVec3(-w * r.x, -h, -w * r.z);
        q[2] = CVec3(w * r.x, h, w * r.z);
        q[3] = CVec3(w * r.x, -h, w * r.z);
        // For a camera looking straight up or down this axis becomes zero, and TurnCorners leaves
        // the quad unturned.
        CVec3 axis = Row(sv, 2);
        axis.y = 0.0f;
        TurnCorners(q, Normalized(axis), m_fAngle);
    }
    else
    {
        CVec3 P, Q;
        const CVec3 U = Normalized(Row(view, 1));
        const CVec3 D = Normalized(m_Direction);
        bool facing = true;
        if (m_uFlags & CParticleEmitter::FLAG_MOTION_ALIGNED)
        {
            // Motion along the camera's up axis would give a zero cross product below, so the
            // quad's axes are taken from the camera directly.
            if (FloatAbs(D.x - U.x) <= 1e-6f && FloatAbs(D.y - U.y) <= 1e-6f && FloatAbs(D.z - U.z) <= 1e-6f)
            {
                P = U * h;
                Q = Row(view, 0) * w;
                facing = false;
            }
            else
            {
                CVec3 R;
                R.Cross(D, U);
                // A direction along the camera's up axis, or none, has no plane: faced like the camera.
                if (!R.IsZero() && !D.IsZero())
                {
                    R.Normalize();
                    // P becomes the part of the camera's up axis at right angles to D, and Q
                    // becomes D itself, so height runs along the motion and width across it.
                    P.Cross(R, D);
                    P = Normalized(P);
                    Q.Cross(P, R);
                    Q = Normalized(Q);
                    Q *= h;
                    P *= w;
                    facing = false;
                }
            }
        }
        if (facing)
        {
            P = Row(view, 1) * h;
            Q = Row(view, 0) * w;
        }
        // The same corner order as in the other two shapes: a and b on one side, c and d on the
        // other.
        q[0] = P - Q;
        q[1] = -(P + Q);
        q[2] = P + Q;
        q[3] = Q - P;
        TurnCorners(q, Normalized(Row(view, 2)), m_fAngle);
    }
    // Local particles are kept in the emitter's space, so its transform comes after the position
    // is added.
    const CMatrix4* world = m_pEmitter->GetTransform();
    const bool local = (m_uFlags & CParticleEmitter::FLAG_LOCAL) && world;
    for (CVec3& v : q)
    {
        v += m_Position;
        if (local)
            v = world->TransformPoint(v);
    }
    a = q[0];
    b = q[1];
    c = q[2];
    d = q[3];
}
