#pragma once
// Location 26: the yard with the watchdog at the door, host of the ball puzzle.

#include "game/locations/cvp3lock27_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock26 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[4];
    static const HiddenObjectDesc HIDDEN_OBJECTS[22];
    static const OverlaySpriteDesc OVERLAY_SPRITES[19];
    static const ActiveZoneDesc ACTIVE_ZONES[3];
    static const ActiveObjectDesc ACTIVE_OBJECTS[3];
    static const LocationDesc DESC;

    CVP3Lock26();
    ~CVP3Lock26() override;

    void SetupLights(RenderItem& item) override;

    CVP3Lock27_MiniGame& GetLock27MiniGame() { return m_MiniGame; }

private:
    CVP3Lock27_MiniGame m_MiniGame;
};

CVP3Location* CreateLock26(const char* name);
