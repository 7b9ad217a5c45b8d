#pragma once
// Location 11: the crypt with five torches and four gas heads, host of the sarcophagus puzzle.
// Location 15 has its camera and torches too.

#include "engine/ecore/cmatrix4.h"
#include "game/locations/cvp3lock11_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CVP3Lock11 : public CVP3LockBase
{
public:
    static const uint32_t TORCH_COUNT = 5;
    static const uint32_t GAS_COUNT = 4;
    static const LocationActorDesc ACTORS[6];
    static const HiddenObjectDesc HIDDEN_OBJECTS[15];
    static const OverlaySpriteDesc OVERLAY_SPRITES[25];
    static const ActiveZoneDesc ACTIVE_ZONES[8];
    static const ActiveObjectDesc ACTIVE_OBJECTS[6];
    static const LocationEmitterDesc TORCHES[TORCH_COUNT];
    static const char* const GAS_EMITTERS[GAS_COUNT];
    static const CVec3 GAS_EYES[GAS_COUNT];
    static const CVec3 GAS_TARGETS[GAS_COUNT];
    static const LocationCamera CAMERA;
    static const LocationDesc DESC;
    static const uint32_t LIGHT_INDEX = 21; // the overlay sprite "light" follows the cursor

    // A frame looking from the eye at the target: rows x, y and the forward axis, then the eye.
    static CMatrix4 MakeFrame(const CVec3& eye, const CVec3& target, const CVec3& up);

    CVP3Lock11();
    ~CVP3Lock11() override;

    bool Load() override;
    void Update(float dt) override;
    void SetupLights(RenderItem& item) override;

    CVP3Lock11_MiniGame& GetLock11MiniGame() { return m_MiniGame; }
    const CMatrix4& GetGasMatrix(uint32_t i) const { return m_GasMatrix[i % GAS_COUNT]; }

private:
    CVP3Lock11_MiniGame m_MiniGame;
    CMatrix4 m_GasMatrix[GAS_COUNT];
};

CVP3Location* CreateLock11(const char* name);
