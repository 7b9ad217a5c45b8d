#pragma once
// The key order of location 29, hosted by location 28: five keys must be turned in one fixed
// order. A key's lamp goes out when its key was right and blinks when it was wrong; a wrong
// order resets every key half a second after the last press, and five right keys win.

#include "engine/ecore/cvec2.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class COverlaySprite;
struct OverlaySpriteDesc;

// The rules, apart from sprites and input.
namespace Lock29
{
const uint32_t KEYS = 5;
const float CHECK_TIME = 0.5f;
const uint32_t SPINNER_FRAMES = 20;
// Frame offsets of a key.
const uint32_t KEY_NORMAL = 0;
const uint32_t KEY_HOVER = 1;
const uint32_t KEY_TURNED = 2;

extern const int32_t REQUIRED_ORDER[KEYS];
extern const OverlaySpriteDesc KEY_RECORDS[KEYS];
extern const OverlaySpriteDesc LAMP_RECORDS[KEYS];
extern const OverlaySpriteDesc SPINNER_RECORD;

// The leading presses that name a key.
uint32_t PressCount(const int32_t presses[KEYS]);
// Each press so far is the required key of its place (no presses count as right).
bool PressesRight(const int32_t presses[KEYS]);
// Writes the key at the next place; false when all places are taken.
bool RecordPress(int32_t presses[KEYS], int32_t key);

enum Verdict
{
    JUDGE_NONE,  // nothing to judge this frame, or a right order still short of five
    JUDGE_RESET, // a wrong order: every key turns back
    JUDGE_WIN,   // five right keys
};
// The check time runs down; in the frame it reaches 0 the presses are judged.
Verdict Judge(const int32_t presses[KEYS], float& checkTime, float dt);

// The spinner turns once a second: its phase in [0, 1) and the frame offset it shows.
float AdvancePhase(float phase, float dt);
uint32_t SpinnerFrame(float phase);
} // namespace Lock29

class CVP3Lock29_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock29_MiniGame();
    ~CVP3Lock29_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // For tests and the headless player.
    const COverlaySprite* GetKey(uint32_t i) const { return i < Lock29::KEYS ? m_pKeys[i] : nullptr; }
    const COverlaySprite* GetLamp(uint32_t i) const { return i < Lock29::KEYS ? m_pLamps[i] : nullptr; }
    const COverlaySprite* GetSpinner() const { return m_pSpinner; }
    const int32_t* GetPresses() const { return m_Presses; }
    float GetSpinnerPhase() const { return m_fSpinnerPhase; }

private:
    // Turns the first key under the point that is not turned yet. `turned` says whether one
    // was; false when the event switched the scene.
    bool Press(const CVec2& point, bool& turned);
    void DeleteObjects();

    COverlaySprite* m_pKeys[Lock29::KEYS];
    COverlaySprite* m_pLamps[Lock29::KEYS];
    COverlaySprite* m_pSpinner;
    float m_fSpinnerPhase;
    int32_t m_Presses[Lock29::KEYS];
    float m_fCheckTime;
};
