#pragma once
// The scarecrow shooting of location 21 (the mini-game of location 22): a revolver in the
// foreground follows the cursor, four scarecrows rise one at a time, and twenty of them shot
// while they stand win; a bar fills with every hit.

#include "engine/ecore/crect.h"
#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"
#include "engine/graphics/animationevent.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"
#include "game/locations/locationtables.h"

#include <cstdint>

class CActor;
class CMatrix4;
class CSprite;
struct RenderItem;

// The rules, apart from sprites, actors and input.
namespace Lock21
{
// The mini-game's view of its 3D parts.
extern const LocationCamera CAMERA;
const uint32_t SCARECROW_COUNT = 4;
const int32_t TARGETS = 20;
const float HIT_FLASH = 0.45f;
const float FIRST_WAIT = 1.5f; // before the first scarecrow rises
const float WAIT = 0.5f;       // between two scarecrows
const float HALT_WAIT = 100000.0f;

// The hit areas of the scarecrows, in pixels from the mini-game's top-left corner.
extern const CRect HIT_AREAS[SCARECROW_COUNT];
extern const OverlaySpriteDesc BAR_FRAME_SPRITE;
extern const OverlaySpriteDesc CROSSHAIR_SPRITE;
const CVec2 BAR_POSITION(600.0f, 5.0f);
const CVec2 BAR_SIZE(38.0f, 238.0f);

// The scarecrow whose area holds the point (borders included), the first in index order; -1
// when none does.
int HitArea(const CVec2& point);
// The point of the mini-game control under the cursor, each coordinate 0 to 1: the cursor in
// screen pixels, the control's absolute position and size as fractions of the screen.
CVec2 ControlPoint(const CVec2& cursor, const CVec2& position, const CVec2& size);
// Where the revolver points, from the camera's target and the point 4.4 units along the ray
// under the cursor.
CVec3 AimPoint(const CVec3& cameraTarget, const CVec3& alongRay);
// The revolver's world matrix: its z axis toward the aim point.
void RevolverTransform(CMatrix4& out, const CVec3& aim);
// The part of the bar's height that is filled with targets left.
float BarFraction(int32_t targetsLeft);
// The colour of the flash over the bar, all four bytes the same.
uint32_t FlashColor(float hitFlash);
// The game cursor shows unless the mini-game runs and the cursor is inside its control and off
// its skip button.
bool CursorShown(bool shooting, bool insideControl, bool onSkipButton);
// The next scarecrow to rise: drawn from four until it differs from the current one.
uint32_t NextScarecrow(uint32_t current);
} // namespace Lock21

// The four scarecrows: one at a time rises, may be hit while its animation says so, falls when
// shot and hides again.
class CVP3Lock21_MiniGame_Scarecrows
{
public:
    enum
    {
        STATE_HIDDEN = 0,
        STATE_STANDING = 1,
        STATE_SHOT = 2,
    };

    CVP3Lock21_MiniGame_Scarecrows();
    ~CVP3Lock21_MiniGame_Scarecrows();
    CVP3Lock21_MiniGame_Scarecrows(const CVP3Lock21_MiniGame_Scarecrows&) = delete;
    CVP3Lock21_MiniGame_Scarecrows& operator=(const CVP3Lock21_MiniGame_Scarecrows&) = delete;

    void SetState(uint32_t state);
    void Update(float dt);
    // What an animation event of the current scarecrow does (the update feeds them; tests may too).
    void OnEvent(const AnimationEvent& event);
    bool TryShoot(uint32_t index);
    void Queue(RenderItem& item);
    void Begin();
    // No scarecrow rises again; one that is up plays its animation out.
    void Halt();

    uint32_t GetState() const { return m_uState; }
    uint32_t GetIndex() const { return m_uIndex; }
    float GetWaitTime() const { return m_fWaitTime; }
    bool IsActive() const { return m_bActive != 0; }
    bool MayBeHit() const { return m_bMayBeHit != 0; }

private:
    CActor* m_pScarecrows[Lock21::SCARECROW_COUNT];
    uint32_t m_uIndex;
    float m_fWaitTime;
    uint32_t m_uState;
    uint8_t m_bActive;
    uint8_t m_bMayBeHit;
};

class CVP3Lock21_MiniGame : public CVP3MiniGame
{
public:
    enum
    {
        STATE_READY = 0,
        STATE_SHOOTING = 1,
    };

    CVP3Lock21_MiniGame();
    ~CVP3Lock21_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // False when its event switched the scene.
    bool SetState(uint32_t state);
    void OnClapperboardEvent(const AnimationEvent& event);

    uint32_t GetState() const { return m_uState; }
    int32_t GetTargetsLeft() const { return m_iTargetsLeft; }
    float GetHitFlash() const { return m_fHitFlash; }
    CVP3Lock21_MiniGame_Scarecrows* GetScarecrows() const { return m_pScarecrows; }
    const CActor* GetClapperboard() const { return m_pClapperboard; }

private:
    void DeleteObjects();
    static void SetupCamera();
    static void SetupLights(RenderItem& item);
    void Aim(float dt);
    void UpdateCursor();
    // False: return at once.
    bool TakeInput(const CVec2& origin);

    CVP3Lock21_MiniGame_Scarecrows* m_pScarecrows;
    CActor* m_pRevolver;
    CActor* m_pClapperboard;
    COverlaySprite* m_pBarFrame;
    COverlaySprite* m_pCrosshair;
    CSprite* m_pBarBack;
    CSprite* m_pBarFill;
    uint32_t m_uState;
    int32_t m_iTargetsLeft;
    float m_fHitFlash;
};
