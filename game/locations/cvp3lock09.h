#pragma once
// Location 09: the statue courtyard, host of the spider maze. Location 16 shows its window and
// sheet too.

#include "game/locations/cvp3lock09_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock09 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[4];
    static const HiddenObjectDesc HIDDEN_OBJECTS[22];
    static const OverlaySpriteDesc OVERLAY_SPRITES[13];
    static const ActiveZoneDesc ACTIVE_ZONES[4];
    static const ActiveObjectDesc ACTIVE_OBJECTS[4];
    static const LocationDesc DESC;

    CVP3Lock09();
    ~CVP3Lock09() override;

    void SetupLights(RenderItem& item) override;

    CVP3Lock09_MiniGame& GetLock09MiniGame() { return m_MiniGame; }

private:
    CVP3Lock09_MiniGame m_MiniGame;
};

CVP3Location* CreateLock09(const char* name);
