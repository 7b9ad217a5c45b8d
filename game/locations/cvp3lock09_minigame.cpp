/*
 * Runs the spider maze: obstacles driven by clocks, a piece that follows the mouse once picked up,
 * and three buttons that win the game when all are lit. The Lock09 functions hold the timing and
 * geometry without sprites; the classes feed them sprite positions and sizes. Start sets the
 * shared origin before it builds the sprites that count from it. Each Update then moves the
 * obstacles, puts a carried piece at the cursor and tests it against them. A raised event may
 * switch the scene, so a false result makes Update return without touching its objects again.
 */
#include "game/locations/cvp3lock09_minigame.h"

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cmatrix3.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/linear_interpolator.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

#include <iterator>

namespace Lock09
{
const CVec2 START_POINT(65.0f, 120.0f);
const OverlaySpriteDesc PIKES[PIKE_COUNT] = {
    {5, CVec2(0.0f, 168.0f), 1.0f, "pika1"},
    {6, CVec2(392.0f, 431.0f), 1.0f, "pika2"},
    {7, CVec2(587.0f, 160.0f), 1.0f, "pika3"},
};
const CVec2 ROTOR_POSITION(273.0f, 236.0f);
const CVec2 ROTOR_HOT_POINT(63.0f, 94.0f);
// Offsets from the hub to the arm tips at rotation 0; the arms are between 101 and 106 pixels
// long.
const CVec2 ROTOR_ARMS[ROTOR_ARM_COUNT] = {{-49.0f, -93.0f}, {103.0f, 2.0f}, {-54.0f, 86.0f}};
const uint32_t ROTOR_FRAME = 2;
const uint32_t TRAP_FRAMES[TRAP_COUNT] = {3, 3, 3, 4};
// In radians. Trap 0 stands at about 142 degrees, so it is tested by its slanted sides instead of
// a rectangle. TrapRect counts on trap 2's quarter turn, so the two have to change together.
const float TRAP_ROTATIONS[TRAP_COUNT] = {2.4783676f, 0.0f, -1.5707964f, 0.0f};
const uint32_t BUTTON_FRAMES[BUTTON_COUNT] = {8, 9, 10};
const CVec2 BUTTON_POSITIONS[BUTTON_COUNT] = {{36.0f, 357.0f}, {554.0f, 72.0f}, {534.0f, 363.0f}};

// Provisional: the maze's walls beyond their first three points each were traced for the demo
// artwork: wall A the island in the middle, wall B the outer outline with the block on the
// right. The straight runs are split so each outline keeps its point count.
const CVec2 WALL_A[31] = {
    {256.5202f, 204.7998f}, {316.1867f, 202.7998f}, {328.1867f, 224.4663f}, {340.1867f, 224.4663f},
    {352.1867f, 202.7998f}, {385.1875f, 202.7998f}, {418.1884f, 202.7998f}, {451.1892f, 202.7998f},
    {484.1900f, 202.7998f}, {489.1900f, 207.7998f}, {489.1900f, 236.8999f}, {489.1900f, 266.0000f},
    {462.0000f, 266.0000f}, {462.0000f, 318.0000f}, {489.1900f, 318.0000f}, {489.1900f, 329.1300f},
    {484.1900f, 334.1300f}, {455.7725f, 334.1300f}, {427.3550f, 334.1300f}, {398.9375f, 334.1300f},
    {370.5200f, 334.1300f}, {342.1025f, 334.1300f}, {313.6850f, 334.1300f}, {285.2675f, 334.1300f},
    {256.8500f, 334.1300f}, {251.8500f, 329.1300f}, {251.8500f, 299.2975f}, {251.8500f, 269.4650f},
    {251.8500f, 239.6325f}, {251.8500f, 209.8000f}, {256.5202f, 204.7998f},
};
// HitsWall joins only neighbouring points, so the last must repeat the first, (579.6867,
// 273.6328), or the outline stays open there. The 135 points make 134 edges.
const CVec2 WALL_B[135] = {
    {579.6867f, 273.6328f}, {579.1867f, 300.3828f}, {596.1867f, 301.6328f}, {616.1900f, 301.6328f},
    {621.1900f, 306.6328f}, {621.1900f, 323.9762f}, {621.1900f, 341.3196f}, {621.1900f, 358.6630f},
    {621.1900f, 376.0064f}, {621.1900f, 393.3498f}, {621.1900f, 410.6932f}, {621.1900f, 428.0366f},
    {621.1900f, 445.3800f}, {616.1900f, 450.3800f}, {602.3031f, 450.3800f}, {588.4162f, 450.3800f},
    {574.5294f, 450.3800f}, {560.6425f, 450.3800f}, {546.7556f, 450.3800f}, {532.8688f, 450.3800f},
    {518.9819f, 450.3800f}, {505.0950f, 450.3800f}, {491.2081f, 450.3800f}, {477.3213f, 450.3800f},
    {463.4344f, 450.3800f}, {449.5475f, 450.3800f}, {435.6606f, 450.3800f}, {421.7738f, 450.3800f},
    {407.8869f, 450.3800f}, {394.0000f, 450.3800f}, {394.0000f, 438.0000f}, {374.0000f, 438.0000f},
    {354.0000f, 438.0000f}, {354.0000f, 450.3800f}, {335.2500f, 450.3800f}, {316.5000f, 450.3800f},
    {297.7500f, 450.3800f}, {279.0000f, 450.3800f}, {279.0000f, 438.0000f}, {259.0000f, 438.0000f},
    {239.0000f, 438.0000f}, {239.0000f, 450.3800f}, {212.5000f, 450.3800f}, {186.0000f, 450.3800f},
    {186.0000f, 438.0000f}, {166.0000f, 438.0000f}, {146.0000f, 438.0000f}, {146.0000f, 450.3800f},
    {130.1175f, 450.3800f}, {114.2350f, 450.3800f}, {98.3525f, 450.3800f},  {82.4700f, 450.3800f},
    {66.5875f, 450.3800f},  {50.7050f, 450.3800f},  {34.8225f, 450.3800f},  {18.9400f, 450.3800f},
    {13.9400f, 445.3800f},  {13.9400f, 432.1066f},  {13.9400f, 418.8331f},  {13.9400f, 405.5597f},
    {13.9400f, 392.2862f},  {13.9400f, 379.0128f},  {13.9400f, 365.7394f},  {13.9400f, 352.4659f},
    {13.9400f, 339.1925f},  {13.9400f, 325.9191f},  {13.9400f, 312.6456f},  {13.9400f, 299.3722f},
    {13.9400f, 286.0987f},  {13.9400f, 272.8253f},  {13.9400f, 259.5519f},  {13.9400f, 246.2784f},
    {13.9400f, 233.0050f},  {13.9400f, 219.7316f},  {13.9400f, 206.4581f},  {13.9400f, 193.1847f},
    {13.9400f, 179.9112f},  {13.9400f, 166.6378f},  {13.9400f, 153.3644f},  {13.9400f, 140.0909f},
    {13.9400f, 126.8175f},  {13.9400f, 113.5441f},  {13.9400f, 100.2706f},  {13.9400f, 86.9972f},
    {13.9400f, 73.7237f},   {13.9400f, 47.1769f},   {13.9400f, 20.6300f},   {18.9400f, 15.6300f},
    {37.6041f, 15.6300f},   {56.2681f, 15.6300f},   {74.9322f, 15.6300f},   {93.5963f, 15.6300f},
    {112.2603f, 15.6300f},  {130.9244f, 15.6300f},  {149.5884f, 15.6300f},  {168.2525f, 15.6300f},
    {186.9166f, 15.6300f},  {205.5806f, 15.6300f},  {224.2447f, 15.6300f},  {242.9088f, 15.6300f},
    {261.5728f, 15.6300f},  {280.2369f, 15.6300f},  {298.9009f, 15.6300f},  {317.5650f, 15.6300f},
    {336.2291f, 15.6300f},  {354.8931f, 15.6300f},  {373.5572f, 15.6300f},  {392.2213f, 15.6300f},
    {410.8853f, 15.6300f},  {429.5494f, 15.6300f},  {448.2134f, 15.6300f},  {466.8775f, 15.6300f},
    {485.5416f, 15.6300f},  {504.2056f, 15.6300f},  {522.8697f, 15.6300f},  {541.5338f, 15.6300f},
    {560.1978f, 15.6300f},  {578.8619f, 15.6300f},  {597.5259f, 15.6300f},  {616.1900f, 15.6300f},
    {621.1900f, 20.6300f},  {621.1900f, 39.3150f},  {621.1900f, 58.0000f},  {616.1900f, 63.0000f},
    {600.4400f, 63.0000f},  {584.6900f, 63.0000f},  {579.6900f, 68.0000f},  {579.6896f, 93.7041f},
    {579.6892f, 119.4082f}, {579.6888f, 145.1123f}, {579.6884f, 170.8164f}, {579.6879f, 196.5205f},
    {579.6875f, 222.2246f}, {579.6871f, 247.9287f}, {579.6867f, 273.6328f},
};

namespace
{
const float HANGING_TIMES[] = {0.0f, 1.5f, 3.0f};
const uint32_t HANGING_KEYS = uint32_t(std::size(HANGING_TIMES));
const CVec2 SPIDER0_POINTS[] = {{156.0f, 30.0f}, {156.0f, 113.0f}, {156.0f, 30.0f}};
const CVec2 SPIDER1_POINTS[] = {{249.0f, 30.0f}, {249.0f, 91.0f}, {249.0f, 30.0f}};
const CVec2 SPIDER2_POINTS[] = {{364.0f, 30.0f}, {364.0f, 88.0f}, {364.0f, 30.0f}};
// The point stays at (585, 132) from 2.0 to 4.0 s and at (495, 80) from 6.0 to 8.0 s, so the
// spider pauses at both ends within its run, besides the random rest between runs.
const float SPIDER3_TIMES[] = {0.0f, 0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 4.0f, 4.4f, 4.8f, 5.2f, 5.6f, 6.0f, 8.0f};
const CVec2 SPIDER3_POINTS[] = {{495.0f, 80.0f},  {500.0f, 99.0f},  {516.0f, 116.0f}, {536.0f, 129.0f},
                                {561.0f, 133.0f}, {585.0f, 132.0f}, {585.0f, 132.0f}, {561.0f, 133.0f},
                                {536.0f, 129.0f}, {516.0f, 116.0f}, {500.0f, 99.0f},  {495.0f, 80.0f},
                                {495.0f, 80.0f}};
// Built the same way: still at (330, 402) from 2.0 to 4.0 s and at (236, 362) from 6.0 to 8.0 s.
const float SPIDER4_TIMES[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 8.0f};
const CVec2 SPIDER4_POINTS[] = {{236.0f, 362.0f}, {262.0f, 359.0f}, {291.0f, 363.0f}, {309.0f, 378.0f},
                                {330.0f, 402.0f}, {330.0f, 402.0f}, {309.0f, 378.0f}, {291.0f, 363.0f},
                                {262.0f, 359.0f}, {236.0f, 362.0f}, {236.0f, 362.0f}};
// SetKeys gets a single count for both arrays, taken from the times, so the two must be equally
// long.
static_assert(std::size(SPIDER3_TIMES) == std::size(SPIDER3_POINTS));
static_assert(std::size(SPIDER4_TIMES) == std::size(SPIDER4_POINTS));

// A trap stands at its base while its curve is 0 and at base plus stroke while it is 1: trap 2
// slides from (534, 186) to (465, 186).
const CVec2 TRAP_BASES[TRAP_COUNT] = {{70.0f, 252.0f}, {393.0f, 401.0f}, {534.0f, 186.0f}, {502.0f, 395.0f}};
const CVec2 TRAP_STROKES[TRAP_COUNT] = {{38.0f, 37.0f}, {0.0f, -57.0f}, {-69.0f, 0.0f}, {6.0f, -46.0f}};

// True when the value passed the mark upwards between before and now.
bool Passed(float before, float now, float mark)
{
    // A step that ends exactly on the mark counts, and the next one, which starts there, does not,
    // so no crossing is reported twice.
    return now >= mark && before < mark;
}

// Moves each edge inwards by its own margin. The size has to exceed the margins, such as 10 + 10
// across a hanging spider, or max falls below min.
CRect Shrunk(const CVec2& min, const CVec2& max, float left, float top, float right, float bottom)
{
    return CRect(CVec2(min.x + left, min.y + top), CVec2(max.x - right, max.y - bottom));
}
} // namespace

const SpiderDesc SPIDERS[SPIDER_COUNT] = {
    {"loc10_spider0.dat", HANGING_TIMES, SPIDER0_POINTS, HANGING_KEYS, true},
    {"loc10_spider1.dat", HANGING_TIMES, SPIDER1_POINTS, HANGING_KEYS, true},
    {"loc10_spider0.dat", HANGING_TIMES, SPIDER2_POINTS, HANGING_KEYS, true},
    {"loc10_spider2.dat", SPIDER3_TIMES, SPIDER3_POINTS, uint32_t(std::size(SPIDER3_TIMES)), false},
    {"loc10_spider3.dat", SPIDER4_TIMES, SPIDER4_POINTS, uint32_t(std::size(SPIDER4_TIMES)), false},
};

// Linear between its corners: 0.5 at t = 3.1 on the way out and 0.5 again at 6.45 on the way back.
// It is 0 from 6.7 on, before the cycle ends at 7, so the wrap causes no jump.
float TrapCurve(float t)
{
    if (t < 3.0f)
        return 0.0f;
    if (t < 3.2f)
        return (t - 3.0f) / 0.2f;
    if (t < 6.2f)
        return 1.0f;
    if (t < 6.7f)
        return 1.0f - (t - 6.2f) / 0.5f;
    return 0.0f;
}

// Phase 4 gives 8.5 and so 1.5; phase 6.9 gives 14.3 and takes two subtractions to reach 0.3. When
// the main phase wraps, 14.5 and 0.5 are the same point of the cycle, so this group runs on
// smoothly, twice per main cycle.
float SkullPhase(float phase)
{
    float s = 2.0f * phase + 0.5f;
    while (s >= PHASE_CYCLE)
        s -= PHASE_CYCLE;
    return s;
}

uint32_t AdvancePhase(float& phase, float dt)
{
    phase += dt;
    while (phase >= PHASE_CYCLE)
        phase -= PHASE_CYCLE;
    uint32_t events = 0;
    // The earlier phase is worked back from the wrapped one. A step of 0.2 from 6.9 ends at 0.1
    // with an earlier value of -0.1, below both marks, so the wrap itself sets no event.
    if (Passed(phase - dt, phase, 3.0f))
        events |= QUARN_OFF;
    if (Passed(phase - dt, phase, 6.2f))
        events |= QUARN_ON;
    // This phase moves by 2 * dt per step, hence the doubled difference below. With dt 0.1 and
    // phase 1.3, s is 3.1 and was 2.9, so SKULL_OFF is set.
    const float s = SkullPhase(phase);
    if (Passed(s - 2.0f * dt, s, 3.0f))
        events |= SKULL_OFF;
    if (Passed(s - 2.0f * dt, s, 6.2f))
        events |= SKULL_ON;
    return events;
}

CVec2 TrapPosition(uint32_t trap, float a, float b)
{
    trap %= TRAP_COUNT;
    CVec2 stroke = TRAP_STROKES[trap];
    // Only trap 3 follows the double-speed curve. With b = 0.5 it stands at (502, 395) + (3, -23)
    // = (505, 372).
    stroke *= trap == 3 ? b : a;
    return TRAP_BASES[trap] + stroke;
}

// For example, position (65, 120), hot point (10, 10) and size (20, 20) span (55, 110) to (75,
// 130), shrunk to (57, 112) to (73, 127).
CRect PieceRect(const CVec2& position, const CVec2& hotPoint, const CVec2& size)
{
    const CVec2 min = position - hotPoint;
    return Shrunk(min, min + size, 2.0f, 2.0f, 2.0f, 3.0f);
}

CRect SpiderRect(const CVec2& position, const CVec2& hotPoint, const CVec2& size, bool hanging)
{
    // A hanging spider's position is its top-left corner, so the hot point plays no part here; a
    // crawling one is centred on its position.
    if (hanging)
        return Shrunk(position, position + size, 10.0f, 5.0f, 10.0f, 5.0f);
    const CVec2 min = position - hotPoint;
    return Shrunk(min, min + size, 5.0f, 8.0f, 5.0f, 10.0f);
}

CRect TrapRect(uint32_t trap, const CVec2& position, const CVec2& size)
{
    // The quarter turn swaps width and height and lays the sprite above and to the right of its
    // position. Size (20, 50) at (534, 186) covers x 534 to 584 and y 166 to 186 before shrinking.
    if (trap == 2)
        return Shrunk(CVec2(position.x, position.y - size.x), CVec2(position.x + size.y, position.y), 2.0f,
                      2.0f, 2.0f, 2.0f);
    return Shrunk(position, position + size, 2.0f, 2.0f, 2.0f, 2.0f);
}

void RotorSegments(const CVec2& position, float rotation, Segment out[ROTOR_ARM_COUNT])
{
    CMatrix3 m;
    m.SetRotationZ(rotation);
    for (uint32_t i = 0; i < ROTOR_ARM_COUNT; ++i)
    {
        out[i].start = position;
        // The matrix holds only the turn, so the hub's position is added afterwards.
        out[i].end = position + m.TransformDirection(ROTOR_ARMS[i]);
    }
}

void Trap0Segments(const CMatrix3& transform, const CVec2& size, Segment out[2])
{
    // The corners are given in the sprite's own unturned pixels; the transform brings in its
    // position and rotation. Both sides start at this shared point.
    const CVec2 top = transform.TransformPoint(CVec2(size.x / 2.0f, 0.0f));
    out[0].start = top;
    out[0].end = transform.TransformPoint(CVec2(0.0f, size.y));
    out[1].start = top;
    out[1].end = transform.TransformPoint(CVec2(size.x, size.y));
}

CVec2 WallPoint(const CVec2& point, const CVec2& origin, float height)
{
    // Wall y grows upwards and screen y downwards. With the origin at 0 and a height of 480, wall
    // A's first point lands at about (256.5, 275.2).
    return CVec2(origin.x + point.x, origin.y + height - point.y);
}

// Tests the edges only, not the area they enclose: the piece moves about inside wall B, so an area
// test would hit all the time.
bool HitsWall(const CRect& piece, const Wall& wall, const CVec2& origin, float height)
{
    // Written as i + 1 < count because count is unsigned: count - 1 would wrap to a huge number
    // for an empty wall.
    for (uint32_t i = 0; i + 1 < wall.count; ++i)
        if (SegmentOverlapsRect(piece, WallPoint(wall.points[i], origin, height),
                                WallPoint(wall.points[i + 1], origin, height)))
            return true;
    return false;
}

// The order of the tests changes the work done, not the answer. The walls take the most, up to 30
// + 134 edges.
bool PieceHits(const CRect& piece, const Obstacles& obstacles)
{
    for (const CRect& r : obstacles.spiders)
        if (RectsOverlap(piece, r))
            return true;
    for (const CRect& r : obstacles.traps)
        if (RectsOverlap(piece, r))
            return true;
    for (const Wall& w : obstacles.walls)
        if (HitsWall(piece, w, obstacles.origin, obstacles.height))
            return true;
    for (const Segment& s : obstacles.segments)
        if (SegmentOverlapsRect(piece, s.start, s.end))
            return true;
    return false;
}

// The one timer counts down the rest while the spider stands and the rest of the run while it
// moves. With endTime 3.0, the starting step sets it to 3.0 and returns false; the next, of 0.1 s,
// leaves 2.9 and gives pathTime 0.1.
bool SpiderClockStep(uint8_t& moving, float& timer, float dt, float endTime, bool hanging, float& pathTime)
{
    timer -= dt;
    if (moving)
    {
        // On the last step this can run past endTime by less than dt: 0.05 s left and a step of
        // 0.1 give 3.05.
        pathTime = endTime - timer;
        if (timer <= 0.0f)
        {
            moving = 0;
            // A hanging spider keeps its timer at or below 0, so the next step starts a new run at
            // once.
            if (!hanging)
                timer = CRandom::GetFloat() * SPIDER_REST;
        }
        return true;
    }
    if (timer <= 0.0f)
    {
        timer = endTime;
        moving = 1;
    }
    // pathTime is left unwritten here, so callers may use it only after a true result.
    return false;
}
} // namespace Lock09

using namespace Lock09;

namespace
{
const char* const EVENT_DIE = "%s_MiniGameDie";
const char* const EVENT_BUTTON = "%s_MiniGameButtonClick";
const char* const EVENT_QUARN = "%s_QuarnAction";
const char* const EVENT_SKULL = "%s_SkullAction";
const char* const SHEET = "loc10.dat";
const char* const PIECE_SHEET = "loc10_cursor.dat";
// The sprite's colour is also the button's state. IsButtonLit and TestCollisions compare it with
// these exact values, so any other tint would count as neither lit nor unlit.
const uint32_t LIT = 0xFFFFFFFFu;
const uint32_t UNLIT = 0x00000000u;

// Passes on the event's result: false means the scene was switched and the caller has to stop.
bool RaiseBool(const char* format, bool value)
{
    const ScriptValue arg(value);
    return RaiseMiniGameEvent(format, &arg, 1);
}
} // namespace

// Shared by all instances, so spiders can read it without a pointer to the mini-game. Start has to
// set it before it creates them.
CVec2 CVP3Lock09_MiniGame::s_Origin(0.0f, 0.0f);

// ---- CVP3Lock09_MiniGame_Spider ------------------------------------------------------------

CVP3Lock09_MiniGame_Spider::CVP3Lock09_MiniGame_Spider(const char* sheet, const SpiderDesc& path,
                                                       bool hanging)
    : m_pSprite(nullptr), m_bMoving(0), m_fTimer(CRandom::GetFloat() * SPIDER_REST),
      m_pPath(NEW linear_interpolator()), m_bHanging(hanging ? 1 : 0)
{
    m_pPath->SetKeys(path.times, path.points, path.count);
    // Without a sheet the sprite stays null, while the path and the clock still work.
    if (CFramesHolder* holder = CFramesHolder::Create(sheet))
    {
        m_pSprite = NEW CSprite(holder);
        m_pSprite->PlayAnimation("action", SPIDER_FPS, true);
        CVec2 p(0.0f, 0.0f);
        m_pPath->GetValue(p, 0.0f);
        m_pSprite->SetPosition(CVP3Lock09_MiniGame::GetOrigin() + p);
        m_pSprite->Update(0.0f);
    }
    // Hanging spiders keep the random delay and so fall out of step with one another; crawling
    // ones set off on the first update.
    if (!m_bHanging)
        m_fTimer = 0.0f;
}

CVP3Lock09_MiniGame_Spider::~CVP3Lock09_MiniGame_Spider()
{
    delete m_pSprite;
    delete m_pPath;
}

void CVP3Lock09_MiniGame_Spider::Update(float dt)
{
    float t = 0.0f;
    // The clock stands first in the condition so that it runs even without a sprite. While the
    // spider rests, the return also freezes its animation.
    if (!SpiderClockStep(m_bMoving, m_fTimer, dt, m_pPath->GetEndTime(), m_bHanging != 0, t) || !m_pSprite)
        return;
    m_pSprite->Update(dt);
    SizeToFrame(*m_pSprite);
    // The frame's size may have changed just now, so the centre is worked out again before the
    // spider is placed.
    if (!m_bHanging)
        m_pSprite->SetHotPoint(CVec2(m_pSprite->GetSize().x / 2.0f, m_pSprite->GetSize().y / 2.0f));
    // p starts as the present offset from the origin, so a lookup that leaves it alone keeps the
    // spider in place.
    CVec2 p = m_pSprite->GetPosition() - CVP3Lock09_MiniGame::GetOrigin();
    m_pPath->GetValue(p, t);
    m_pSprite->SetPosition(CVP3Lock09_MiniGame::GetOrigin() + p);
}

void CVP3Lock09_MiniGame_Spider::Render()
{
    if (m_pSprite)
        m_pSprite->Render();
}

CRect CVP3Lock09_MiniGame_Spider::GetRect() const
{
    // Without its sheet a spider is nowhere.
    if (!m_pSprite)
        return CRect();
    return SpiderRect(m_pSprite->GetPosition(), m_pSprite->GetHotPoint(), m_pSprite->GetSize(),
                      m_bHanging != 0);
}

// ---- CVP3Lock09_MiniGame -------------------------------------------------------------------

CVP3Lock09_MiniGame::CVP3Lock09_MiniGame()
    : m_pPiece(nullptr), m_bCarry(0), m_pRotor(nullptr), m_pPikes(), m_pTraps(), m_fPhase(0.0f), m_pSpiders(),
      m_pButtons(), m_Segments()
{
}

CVP3Lock09_MiniGame::~CVP3Lock09_MiniGame()
{
    Stop();
}

// Runs from both Start and Stop, also when nothing was built. Clearing the pointers makes a second
// call harmless, and Update reads a null piece or rotor as nothing to play.
void CVP3Lock09_MiniGame::DeleteObjects()
{
    delete m_pPiece;
    m_pPiece = nullptr;
    DeleteAll(m_pButtons);
    DeleteAll(m_pSpiders);
    DeleteAll(m_pPikes);
    DeleteAll(m_pTraps);
    delete m_pRotor;
    m_pRotor = nullptr;
}

void CVP3Lock09_MiniGame::Start()
{
    DeleteObjects();
    // Has to come before the sprites below, which are placed relative to it.
    s_Origin = ControlOrigin(*this);
    m_bCarry = 0;
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    if (sheet)
    {
        for (uint32_t i = 0; i < PIKE_COUNT; ++i)
        {
            // Each pike gets its own copy of the frames because the sheet is deleted further down.
            m_pPikes[i] = NEW COverlaySprite(NEW CFramesHolder(*sheet), PIKES[i]);
            m_pPikes[i]->Move(s_Origin);
        }
        m_pRotor = FrameSprite(*sheet, ROTOR_FRAME);
        // The hot point is the hub, so the sprite turns about the same point as the arms in
        // RotorSegments.
        m_pRotor->SetHotPoint(ROTOR_HOT_POINT);
        m_pRotor->SetPosition(s_Origin + ROTOR_POSITION);
    }
    if (CFramesHolder* pieceSheet = CFramesHolder::Create(PIECE_SHEET))
    {
        m_pPiece = NEW CSprite(pieceSheet);
        // The size has to be set first, since the hot point is half of it.
        SizeToFrame(*m_pPiece);
        m_pPiece->SetPosition(s_Origin + START_POINT);
        m_pPiece->SetHotPoint(CVec2(m_pPiece->GetSize().x / 2.0f, m_pPiece->GetSize().y / 2.0f));
        m_pPiece->PlayAnimation("idle", PIECE_FPS, true);
    }
    if (sheet)
    {
        for (uint32_t i = 0; i < TRAP_COUNT; ++i)
        {
            // Only the frame and the fixed turn are set here; UpdateTraps places the trap from the
            // clock.
            m_pTraps[i] = FrameSprite(*sheet, TRAP_FRAMES[i]);
            m_pTraps[i]->SetRotation(TRAP_ROTATIONS[i]);
        }
    }
    // Clears the arms and sides left by an earlier run, so they cannot be read before Update works
    // out new ones.
    for (Segment& s : m_Segments)
        s.start.SetZero(), s.end.SetZero();
    if (sheet)
        for (uint32_t i = 0; i < BUTTON_COUNT; ++i)
        {
            m_pButtons[i] = FrameSprite(*sheet, BUTTON_FRAMES[i]);
            m_pButtons[i]->SetPosition(s_Origin + BUTTON_POSITIONS[i]);
            m_pButtons[i]->SetColor(CColor(UNLIT));
        }
    delete sheet;
    // Spiders are created whether or not their sheets load, which is why Update can call them
    // without a null check.
    for (uint32_t i = 0; i < SPIDER_COUNT; ++i)
        m_pSpiders[i] = NEW CVP3Lock09_MiniGame_Spider(SPIDERS[i].sheet, SPIDERS[i], SPIDERS[i].hanging);
    CVP3MiniGame::Start();
}

void CVP3Lock09_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

// An index out of range or a missing button counts as unlit, so the game cannot be won without all
// three.
bool CVP3Lock09_MiniGame::IsButtonLit(uint32_t i) const
{
    return i < BUTTON_COUNT && m_pButtons[i] && m_pButtons[i]->GetColor().value == LIT;
}

CRect CVP3Lock09_MiniGame::GetPieceRect() const
{
    return m_pPiece ? PieceRect(m_pPiece->GetPosition(), m_pPiece->GetHotPoint(), m_pPiece->GetSize())
                    : CRect();
}

// Returns false on every path. The order matters: obstacles and piece move first, then collisions
// are tested, and only then is the win checked.
bool CVP3Lock09_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    // Without its sprites (Start found no sheets) there is nothing to play; the skip button ends it.
    if (!m_pPiece || !m_pRotor)
    {
        UpdateWinScreen(dt);
        return false;
    }
    const CVec2 cursor = MiniGameCursorPoint();
    // The piece is picked up on release, and the event is consumed so the same click is not
    // handled again. Another click does not drop it; hitting an obstacle does.
    if (!m_bCarry && CMouse::HasEvent(EVENT_LEFT_RELEASE) && m_pPiece->HitTest(cursor))
    {
        m_bCarry = 1;
        CMouse::ConsumeEvent(EVENT_LEFT_RELEASE);
    }
    // The piece stands in for the cursor while it is carried. After a hit the cursor comes back on
    // the next update.
    if (CGameCursor* gameCursor = CGameApp::GetCursor())
        gameCursor->Visible() = m_bCarry ? 0 : 1;

    m_pRotor->Update(dt);
    // At a quarter of pi per second a full turn takes 8 s. The segments are worked out after the
    // turn, so they match the arms as drawn.
    m_pRotor->SetRotation(m_pRotor->GetRotation() - dt * ROTOR_SPEED);
    RotorSegments(m_pRotor->GetPosition(), m_pRotor->GetRotation(), m_Segments);
    if (m_pTraps[0])
    {
        CMatrix3 m;
        m_pTraps[0]->GetTransform(m);
        // Fills slots 3 and 4, right behind the three rotor arms.
        Trap0Segments(m, m_pTraps[0]->GetSize(), &m_Segments[ROTOR_ARM_COUNT]);
    }

    for (CVP3Lock09_MiniGame_Spider* spider : m_pSpiders)
        spider->Update(dt);
    if (m_bCarry)
        m_pPiece->SetPosition(cursor);
    m_pPiece->Update(dt);
    if (!UpdateTraps(dt))
        return false;
    for (COverlaySprite* pike : m_pPikes)
        if (pike)
            pike->Update(dt);
    for (CSprite* button : m_pButtons)
        if (button)
            button->Update(dt);

    // A piece that is not carried is not tested, so waiting at the start cannot cost a try or
    // light a button.
    if (m_bCarry && !TestCollisions())
        return false;

    bool allLit = true;
    for (uint32_t i = 0; i < BUTTON_COUNT; ++i)
        allLit = allLit && IsButtonLit(i);
    // The buttons stay lit after the win, so IsWon keeps Win from being called again on later
    // updates.
    if (!IsWon() && allLit && !Win())
        return false;
    UpdateWinScreen(dt);
    return false;
}

bool CVP3Lock09_MiniGame::UpdateTraps(float dt)
{
    // Events go out before the traps move, the main group's ahead of the double-speed group's. The
    // first one that switches the scene ends the step, since the traps may no longer exist.
    const uint32_t events = AdvancePhase(m_fPhase, dt);
    if ((events & QUARN_OFF) && !RaiseBool(EVENT_QUARN, false))
        return false;
    if ((events & QUARN_ON) && !RaiseBool(EVENT_QUARN, true))
        return false;
    if ((events & SKULL_OFF) && !RaiseBool(EVENT_SKULL, false))
        return false;
    if ((events & SKULL_ON) && !RaiseBool(EVENT_SKULL, true))
        return false;
    // At phase 1.3 the first three traps are still in, a = 0, while trap 3 is half out: its phase
    // is 3.1 and b = 0.5.
    const float a = TrapCurve(m_fPhase);
    const float b = TrapCurve(SkullPhase(m_fPhase));
    for (uint32_t i = 0; i < TRAP_COUNT; ++i)
        if (m_pTraps[i])
        {
            m_pTraps[i]->SetPosition(s_Origin + TrapPosition(i, a, b));
            m_pTraps[i]->Update(dt);
        }
    return true;
}

void CVP3Lock09_MiniGame::GetObstacles(Obstacles& out) const
{
    for (uint32_t i = 0; i < SPIDER_COUNT; ++i)
        out.spiders[i] = m_pSpiders[i] ? m_pSpiders[i]->GetRect() : CRect();
    // Starts at 1 because trap 0 is covered by the segments, so trap i lands in slot i - 1.
    for (uint32_t i = 1; i < TRAP_COUNT; ++i)
        out.traps[i - 1] =
            m_pTraps[i] ? TrapRect(i, m_pTraps[i]->GetPosition(), m_pTraps[i]->GetSize()) : CRect();
    for (uint32_t i = 0; i < SEGMENT_COUNT; ++i)
        out.segments[i] = m_Segments[i];
    out.walls[0] = {WALL_A, WALL_A_POINTS};
    out.walls[1] = {WALL_B, WALL_B_POINTS};
    out.origin = s_Origin;
    out.height = ControlSize(*this).y;
}

// Obstacles are tested before buttons, so a step that hits one lights nothing. The hit drops the
// piece and sends it back to the start, but buttons already lit stay lit.
bool CVP3Lock09_MiniGame::TestCollisions()
{
    Obstacles obstacles;
    GetObstacles(obstacles);
    const CRect piece = GetPieceRect();
    if (PieceHits(piece, obstacles))
    {
        // The piece is reset before the event is raised, because nothing here may be touched once
        // the scene has switched.
        m_bCarry = 0;
        m_pPiece->SetPosition(s_Origin + START_POINT);
        return RaiseMiniGameEvent(EVENT_DIE);
    }
    for (CSprite* button : m_pButtons)
    {
        if (!button || button->GetColor().value != UNLIT)
            continue;
        const CRect r(button->GetPosition(), button->GetPosition() + button->GetSize());
        if (!RectsOverlap(r, piece))
            continue;
        // Lit before the event, so each button raises it once: later steps skip it by its colour.
        button->SetColor(CColor(LIT));
        if (!RaiseMiniGameEvent(EVENT_BUTTON))
            return false;
    }
    return true;
}

void CVP3Lock09_MiniGame::Render()
{
    // Returns before the viewport is changed; past this point SetControlViewport must be paired
    // with RestoreViewport.
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    for (CSprite* button : m_pButtons)
        if (button)
            button->Render();
    if (m_pPiece)
        m_pPiece->Render();
    if (m_pRotor)
        m_pRotor->Render();
    for (CSprite* trap : m_pTraps)
        if (trap)
            trap->Render();
    for (COverlaySprite* pike : m_pPikes)
        if (pike)
            pike->Render();
    for (CVP3Lock09_MiniGame_Spider* spider : m_pSpiders)
        if (spider)
            spider->Render();
    // Drawn last but still inside the control's viewport.
    RenderWinScreen();
    RestoreViewport();
}
