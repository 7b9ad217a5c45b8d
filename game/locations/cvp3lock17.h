/*
 * Declares a location that keeps its actors, overlay, zone, point light and view in static tables
 * and overrides only the light setup and the destructor of the shared base.
 */
#pragma once
// Location 17: the meeting with Zelmo, under a point light.

#include "game/locations/cvp3lockbase.h"

class CVP3Lock17 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[2];
    static const OverlaySpriteDesc OVERLAY_SPRITES[1];
    static const ActiveZoneDesc ACTIVE_ZONES[1];
    static const PointLightDesc LIGHTS[1];
    static const uint32_t AMBIENT = 0x927B5D;
    static const LocationDesc DESC;

    CVP3Lock17();
    ~CVP3Lock17() override;

    void SetupLights(RenderItem& item) override;
};

CVP3Location* CreateLock17(const char* name);
