#pragma once
// Location 30: the hall of the chimera, host of the dice duel that ends the game.

#include "game/locations/cvp3lock31_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock30 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[8];
    static const HiddenObjectDesc HIDDEN_OBJECTS[22];
    static const OverlaySpriteDesc OVERLAY_SPRITES[25];
    static const ActiveZoneDesc ACTIVE_ZONES[3];
    static const ActiveObjectDesc ACTIVE_OBJECTS[7];
    static const LocationDesc DESC;

    CVP3Lock30();
    ~CVP3Lock30() override;

    void SetupLights(RenderItem& item) override;

    CVP3Lock31_MiniGame& GetLock31MiniGame() { return m_MiniGame; }

private:
    CVP3Lock31_MiniGame m_MiniGame;
};

CVP3Location* CreateLock30(const char* name);
