#pragma once
// Location 15: the crypt's gate, opened with a lever; it has location 11's camera and torches.

#include "game/locations/cvp3lockbase.h"

class CVP3Lock15 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[2];
    static const HiddenObjectDesc HIDDEN_OBJECTS[9];
    static const OverlaySpriteDesc OVERLAY_SPRITES[2];
    static const ActiveZoneDesc ACTIVE_ZONES[1];
    static const ActiveObjectDesc ACTIVE_OBJECTS[1];
    static const LocationDesc DESC;

    CVP3Lock15();
    ~CVP3Lock15() override;

    bool Load() override;
    void SetupLights(RenderItem& item) override;
};

CVP3Location* CreateLock15(const char* name);
