#pragma once
// Location 21: the film set with boards and a film camera, host of the scarecrow shooting.

#include "game/locations/cvp3lock21_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock21 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[4];
    static const HiddenObjectDesc HIDDEN_OBJECTS[22];
    static const OverlaySpriteDesc OVERLAY_SPRITES[7];
    static const ActiveZoneDesc ACTIVE_ZONES[6];
    static const ActiveObjectDesc ACTIVE_OBJECTS[3];
    static const LocationDesc DESC;

    CVP3Lock21();
    ~CVP3Lock21() override;

    void SetupLights(RenderItem& item) override;

    CVP3Lock21_MiniGame& GetLock21MiniGame() { return m_MiniGame; }

private:
    CVP3Lock21_MiniGame m_MiniGame;
};

CVP3Location* CreateLock21(const char* name);
