#pragma once
// Location 01: the first scene of the game, host of the piece puzzle, and the one location that
// shows the tutorial hint: a box with a text and an arrow that bobs along its direction.

#include "engine/ecore/cmatrix4.h"
#include "game/locations/cvp3lock01_minigame.h"
#include "game/locations/cvp3lockbase.h"

class CGuiWindow;
class COverlaySprite;

class CVP3Lock01 : public CVP3LockBase
{
public:
    static const LocationActorDesc ACTORS[3];
    static const LocationEmitterDesc EMITTERS[4]; // the fixed ones; the extinguisher follows a bone
    static const char* const EXTINGUISHER_EMITTER;
    static const HiddenObjectDesc HIDDEN_OBJECTS[12];
    static const OverlaySpriteDesc OVERLAY_SPRITES[7];
    static const ActiveZoneDesc ACTIVE_ZONES[5];
    static const PointLightDesc LIGHTS[3];
    static const uint32_t AMBIENT = 0x927B5D;
    static const uint32_t EXTINGUISHER_BONE = 5;
    static const LocationDesc DESC;
    // The tutorial hint: the arrow bobs this far to and fro along its direction.
    static constexpr float ARROW_BOB = 15.0f;
    static constexpr float ARROW_BOB_SPEED = 3.0f; // radians per second
    static const uint32_t HINT_COLOR = 0xFFFF80;   // the box's and text's colour, its alpha the arrow's

    CVP3Lock01();
    ~CVP3Lock01() override;

    bool Load() override;
    void Unload() override;
    void Render() override;
    void Update(float dt) override;
    void TutorialShow(const char* textKey, const CVec2* point, const CVec2* arrowStart, const CVec2* arrowDir,
                      const CVec2* arrow2Start, const CVec2* arrow2Dir) override;
    void TutorialHide() override;
    void SetupLights(RenderItem& item) override;

    CVP3Lock01_MiniGame& GetLock01MiniGame() { return m_MiniGame; }
    CGuiWindow* GetTutorialWindow() const { return m_pTutorialWnd; }
    COverlaySprite* GetTutorialArrow() const { return m_pTutorialArrow; }
    const CVec2& GetArrowAnchor() const { return m_ArrowAnchor; }
    const CMatrix4& GetEmitterMatrix() const { return m_EmitterMatrix; }
    static float GetTutorialClock();

    // Where the bobbing arrow stands: its anchor moved along its direction.
    static CVec2 ArrowPosition(const CVec2& anchor, float rotation, float clock);

private:
    void UpdateEmitterMatrix();
    void UpdateTutorial(float dt);

    CMatrix4 m_EmitterMatrix;
    CVP3Lock01_MiniGame m_MiniGame;
    CGuiWindow* m_pTutorialWnd;
    COverlaySprite* m_pTutorialArrow;
    CVec2 m_ArrowAnchor;
};

CVP3Location* CreateLock01(const char* name);
