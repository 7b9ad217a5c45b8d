/*
 * Adds a pan from -1 (left) to 1 (right) to a voice; Apply also clears its stopped mark.
 */
#pragma once
// A voice with a stereo pan.

#include "engine/sound/csoundinstance.h"

class CSoundInstance2D : public CSoundInstance
{
public:
    CSoundInstance2D(CSound* pSound, const SoundParams& params);
    explicit CSoundInstance2D(CSoundInstance2D& old);

    void Apply(const SoundParams& params) override;
    void SetPan(float pan);
    float GetPan() const { return m_fPan; }

private:
    float m_fPan;
};
