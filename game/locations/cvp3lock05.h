/*
 * Adds two things to the common location behaviour: countdowns that animate the mold patches and a
 * pair of matrices that place the spark emitters. Load fills the matrices, Update advances the
 * countdowns, and the mini-game is a member whose address goes to the base class.
 */
#pragma once
// Location 05: the shop with mold on its walls, whose six patches twitch now and then; host of the
// mold-catching mini-game.

#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/cvp3lock05_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock05 : public CVP3LockBase
{
public:
    static const uint32_t MOLD_PATCHES = 6;
    static const LocationActorDesc ACTORS[5];
    static const HiddenObjectDesc HIDDEN_OBJECTS[20];
    static const OverlaySpriteDesc OVERLAY_SPRITES[18];
    static const ActiveZoneDesc ACTIVE_ZONES[13];
    static const ActiveObjectDesc ACTIVE_OBJECTS[1];
    static const PointLightDesc LIGHTS[3];
    static const uint32_t CAMERA_LIGHT_COLOR = 0x3F3830;
    static const uint32_t AMBIENT = 0x927B5D;
    static const LocationDesc DESC;

    CVP3Lock05();
    ~CVP3Lock05() override;

    bool Load() override;
    void Update(float dt) override;
    void SetupLights(RenderItem& item) override;
    void UpdateMold(float dt);

    CVP3Lock05_MiniGame& GetLock05MiniGame() { return m_MiniGame; }
    // Out of range gives 0, which a running timer can also pass through.
    float GetMoldTimer(uint32_t i) const { return i < MOLD_PATCHES ? m_fMoldTimers[i] : 0.0f; }
    const CMatrix4& GetEmitterMatrix(uint32_t i) const
    {
        // Any index other than 0 gives the second matrix.
        return i == 0 ? m_EmitterMatrix1 : m_EmitterMatrix2;
    }

private:
    CVP3Lock05_MiniGame m_MiniGame;
    // Seconds until the next twitch; they run from a pause of 2 to 4 down to about -0.15 before
    // being drawn again.
    float m_fMoldTimers[MOLD_PATCHES];
    CMatrix4 m_EmitterMatrix1;
    CMatrix4 m_EmitterMatrix2;
};

CVP3Location* CreateLock05(const char* name);
