#pragma once
// Location 09: the statue courtyard, host of the spider maze. Location 16 shows its window and
// sheet too.

#include "engine/ecore/cvec3.h"
#include "game/locations/cvp3lock09_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CDirectionalLight;

class CVP3Lock09 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[4];
    static const HiddenObjectDesc HIDDEN_OBJECTS[22];
    static const OverlaySpriteDesc OVERLAY_SPRITES[13];
    static const ActiveZoneDesc ACTIVE_ZONES[4];
    static const ActiveObjectDesc ACTIVE_OBJECTS[4];
    static const LocationDesc DESC;

    // The light of the courtyard, which locations 11 to 18 share.
    static const CVec3 LIGHT_DIRECTION;
    static const uint32_t LIGHT_COLOR = 0xBFBFBF;
    static const uint32_t AMBIENT = 0x898D81;
    // The shared light set up into the item's first slot, with the ambient colour.
    static void PutCourtyardLight(RenderItem& item, CDirectionalLight& light);

    CVP3Lock09();
    ~CVP3Lock09() override;

    bool Load() override;
    void Unload() override;
    void Render() override;
    void Update(float dt) override;
    void SetupLights(RenderItem& item) override;

    CVP3Lock09_MiniGame& GetLock09MiniGame() { return m_MiniGame; }

private:
    CVP3Lock09_MiniGame m_MiniGame;
};

CVP3Location* CreateLock09(const char* name);
