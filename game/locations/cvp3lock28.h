#pragma once
// Location 28: the altar room with five candlesticks, host of the key order.

#include "game/locations/cvp3lock29_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock28 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[2];
    static const HiddenObjectDesc HIDDEN_OBJECTS[18];
    static const OverlaySpriteDesc OVERLAY_SPRITES[17];
    static const ActiveZoneDesc ACTIVE_ZONES[8];
    static const ActiveObjectDesc ACTIVE_OBJECTS[8];
    // The flames of the five candles, not started.
    static const LocationEmitterDesc EMITTERS[5];
    static const LocationDesc DESC;

    CVP3Lock28();
    ~CVP3Lock28() override;

    bool Load() override;
    void Update(float dt) override;
    void SetupLights(RenderItem& item) override;

    CVP3Lock29_MiniGame& GetLock29MiniGame() { return m_MiniGame; }

private:
    CVP3Lock29_MiniGame m_MiniGame;
};

CVP3Location* CreateLock28(const char* name);
