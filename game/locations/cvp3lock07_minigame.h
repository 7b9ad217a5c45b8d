#pragma once
// The rat-swatting mini-game of location 07: rats look out of eight holes for the length of an
// animation; a fly swatter follows the mouse, and a swing close enough to a rat that is out
// shocks it; twenty shocked rats win. A gauge shows the progress and flashes on every hit.

#include "engine/ecore/cvec2.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CSprite;

// The rules, apart from sprites and input.
namespace Lock07
{
const uint32_t HOLE_COUNT = 8;
const uint32_t MAX_OUT = 2;     // rats out or shocked at most before another may come out
const float SHOCK_STEP = 0.05f; // remaining per shocked rat
const float REACH_SQ = 625.0f;  // 25 pixels: beyond it the swatter is far from every rat
const float REACH_SCALE = 0.0016f;
const float SHOCK_T = 0.75f; // closer than about 21.7 pixels
const float FLASH_TIME = 0.45f;
const float IDLE_FPS = 30.0f;
const float SHOCK_FPS = 30.0f;
const float SWING_FPS = 20.0f;

// Where each hole's rat sprite stands and the point a swing is measured against, in pixels
// from the mini-game's top-left corner.
extern const CVec2 SPRITE_POSITIONS[HOLE_COUNT];
extern const CVec2 HIT_POINTS[HOLE_COUNT];

// Another rat may come out: not won, at most two out or shocked, and the remaining progress
// still positive once those are counted.
bool MayAppear(bool won, uint32_t outOrShocked, float remaining);
// The swatter's nearness: 0 on a hit point, 1 at 25 pixels and beyond.
float Nearness(float distanceSq);
// The hole of the nearest rat that is out (the lower hole on a tie), -1 when none is;
// distanceSq gets its squared distance (very large without one).
int NearestRat(const CVec2& origin, const bool out[HOLE_COUNT], const CVec2& point, float& distanceSq);
// The marker's colour: red on a rat, yellow far from every rat.
uint32_t MarkerColor(float nearness);
// The gauge's fill and its flash, as fractions of its height.
float GaugeFraction(float remaining);
float FlashFraction(float remaining);
// The flash pass's colour, all four bytes the same.
uint32_t FlashColor(float timer);
} // namespace Lock07

// One rat of a hole.
class CRat
{
public:
    enum
    {
        STATE_OUT = 0,
        STATE_SHOCKED = 1,
        STATE_HIDDEN = 2,
    };

    explicit CRat(uint32_t hole);
    ~CRat();
    CRat(const CRat&) = delete;
    CRat& operator=(const CRat&) = delete;

    // False when an event switched the scene.
    bool Update(float dt, bool mayAppear);
    // Only a rat that is out; false when the event switched the scene.
    bool Shock();
    void Render();

    uint32_t GetState() const { return m_uState; }
    float GetTimer() const { return m_fTimer; }
    uint32_t GetHole() const { return m_uHole; }
    const CSprite* GetSprite() const { return m_pSprite; }

private:
    uint32_t m_uState;
    float m_fTimer;
    CSprite* m_pSprite;
    uint32_t m_uHole;
};

// The swatter and its marker, each on its own sheet.
class CFlySwatter
{
public:
    CFlySwatter();
    ~CFlySwatter();
    CFlySwatter(const CFlySwatter&) = delete;
    CFlySwatter& operator=(const CFlySwatter&) = delete;

    void SetPosition(const CVec2& point);
    void SetMarkerColor(uint32_t color);
    void Update(float dt);
    // The swing and its event; false when the event switched the scene.
    bool Action();
    void Render();

    const CSprite* GetSwatter() const { return m_pSwatter; }
    const CSprite* GetMarker() const { return m_pMarker; }

private:
    CSprite* m_pSwatter;
    CSprite* m_pMarker;
};

class CVP3Lock07_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock07_MiniGame();
    ~CVP3Lock07_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    void UpdateCursor();
    // False when an event switched the scene.
    bool UpdateSwatter(float dt);
    void RenderHud();

    static void SetOrigin(const CVec2& origin) { s_Origin = origin; }
    static const CVec2& GetOrigin() { return s_Origin; }

    const CRat* GetRat(uint32_t hole) const { return hole < Lock07::HOLE_COUNT ? m_pRats[hole] : nullptr; }
    const CFlySwatter* GetSwatter() const { return m_pSwatter; }
    const CSprite* GetGauge() const { return m_pGauge; }
    float GetFlashTimer() const { return m_fFlashTimer; }
    float GetRemaining() const { return m_fRemaining; }

private:
    void DeleteObjects();

    CRat* m_pRats[Lock07::HOLE_COUNT];
    CFlySwatter* m_pSwatter;
    CSprite* m_pGauge;
    float m_fFlashTimer;
    float m_fRemaining;

    static CVec2 s_Origin;
};
