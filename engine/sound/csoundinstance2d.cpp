/*
 * Sets position, volume and pan on a voice; the constructor applies them before Play, so that
 * playback begins with them in place.
 */
#include "engine/sound/csoundinstance2d.h"

#include <cmath>

CSoundInstance2D::CSoundInstance2D(CSound* pSound, const SoundParams& params)
    : CSoundInstance(pSound, params, false), m_fPan(0.0f)
{
    Apply(params);
    Play();
    ApplyVolume();
}

CSoundInstance2D::CSoundInstance2D(CSoundInstance2D& old) : CSoundInstance(old), m_fPan(0.0f)
{
}

void CSoundInstance2D::Apply(const SoundParams& params)
{
    SetPosition(params.fStartTime);
    SetVolume(params.fVolume);
    SetPan(params.fPan);
    m_bStopped = 0;
}

void CSoundInstance2D::SetPan(float pan)
{
    if (std::isnan(pan)) // counts as 0, the centre
        pan = 0.0f;
    if (pan < -1.0f)
        pan = -1.0f;
    if (pan > 1.0f)
        pan = 1.0f;
    m_fPan = pan;
    if (!m_pBuffer)
        return;
    // The far channel is turned down: pan 0.5 gives 752, which quietens the left, and -0.5 gives
    // -752, which quietens the right.
    LONG value = ToDirectSoundLevel(1.0f - (pan < 0.0f ? -pan : pan));
    if (pan > 0.0f)
        value = -value;
    m_pBuffer->SetPan(value);
}
