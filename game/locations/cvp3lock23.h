#pragma once
// Location 23: the room with boxes, a safe and a lid, host of the bull duel of location 24.

#include "game/locations/cvp3lock24_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock23 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[8];
    static const HiddenObjectDesc HIDDEN_OBJECTS[23];
    static const OverlaySpriteDesc OVERLAY_SPRITES[5];
    static const ActiveZoneDesc ACTIVE_ZONES[5];
    static const ActiveObjectDesc ACTIVE_OBJECTS[1];
    static const LocationEmitterDesc SMOKE;
    static const LocationDesc DESC;

    CVP3Lock23();
    ~CVP3Lock23() override;

    bool Load() override;
    void SetupLights(RenderItem& item) override;

    CVP3Lock24_MiniGame& GetLock24MiniGame() { return m_MiniGame; }

private:
    CVP3Lock24_MiniGame m_MiniGame;
};

CVP3Location* CreateLock23(const char* name);
