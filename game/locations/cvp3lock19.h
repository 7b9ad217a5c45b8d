#pragma once
// Location 19: the film set with the bull ring, three spotlights and the bull, host of the rodeo.

#include "game/locations/cvp3lock19_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock19 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[6];
    static const HiddenObjectDesc HIDDEN_OBJECTS[3];
    static const OverlaySpriteDesc OVERLAY_SPRITES[12];
    static const ActiveZoneDesc ACTIVE_ZONES[5];
    static const LocationDesc DESC;

    CVP3Lock19();
    ~CVP3Lock19() override;

    void SetupLights(RenderItem& item) override;

    CVP3Lock19_MiniGame& GetLock19MiniGame() { return m_MiniGame; }

private:
    CVP3Lock19_MiniGame m_MiniGame;
};

CVP3Location* CreateLock19(const char* name);
