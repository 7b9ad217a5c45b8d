#pragma once
// The bull duel of location 23 (the mini-game of location 24): a marker slides to and fro along a
// scale of three thirds; a click makes hero and bull kick into the third where it stands. Centre
// kicks fill a row of six marks, and the centre kick that finds all six shown wins. Every kick
// sends a puff of powder and shakes the view.

#include "engine/ecore/cvec2.h"
#include "engine/ecore/cvec3.h"
#include "engine/graphics/animationevent.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"
#include "game/locations/locationtables.h"

#include <cstdint>

class CActor;
class CParticleEmitter;
struct RenderItem;

// The rules, apart from sprites, actors and input.
namespace Lock24
{
// The mini-game's view of its 3D parts.
extern const LocationCamera CAMERA;
enum Zone
{
    ZONE_LEFT = 0,
    ZONE_CENTRE = 1,
    ZONE_RIGHT = 2,
};
const float SCALE_LENGTH = 238.0f;
// The limits of the thirds, as single-precision values.
const float LEFT_LIMIT = SCALE_LENGTH / 3.0f;
const float CENTRE_LIMIT = 2.0f * SCALE_LENGTH / 3.0f;
const float MARKER_SPEED = 450.0f;
const uint32_t SIDE_MARKS = 2;   // left and right kicks show at most this many marks
const uint32_t CENTRE_MARKS = 6; // the centre kick after the sixth wins
const float SHAKE_TIME = 0.5f;

// Records 0 to 5: frame, scale, marker, left marks, centre marks, right marks.
extern const OverlaySpriteDesc SPRITES[6];
// Where the powder puffs for a kick into each zone.
extern const CVec3 POWDER_POSITIONS[3];

Zone ZoneAt(float position);
// The marker moved by speed * dt and reflected into the scale, each reflection turning it back.
void MoveMarker(float& position, float& speed, float dt);
// The vertical offset of the shaking view, in fractions of the screen.
float ShakeOffset(float shake);

// The kick counters by zone: a kick into a zone adds a mark below its limit; true when the kick
// wins (a centre kick that finds six marks).
bool ScoreKick(uint32_t counters[3], Zone zone);
} // namespace Lock24

class CVP3Lock24_MiniGame : public CVP3MiniGame
{
public:
    enum
    {
        STATE_WAITING = 0,
        STATE_KICKING = 1,
    };

    CVP3Lock24_MiniGame();
    ~CVP3Lock24_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // The kick into the marker's zone and its event; false when the event switched the scene.
    bool SetState(uint32_t state);
    // What the bull's animation events do (the update feeds them; tests may too). False when the
    // win's event switched the scene or ended the mini-game.
    bool OnBullEvent(const AnimationEvent& event);

    uint32_t GetState() const { return m_uState; }
    float GetMarkerPosition() const { return m_fMarkerPosition; }
    float GetMarkerSpeed() const { return m_fMarkerSpeed; }
    uint32_t GetKicks(Lock24::Zone zone) const { return m_uKicks[zone]; }
    float GetShake() const { return m_fShake; }
    const CActor* GetHero() const { return m_pHero; }
    const CActor* GetBull() const { return m_pBull; }
    const CParticleEmitter* GetPowder() const { return m_pPowder; }
    const COverlaySprite* GetSprite(uint32_t record) const;

private:
    void DeleteObjects();
    static void SetupCamera();
    static void SetupLights(RenderItem& item);
    void UpdateScale(float dt, const CVec2& scaleOrigin);
    void UpdateMarks(float dt, const CVec2& origin);

    CActor* m_pHero;
    CActor* m_pBull;
    COverlaySprite* m_pFrame;
    COverlaySprite* m_pScale;
    COverlaySprite* m_pMarker;
    float m_fMarkerPosition;
    float m_fMarkerSpeed;
    COverlaySprite* m_pMarks[3]; // left, centre, right
    uint32_t m_uKicks[3];        // left, centre, right
    CParticleEmitter* m_pPowder;
    float m_fShake;
    uint32_t m_uState;
};
