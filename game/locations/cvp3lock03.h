/*
 * Ties a location's static scene tables to the mini-game it hosts. The tables and light constants
 * are shared by the whole class, while an instance adds just the mini-game, held by value, and
 * three matrices that are handed out read-only.
 */
#pragma once
// Location 03: the street where the firemen stand, host of the water-hose mini-game.

#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/cvp3lock03_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock03 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[7];
    static const char* const WATER_EMITTERS[3];
    static const CVec3 WATER_POSITIONS[3];
    static const LocationEmitterDesc FIRE_EMITTERS[4];
    static const HiddenObjectDesc HIDDEN_OBJECTS[15];
    static const OverlaySpriteDesc OVERLAY_SPRITES[13];
    static const ActiveZoneDesc ACTIVE_ZONES[5];
    static const ActiveObjectDesc ACTIVE_OBJECTS[4];
    static const CVec3 LIGHT_FROM;
    static const CVec3 LIGHT_TO;
    static const uint32_t LIGHT_COLOR = 0xBFBFBF;
    static const uint32_t AMBIENT = 0x9D8770;
    static const LocationDesc DESC;

    CVP3Lock03();
    ~CVP3Lock03() override;

    bool Load() override;
    void SetupLights(RenderItem& item) override;
    void RenderMiniGameHud() override;

    CVP3Lock03_MiniGame& GetLock03MiniGame() { return m_MiniGame; }
    // An index of 3 or more yields matrix 0, so a wrong index shows up as a duplicate of slot 0.
    const CMatrix4& GetWaterMatrix(uint32_t i) const { return m_WaterMatrices[i < 3 ? i : 0]; }

private:
    // Lives inside the location, so a reference from GetLock03MiniGame must not outlive it.
    CVP3Lock03_MiniGame m_MiniGame;
    CMatrix4 m_WaterMatrices[3];
};

CVP3Location* CreateLock03(const char* name);
