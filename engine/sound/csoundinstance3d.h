#pragma once
// A voice whose volume and pan follow its position relative to the manager's listener.

#include "engine/sound/csoundinstance.h"

class CSoundInstance3D : public CSoundInstance
{
public:
    CSoundInstance3D(CSound* pSound, const SoundParams& params);
    explicit CSoundInstance3D(CSoundInstance3D& old);

    void Apply(const SoundParams& params) override;
    void Update() override;

private:
    CVec3 m_vPosition;
    float m_fMinDistance;
    float m_fMaxDistance;
};
