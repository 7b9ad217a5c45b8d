/*
 * Declares location 25 as static tables, gathered in DESC, with a creator function.
 */
#pragma once
// Location 25: money, popcorn and the film mogul; no mini-game.

#include "game/locations/cvp3lockbase.h"

class CVP3Lock25 : public CVP3LockBase
{
public:
    // The bounds are part of the types: a record added in the source file needs its bound raised
    // here.
    static const LocationActorDesc ACTORS[5];
    static const HiddenObjectDesc HIDDEN_OBJECTS[19];
    static const OverlaySpriteDesc OVERLAY_SPRITES[14];
    static const ActiveZoneDesc ACTIVE_ZONES[5];
    static const ActiveObjectDesc ACTIVE_OBJECTS[1];
    static const LocationDesc DESC;

    CVP3Lock25();
    ~CVP3Lock25() override;

    void SetupLights(RenderItem& item) override;
};

CVP3Location* CreateLock25(const char* name);
