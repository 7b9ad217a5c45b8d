/*
 * Recomputes volume and pan from the voice's place in listener space on each Update, as long as it
 * has a buffer and a manager. The base Update runs first to refill or watch the buffer; a paused
 * voice still gets its new volume and pan.
 */
#include "engine/sound/csoundinstance3d.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"

#include <cmath>

CSoundInstance3D::CSoundInstance3D(CSound* pSound, const SoundParams& params)
    : CSoundInstance(pSound, params, true), m_vPosition(0.0f, 0.0f, 0.0f), m_fMinDistance(1.0f),
      m_fMaxDistance(10.0f)
{
}

CSoundInstance3D::CSoundInstance3D(CSoundInstance3D& old)
    : CSoundInstance(old), m_vPosition(0.0f, 0.0f, 0.0f), m_fMinDistance(1.0f), m_fMaxDistance(10.0f)
{
}

void CSoundInstance3D::Apply(const SoundParams& params)
{
    SetPosition(params.fStartTime);
    SetVolume(params.fVolume);
    m_vPosition = params.vPosition;
    m_fMinDistance = params.fMinDistance;
    m_fMaxDistance = params.fMaxDistance;
    m_bStopped = 0;
}

void CSoundInstance3D::Update()
{
    CSoundInstance::Update();
    if (!m_pBuffer || !m_pSound || !m_pSound->GetManager())
        return;

    CVec3 r = m_pSound->GetManager()->ToListenerSpace(m_vPosition);
    // An exact length: the vector type's fast square root would move the distance factor.
    const float d = std::sqrt(r.LengthSq());
    float f;
    // With distances 1 and 10, d = 5.5 gives f = 0.5 and a volume of 0.25. When the maximum is not
    // above the minimum, a numeric d always meets one of the first two tests, so nothing is
    // divided by zero.
    if (d <= m_fMinDistance)
        f = 1.0f;
    else if (d >= m_fMaxDistance)
        f = 0.0f;
    else
        f = 1.0f - (d - m_fMinDistance) / (m_fMaxDistance - m_fMinDistance);
    SetVolume(f * f);

    r.y = 0.0f;
    // With x and z both 0 there is no direction to pan to, so the last pan stays.
    if (r.x == 0.0f && r.z == 0.0f)
        return;
    // For x = 3 and z = 4, c is 0.6 and the pan 994.
    float c = r.x / std::sqrt(r.x * r.x + r.z * r.z);
    if (std::isnan(c)) // a position that is not a number pans to the centre
        c = 0.0f;
    LONG value = ToDirectSoundLevel(1.0f - std::fabs(c));
    if (c > 0.0f)
        value = -value;
    m_pBuffer->SetPan(value);
}
