#pragma once
// The water-hose mini-game of location 03: three fires burn behind a picture; holding the left
// button sprays water from a nozzle that turns toward an aim the mouse steers (while it sprays,
// the mouse is locked and only its movement counts); drops landing on a fire weaken it, fires not
// watered grow back, and the game is won when all three are out at once.

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/crect.h"
#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"
#include "engine/graphics/cparticleemitter.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CCamera;
class CMeshInstance;
class CSprite;
struct RenderItem;

// The rules, apart from sprites, emitters and input.
namespace Lock03
{
const uint32_t FIRE_COUNT = 3;
const float DROP_HIT = 0.004f;
const float REGROW = 0.04f;   // per second while burning below full strength
const float RESTART = 0.005f; // per second while out
const float FLASH_TIME = 0.45f;
const float FLASH_DROP = 0.01f; // the average falling this much in one update flashes the gauge
const CVec2 HIT_SCALE(641.0f, 458.0f);
const float AIM_REACH = 4.4f;  // world units from the eye to the aimed point
const float SWAY = 10.0f;      // pixels
const float SWAY_SPEED = 1.3f; // radians per second
const CVec3 NOZZLE(0.01479f, 0.00117f, 0.81788f);
const CVec3 HOSE_AT(0.35659f, 0.24127f, -1.8006f);

struct FireDesc
{
    CVec3 fire;
    CVec3 smoke;
    CRect hit; // a projected drop times HIT_SCALE, bounds included
};
extern const FireDesc FIRES[FIRE_COUNT];

// A fire's strength after an update without drops: it grows back, slowly once out; more water
// drives it below 0, and it is not clamped.
float Regrow(float strength, float dt);
// The average of the strengths, each counted as 0 when not positive.
float Average(const float strengths[FIRE_COUNT]);
// How many drops land on each fire: the landing points (projected, in fractions) of this update.
void CountHits(const CVec2* points, uint32_t count, uint32_t hits[FIRE_COUNT]);

// The aim: its point and velocity after the frame's mouse movement and dt.
struct Aim
{
    CVec2 point;
    CVec2 velocity;
};
void MoveAim(Aim& aim, float dx, float dy, bool spraying, float dt);
// The nozzle's axes toward the aimed point from its position (rows 0 to 2 of the hose matrix).
void AimHose(CMatrix4& hose, const CVec3& aimed);

// The gauge's fill and its flash, as fractions of its height.
float GaugeFraction(float average);
float FlashFraction(float average);
uint32_t FlashColor(float timer);
} // namespace Lock03

class CVP3Lock03_MiniGame : public CVP3MiniGame
{
public:
    static const char* const HOSE_FILE;
    static const char* const WATER_FILE;

    struct Fire
    {
        CParticleEmitter fire;
        CParticleEmitter smoke;
        float strength;
    };

    // Loads the hose and the water, which live as long as the mini-game.
    CVP3Lock03_MiniGame();
    ~CVP3Lock03_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    void SetupCamera();
    void SetupLights(RenderItem& item);
    // False when the water event switched the scene.
    bool UpdateAim(float dt);
    void UpdateWater(float dt);
    void UpdateFires(float dt);
    void RenderHud();

    const CMeshInstance* GetHose() const { return m_pHose; }
    const CMatrix4& GetHoseMatrix() const { return m_HoseMatrix; }
    CParticleEmitter& GetWater() { return m_Water; }
    const Fire& GetFire(uint32_t i) const { return m_Fires[i < Lock03::FIRE_COUNT ? i : 0]; }
    float GetAverage() const { return m_fAverage; }
    float GetFlashTimer() const { return m_fFlashTimer; }
    const CVec2& GetAimPoint() const { return m_AimPoint; }
    const CVec2& GetAimVelocity() const { return m_AimVelocity; }
    const CSprite* GetGauge() const { return m_pGauge; }

private:
    void DeleteSprites();

    CMeshInstance* m_pHose;
    CMatrix4 m_HoseMatrix;
    CParticleEmitter m_Water;
    Fire m_Fires[Lock03::FIRE_COUNT];
    float m_fAverage;
    float m_fFlashTimer;
    CSprite* m_pPicture;
    CSprite* m_pGauge;
    CVec2 m_AimPoint;
    CVec2 m_AimVelocity;
    float m_fSwayPhase;
};
