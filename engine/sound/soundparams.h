#pragma once
// The play request of a sound voice.

#include "engine/ecore/cvec3.h"

#include <cstdint>

struct SoundParams
{
    SoundParams()
        : fStartTime(0.0f), fPan(0.0f), fVolume(1.0f), bLoop(0), b3D(0), bStreamed(0),
          vPosition(0.0f, 0.0f, 0.0f), fMinDistance(1.0f), fMaxDistance(100.0f)
    {
    }

    float fStartTime; // seconds
    float fPan;       // -1 left .. +1 right
    float fVolume;    // 0..1
    uint8_t bLoop;
    uint8_t b3D;
    uint8_t bStreamed;
    CVec3 vPosition; // world units
    float fMinDistance;
    float fMaxDistance;
};
