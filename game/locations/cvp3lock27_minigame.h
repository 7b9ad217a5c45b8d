#pragma once
// The ball puzzle of location 27, hosted by location 26: a 4 x 4 grid of balls, lit or dark.
// Clicking a ball switches it and its direct neighbours; when all 16 are lit, two carts move a
// quarter along their half-ring tracks and the next pattern shows. The fourth solved pattern wins.

#include "engine/ecore/cvec2.h"
#include "engine/ecore/linear_interpolator.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class COverlaySprite;
struct OverlaySpriteDesc;

// The rules, apart from sprites and input.
namespace Lock27
{
const uint32_t SIZE = 4;
const uint32_t BALLS = SIZE * SIZE;
const uint32_t LEVELS = 4;
const uint32_t TRACK_KEYS = 17;
const float TOGGLE_TIME = 0.25f;
const float CLEAR_TIME = 0.5f;
const float SHOW_TIME = 0.5f / 1.5f;

// The balls' sprite records in index order (row * 4 + column, row 0 at the top).
extern const OverlaySpriteDesc BALL_RECORDS[BALLS];
extern const OverlaySpriteDesc CART_RECORD;
extern const OverlaySpriteDesc WHEEL_RECORD;
// The carts' key times and the keys of each track, pixels from the mini-game's corner.
extern const float TRACK_TIMES[TRACK_KEYS];
extern const CVec2 TRACK_KEYS_LEFT[TRACK_KEYS];
extern const CVec2 TRACK_KEYS_RIGHT[TRACK_KEYS];

// Whether ball i is lit in the pattern of the level (levels past the last show the last).
bool PatternLit(uint32_t level, uint32_t ball);
// The balls a click on a ball switches, in order: above, below, left, right, then the ball
// itself. Returns how many (3 for a corner, 4 on an edge, 5 inside).
uint32_t ToggledBalls(uint32_t ball, uint32_t out[5]);
} // namespace Lock27

class CVP3Lock27_MiniGame : public CVP3MiniGame
{
public:
    enum
    {
        STATE_PLAYING = 0,
        STATE_CARTS_MOVING = 1,
        STATE_CLEARING = 2,
        STATE_WON = 3,
    };

    CVP3Lock27_MiniGame();
    ~CVP3Lock27_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // Every ball whose lit state differs from the level's pattern fades to it over the duration.
    void SetBalls(float duration, uint32_t level);

    // For tests and the headless player.
    const COverlaySprite* GetBall(uint32_t i) const { return i < Lock27::BALLS ? m_pBalls[i] : nullptr; }
    const COverlaySprite* GetCart(uint32_t i) const { return i < 2 ? m_pCarts[i] : nullptr; }
    uint32_t GetLevel() const { return m_uLevel; }
    uint32_t GetState() const { return m_uState; }
    float GetClock() const { return m_fClock; }
    float GetTarget() const { return m_fTarget; }
    // A ball is lit while it appears (its effect has not turned to disappearing).
    bool IsLit(uint32_t i) const;
    // Every ball's effect has run to its end.
    bool IsSettled() const;

private:
    void Toggle(uint32_t ball);
    void DeleteObjects();
    bool AllSettledAnd(bool lit) const;

    COverlaySprite* m_pBalls[Lock27::BALLS];
    uint32_t m_uLevel;
    COverlaySprite* m_pCarts[2];
    COverlaySprite* m_pWheels[2];
    linear_interpolator m_Tracks[2];
    float m_fClock;
    float m_fTarget;
    float m_fWheelAngle;
    uint32_t m_uState;
};
