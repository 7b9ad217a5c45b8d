/*
 * Declares the scene class, whose static tables reach the base class through DESC and whose
 * mini-game is a member, living exactly as long as the location.
 */
#pragma once
// Location 07: the garage scene, host of the rat-swatting mini-game.

#include "game/locations/cvp3lock07_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock07 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[5];
    static const HiddenObjectDesc HIDDEN_OBJECTS[25];
    static const OverlaySpriteDesc OVERLAY_SPRITES[17];
    static const ActiveZoneDesc ACTIVE_ZONES[4];
    static const ActiveObjectDesc ACTIVE_OBJECTS[8];
    static const PointLightDesc LIGHTS[3];
    static const uint32_t AMBIENT = 0x927B5D;
    static const LocationDesc DESC;

    CVP3Lock07();
    ~CVP3Lock07() override;

    void SetupLights(RenderItem& item) override;
    void RenderMiniGameHud() override;

    CVP3Lock07_MiniGame& GetLock07MiniGame() { return m_MiniGame; }

private:
    // The base class holds a pointer to this member, so the location must not be moved in memory.
    CVP3Lock07_MiniGame m_MiniGame;
};

CVP3Location* CreateLock07(const char* name);
