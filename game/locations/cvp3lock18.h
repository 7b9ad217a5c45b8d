/*
 * Declares a location whose static tables hold its content; loading is inherited from the shared
 * base, and only the light setup and the destructor are overridden.
 */
#pragma once
// Location 18: the film studio's dressing room.

#include "game/locations/cvp3lockbase.h"

class CVP3Lock18 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[3];
    static const HiddenObjectDesc HIDDEN_OBJECTS[15];
    static const OverlaySpriteDesc OVERLAY_SPRITES[11];
    static const ActiveZoneDesc ACTIVE_ZONES[1];
    static const ActiveObjectDesc ACTIVE_OBJECTS[4];
    static const LocationDesc DESC;

    CVP3Lock18();
    ~CVP3Lock18() override;

    void SetupLights(RenderItem& item) override;
};

CVP3Location* CreateLock18(const char* name);
