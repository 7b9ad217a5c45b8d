/*
 * Declares a location built on the shared location base, whose content comes from static tables;
 * it adds torches, its own lighting and a mini-game.
 */
#pragma once
// Location 13: the treasure vault with three torches, host of the parts puzzle.

#include "game/locations/cvp3lock13_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock13 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[4];
    static const HiddenObjectDesc HIDDEN_OBJECTS[19];
    static const OverlaySpriteDesc OVERLAY_SPRITES[16];
    static const ActiveZoneDesc ACTIVE_ZONES[4];
    static const ActiveObjectDesc ACTIVE_OBJECTS[2];
    static const LocationEmitterDesc TORCHES[3];
    static const LocationDesc DESC;

    CVP3Lock13();
    ~CVP3Lock13() override;

    bool Load() override;
    void SetupLights(RenderItem& item) override;

    CVP3Lock13_MiniGame& GetLock13MiniGame() { return m_MiniGame; }

private:
    // Held by value, so it is constructed after the base class and destroyed before it.
    CVP3Lock13_MiniGame m_MiniGame;
};

CVP3Location* CreateLock13(const char* name);
