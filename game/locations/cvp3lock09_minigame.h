#pragma once
// The spider maze of location 09: the player carries a small piece with the mouse through a
// maze past a turning rotor, four sliding traps and five spiders, and must touch three hidden
// buttons; touching any obstacle or wall sends the piece back to its start.

#include "engine/ecore/crect.h"
#include "engine/ecore/cvec2.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CMatrix3;
class CSprite;
class linear_interpolator;

// The rules, apart from sprites and input. Positions are pixels from the mini-game's top-left
// corner unless a rule adds the origin itself.
namespace Lock09
{
const uint32_t SPIDER_COUNT = 5;
const uint32_t TRAP_COUNT = 4;
const uint32_t PIKE_COUNT = 3;
const uint32_t BUTTON_COUNT = 3;
const uint32_t SEGMENT_COUNT = 5; // 0 to 2 the rotor's arms, 3 and 4 trap 0's slanted sides
const uint32_t ROTOR_ARM_COUNT = 3;
const uint32_t WALL_A_POINTS = 31;
const uint32_t WALL_B_POINTS = 135;

const float PHASE_CYCLE = 7.0f;
const float ROTOR_SPEED = 0.7853982f; // radians per second, turning backwards
const float PIECE_FPS = 10.0f;
const float SPIDER_FPS = 25.0f;
const float SPIDER_REST = 3.0f; // a crawling spider rests up to this long between runs

extern const CVec2 START_POINT;
extern const OverlaySpriteDesc PIKES[PIKE_COUNT];
extern const CVec2 ROTOR_POSITION;
extern const CVec2 ROTOR_HOT_POINT;
extern const CVec2 ROTOR_ARMS[ROTOR_ARM_COUNT];
extern const uint32_t ROTOR_FRAME;
extern const uint32_t TRAP_FRAMES[TRAP_COUNT];
extern const float TRAP_ROTATIONS[TRAP_COUNT];
extern const uint32_t BUTTON_FRAMES[BUTTON_COUNT];
extern const CVec2 BUTTON_POSITIONS[BUTTON_COUNT];

// The walls: closed polygons, the last point repeating the first, in pixels from the control's
// bottom-left corner with y growing upwards.
extern const CVec2 WALL_A[WALL_A_POINTS];
extern const CVec2 WALL_B[WALL_B_POINTS];

struct SpiderDesc
{
    const char* sheet;
    const float* times; // seconds
    const CVec2* points;
    uint32_t count;
    bool hanging; // hangs from its top-left corner and runs its path without a rest
};
extern const SpiderDesc SPIDERS[SPIDER_COUNT];

struct Segment
{
    CVec2 start, end;
};

struct Wall
{
    const CVec2* points;
    uint32_t count;
};

// Events of one step of the trap clock.
enum : uint32_t
{
    QUARN_OFF = 1, // the phase passed 3.0
    QUARN_ON = 2,  // the phase passed 6.2
    SKULL_OFF = 4, // the double-speed phase passed 3.0
    SKULL_ON = 8,  // the double-speed phase passed 6.2
};

// How far a trap is out at phase t: in over 0.2 s from 3.0, out until 6.2, back over 0.5 s.
float TrapCurve(float t);
// The double-speed phase of the second trap group, in [0, 7).
float SkullPhase(float phase);
// Advances the phase clock by dt, kept in [0, 7); the events it passed.
uint32_t AdvancePhase(float& phase, float dt);
// Where a trap stands, from the control's corner, with the two groups' curves a and b.
CVec2 TrapPosition(uint32_t trap, float a, float b);

// The piece's rectangle: position minus hot point to that plus its size, shrunk by 2 at the
// left, top and right and by 3 at the bottom.
CRect PieceRect(const CVec2& position, const CVec2& hotPoint, const CVec2& size);
CRect SpiderRect(const CVec2& position, const CVec2& hotPoint, const CVec2& size, bool hanging);
// Traps 1 to 3; trap 2 stands turned by a quarter turn. Shrunk by 2 on every side.
CRect TrapRect(uint32_t trap, const CVec2& position, const CVec2& size);
// The rotor's arms from its position, turned by its rotation.
void RotorSegments(const CVec2& position, float rotation, Segment out[ROTOR_ARM_COUNT]);
// Trap 0's slanted sides, from the middle of its top edge to its bottom corners.
void Trap0Segments(const CMatrix3& transform, const CVec2& size, Segment out[2]);
// A wall point on the screen: the origin plus x, and y counted down from the control's bottom.
CVec2 WallPoint(const CVec2& point, const CVec2& origin, float height);
bool HitsWall(const CRect& piece, const Wall& wall, const CVec2& origin, float height);

// Everything the piece can run into, in screen pixels.
struct Obstacles
{
    CRect spiders[SPIDER_COUNT];
    CRect traps[TRAP_COUNT - 1]; // traps 1 to 3
    Segment segments[SEGMENT_COUNT];
    Wall walls[2];
    CVec2 origin;
    float height; // the control's, for the walls
};
// Spiders, traps, walls, then the segments; the first hit decides.
bool PieceHits(const CRect& piece, const Obstacles& obstacles);

// One step of a spider's clock. True while it runs its path this step, pathTime then being the
// time along it. A crawling spider draws its next rest when a run ends.
bool SpiderClockStep(uint8_t& moving, float& timer, float dt, float endTime, bool hanging, float& pathTime);
} // namespace Lock09

// A spider of the maze: it runs its path from the mini-game's origin, hanging ones without a
// rest, crawling ones resting between runs.
class CVP3Lock09_MiniGame_Spider
{
public:
    CVP3Lock09_MiniGame_Spider(const char* sheet, const Lock09::SpiderDesc& path, bool hanging);
    ~CVP3Lock09_MiniGame_Spider();
    CVP3Lock09_MiniGame_Spider(const CVP3Lock09_MiniGame_Spider&) = delete;
    CVP3Lock09_MiniGame_Spider& operator=(const CVP3Lock09_MiniGame_Spider&) = delete;

    void Update(float dt);
    void Render();
    CRect GetRect() const;

    const CSprite* GetSprite() const { return m_pSprite; }
    bool IsMoving() const { return m_bMoving != 0; }
    float GetTimer() const { return m_fTimer; }
    bool IsHanging() const { return m_bHanging != 0; }

private:
    CSprite* m_pSprite;
    uint8_t m_bMoving;
    float m_fTimer;
    linear_interpolator* m_pPath;
    uint8_t m_bHanging;
};

class CVP3Lock09_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock09_MiniGame();
    ~CVP3Lock09_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;

    // The control's corner on the screen, set by Start; the spiders and walls count from it.
    static const CVec2& GetOrigin() { return s_Origin; }

    const CSprite* GetPiece() const { return m_pPiece; }
    bool IsCarrying() const { return m_bCarry != 0; }
    const CSprite* GetRotor() const { return m_pRotor; }
    const CSprite* GetTrap(uint32_t i) const { return i < Lock09::TRAP_COUNT ? m_pTraps[i] : nullptr; }
    float GetPhase() const { return m_fPhase; }
    const CVP3Lock09_MiniGame_Spider* GetSpider(uint32_t i) const
    {
        return i < Lock09::SPIDER_COUNT ? m_pSpiders[i] : nullptr;
    }
    const CSprite* GetButton(uint32_t i) const { return i < Lock09::BUTTON_COUNT ? m_pButtons[i] : nullptr; }
    bool IsButtonLit(uint32_t i) const;
    const Lock09::Segment& GetSegment(uint32_t i) const { return m_Segments[i % Lock09::SEGMENT_COUNT]; }
    // The obstacles as the last update tested them.
    void GetObstacles(Lock09::Obstacles& out) const;
    CRect GetPieceRect() const;

private:
    // False when an event switched the scene.
    bool UpdateTraps(float dt);
    bool TestCollisions();
    void DeleteObjects();

    CSprite* m_pPiece;
    uint8_t m_bCarry;
    CSprite* m_pRotor;
    COverlaySprite* m_pPikes[Lock09::PIKE_COUNT];
    CSprite* m_pTraps[Lock09::TRAP_COUNT];
    float m_fPhase;
    CVP3Lock09_MiniGame_Spider* m_pSpiders[Lock09::SPIDER_COUNT];
    CSprite* m_pButtons[Lock09::BUTTON_COUNT];
    Lock09::Segment m_Segments[Lock09::SEGMENT_COUNT];

    static CVec2 s_Origin;
};
