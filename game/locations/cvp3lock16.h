#pragma once
// Location 16: a short talk in location 09's courtyard, in its window and on its sheet, with
// smoke; it has no hidden objects and no item table of its own.

#include "game/locations/cvp3lockbase.h"

class CVP3Lock16 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[2];
    static const OverlaySpriteDesc OVERLAY_SPRITES[4];
    static const LocationEmitterDesc SMOKE;
    static const LocationDesc DESC;

    CVP3Lock16();
    ~CVP3Lock16() override;

    bool Load() override;
    void SetupLights(RenderItem& item) override;
};

CVP3Location* CreateLock16(const char* name);
