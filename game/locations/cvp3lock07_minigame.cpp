/*
 * Runs a game of hitting rats with a swatter that follows the mouse. Start builds the rats, gauge
 * and swatter; each Update then moves the cursor, the rats and the swatter in that order and
 * checks for the win, while Render and RenderHud draw the result. Progress is m_fRemaining, which
 * starts at 1 and falls with each hit; it drives the gauge, the win and whether more rats may come
 * out. An event can switch the scene, so a false result is passed up at once and nothing more is
 * touched.
 */
#include "game/locations/cvp3lock07_minigame.h"

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"

#include <cstdio>

namespace Lock07
{
// The hole number indexes both this table and HIT_POINTS and also names the rat's sheet, so the
// orders must stay the same. Hole 0 has its sprite at (26, 274) and its hit point 63 right of and
// 65 below that.
const CVec2 SPRITE_POSITIONS[HOLE_COUNT] = {
    {26.0f, 274.0f}, {259.0f, 225.0f}, {532.0f, 303.0f}, {542.0f, 132.0f},
    {354.0f, 54.0f}, {172.0f, 82.0f},  {42.0f, 112.0f},  {222.0f, 1.0f},
};
const CVec2 HIT_POINTS[HOLE_COUNT] = {
    {89.0f, 339.0f},  {301.0f, 289.0f}, {566.0f, 366.0f}, {566.0f, 196.0f},
    {382.0f, 116.0f}, {218.0f, 145.0f}, {95.0f, 173.0f},  {253.0f, 57.0f},
};

bool MayAppear(bool won, uint32_t outOrShocked, float remaining)
{
    // Each busy rat is counted as one hit still to come, 1/20 being SHOCK_STEP. With 0.15
    // remaining and two busy, 0.05 is left and another may come; with 0.05 remaining and two busy
    // the result is negative and none may.
    return !won && outOrShocked <= MAX_OUT && remaining - float(outOrShocked) / 20.0f > 0.0f;
}

float Nearness(float distanceSq)
{
    // Working on the squared distance avoids a square root, so the value grows quadratically: 15
    // pixels give 225 * 0.0016 = 0.36. The cap at 625 gives 1.
    return (distanceSq < REACH_SQ ? distanceSq : REACH_SQ) * REACH_SCALE;
}

int NearestRat(const CVec2& origin, const bool out[HOLE_COUNT], const CVec2& point, float& distanceSq)
{
    int best = -1;
    // This start value is larger than any distance on the screen, so the first rat that is out
    // replaces it. If none is, Nearness caps it to 1.
    distanceSq = 3.0e38f;
    for (uint32_t i = 0; i < HOLE_COUNT; ++i)
    {
        if (!out[i])
            continue;
        const CVec2 d = origin + HIT_POINTS[i] - point;
        const float dd = d.LengthSq();
        if (dd < distanceSq)
        {
            distanceSq = dd;
            best = int(i);
        }
    }
    return best;
}

uint32_t MarkerColor(float nearness)
{
    CColor c;
    // The two colours differ only in the green byte, so that byte alone changes with nearness.
    c.Lerp(CColor(0xFFFF0000u), CColor(0xFFFFFF00u), nearness);
    return c.value;
}

float GaugeFraction(float remaining)
{
    // Full remaining gives 0.02, half gives 0.5 and none gives 0.98, so the fill never quite
    // reaches either end. FlashFraction ends a little lower, at 0.95.
    return (1.0f - remaining) * 0.96f + 0.02f;
}

float FlashFraction(float remaining)
{
    return (1.0f - remaining) * 0.93f + 0.02f;
}

uint32_t FlashColor(float timer)
{
    return FlashGrey(timer, FLASH_TIME);
}
} // namespace Lock07

using namespace Lock07;

namespace
{
const char* const EVENT_RAT_ACTION = "%s_MiniGameRatAction";
const char* const EVENT_RAT_SHOCK = "%s_MiniGameRatShock";
const char* const EVENT_SWING = "%s_MiniGameMuhoboikaAction";
const char* const SWATTER_SHEET = "loc08_muhoboika.dat";
const char* const GAUGE_SHEET = "loc08.dat";
const uint32_t GAUGE_FRAME = 2;
const uint32_t SWATTER_FRAME = 0;
const uint32_t MARKER_FRAME = 6;

// A sprite on its own new sheet showing the frame, or null without the sheet.
CSprite* NewSprite(const char* sheet, uint32_t frame)
{
    CFramesHolder* holder = CFramesHolder::Create(sheet);
    // Rats, swatter and marker keep the null and skip their calls on it, so a missing sheet costs
    // only that sprite.
    if (!holder)
        return nullptr;
    CSprite* sprite = NEW CSprite(holder);
    sprite->SetFrame(frame);
    return sprite;
}
} // namespace

CVec2 CVP3Lock07_MiniGame::s_Origin(0.0f, 0.0f);

// ---- CRat ----------------------------------------------------------------------------------

CRat::CRat(uint32_t hole) : m_uState(STATE_HIDDEN), m_fTimer(0.0f), m_pSprite(nullptr), m_uHole(hole)
{
    // The random part staggers the rats' first appearances; a draw of 0.5 gives 3 seconds.
    m_fTimer = 1.0f + 4.0f * CRandom::GetFloat();
    char name[32];
    // The longest possible hole number has ten digits, which makes 23 characters and still fits.
    snprintf(name, sizeof name, "loc08_rat%u.dat", hole);
    m_pSprite = NewSprite(name, 0);
    if (m_pSprite)
        m_pSprite->SetPosition(CVP3Lock07_MiniGame::GetOrigin() + SPRITE_POSITIONS[hole % HOLE_COUNT]);
}

CRat::~CRat()
{
    delete m_pSprite;
}

bool CRat::Update(float dt, bool mayAppear)
{
    // A rat without its sheet never comes out.
    if (!m_pSprite)
        return true;
    // The idle and the shock animation both end here. Handling the end before the timer check
    // gives the rat a fresh pause of at least 5 seconds, so it cannot come out again in the same
    // frame.
    const bool ended = m_pSprite->Update(dt) != 0;
    SizeToFrame(*m_pSprite);
    if (ended)
    {
        m_uState = STATE_HIDDEN;
        m_fTimer = 5.0f + 4.0f * CRandom::GetFloat();
    }
    m_fTimer -= dt;
    if (m_uState == STATE_HIDDEN && m_fTimer <= 0.0f)
    {
        if (!mayAppear)
        {
            // A refused rat asks again after half a second instead of in every frame.
            m_fTimer = 0.5f;
            return true;
        }
        m_pSprite->PlayAnimation("idle", IDLE_FPS, false);
        // The state is set before the event is raised, because the event may switch the scene.
        m_uState = STATE_OUT;
        return RaiseMiniGameEvent(EVENT_RAT_ACTION);
    }
    return true;
}

bool CRat::Shock()
{
    // True is also returned when nothing was shocked, so the caller has to look at the state
    // afterwards.
    if (m_uState != STATE_OUT || !m_pSprite)
        return true;
    // This replaces the idle animation, so the rat now stays for the length of the shock instead.
    m_pSprite->PlayAnimation("shock", SHOCK_FPS, false);
    m_uState = STATE_SHOCKED;
    return RaiseMiniGameEvent(EVENT_RAT_SHOCK);
}

void CRat::Render()
{
    if (m_pSprite && m_uState != STATE_HIDDEN)
        m_pSprite->Render();
}

// ---- CFlySwatter ---------------------------------------------------------------------------

CFlySwatter::CFlySwatter()
    : m_pSwatter(NewSprite(SWATTER_SHEET, SWATTER_FRAME)), m_pMarker(NewSprite(SWATTER_SHEET, MARKER_FRAME))
{
    if (m_pSwatter)
    {
        SizeToFrame(*m_pSwatter);
        m_pSwatter->SetHotPoint(CVec2(26.0f, 52.0f));
    }
    if (m_pMarker)
    {
        SizeToFrame(*m_pMarker);
        m_pMarker->SetHotPoint(CVec2(20.0f, 13.0f));
    }
}

CFlySwatter::~CFlySwatter()
{
    delete m_pSwatter;
    delete m_pMarker;
}

// Both sprites get the same point; their different hot points line them up around it.
void CFlySwatter::SetPosition(const CVec2& point)
{
    if (m_pSwatter)
        m_pSwatter->SetPosition(point);
    if (m_pMarker)
        m_pMarker->SetPosition(point);
}

void CFlySwatter::SetMarkerColor(uint32_t color)
{
    if (m_pMarker)
        m_pMarker->SetColor(CColor(color));
}

void CFlySwatter::Update(float dt)
{
    if (m_pSwatter)
        m_pSwatter->Update(dt);
    if (m_pMarker)
        m_pMarker->Update(dt);
}

bool CFlySwatter::Action()
{
    if (m_pSwatter)
        m_pSwatter->PlayAnimation("action", SWING_FPS, false);
    // The event is raised even when the swatter has no sprite.
    return RaiseMiniGameEvent(EVENT_SWING);
}

void CFlySwatter::Render()
{
    if (m_pMarker)
        m_pMarker->Render();
    if (m_pSwatter)
        m_pSwatter->Render();
}

// ---- CVP3Lock07_MiniGame -------------------------------------------------------------------

CVP3Lock07_MiniGame::CVP3Lock07_MiniGame()
    : m_pRats(), m_pSwatter(nullptr), m_pGauge(nullptr), m_fFlashTimer(0.0f), m_fRemaining(1.0f)
{
}

CVP3Lock07_MiniGame::~CVP3Lock07_MiniGame()
{
    DeleteObjects();
}

void CVP3Lock07_MiniGame::DeleteObjects()
{
    // Start, Stop and the destructor all come here, so the pointers are cleared to make a repeated
    // call harmless.
    delete m_pSwatter;
    delete m_pGauge;
    m_pSwatter = nullptr;
    m_pGauge = nullptr;
    for (CRat*& rat : m_pRats)
    {
        delete rat;
        rat = nullptr;
    }
}

void CVP3Lock07_MiniGame::Start()
{
    DeleteObjects();
    m_fRemaining = 1.0f;
    // The origin must be set before the rats are made, since their constructor reads it to place
    // the sprite.
    SetOrigin(ControlOrigin(*this));
    for (uint32_t i = 0; i < HOLE_COUNT; ++i)
        m_pRats[i] = NEW CRat(i);
    m_pGauge = NewSprite(GAUGE_SHEET, GAUGE_FRAME);
    if (m_pGauge)
    {
        m_pGauge->SetPosition(CVec2(587.0f, 98.0f));
        m_pGauge->SetSize(CVec2(238.0f, 38.0f));
    }
    m_pSwatter = NEW CFlySwatter();
    m_fFlashTimer = 0.0f;
    CVP3MiniGame::Start();
}

void CVP3Lock07_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

bool CVP3Lock07_MiniGame::Update(float dt)
{
    // Skipping deletes the rats, gauge and swatter, so the frame ends here. Every path of this
    // method returns false, so the result does not tell the cases apart.
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    UpdateCursor();
    // The busy rats are counted before any of them moves, so all rats get the same answer whatever
    // their order.
    uint32_t busy = 0;
    for (const CRat* rat : m_pRats)
        if (rat && rat->GetState() != CRat::STATE_HIDDEN)
            ++busy;
    const bool mayAppear = MayAppear(IsWon(), busy, m_fRemaining);
    for (CRat* rat : m_pRats)
        if (rat && !rat->Update(dt, mayAppear))
            return false;
    if (!UpdateSwatter(dt))
        return false;
    if (m_pGauge)
        m_pGauge->Update(dt);
    m_fFlashTimer -= dt;
    // Win is called only while the game is not yet won; when it returns false the win screen is
    // left alone.
    if (!IsWon() && m_fRemaining <= 0.0f && !Win())
        return false;
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock07_MiniGame::UpdateCursor()
{
    const CVec2 point = MiniGameCursorPoint();
    if (CGameCursor* cursor = CGameApp::GetCursor())
    {
        // The hit tests take fractions of the screen, not pixels.
        const CVec2 f(point.x / MINI_GAME_SCREEN.x, point.y / MINI_GAME_SCREEN.y);
        const bool overSkip = GetSkipButton() && GetSkipButton()->HitTest(f);
        // The conditional applies to the whole chain of ors: the normal cursor is hidden only
        // while the game is on, the mouse is over the control and not over the skip button.
        cursor->Visible() = IsWon() || !HitTest(f) || overSkip ? 1 : 0;
    }
    if (m_pSwatter)
        m_pSwatter->SetPosition(point);
}

bool CVP3Lock07_MiniGame::UpdateSwatter(float dt)
{
    if (!m_pSwatter)
        return true;
    m_pSwatter->Update(dt);
    bool out[HOLE_COUNT];
    // A shocked rat does not count as out, so it neither colours the marker nor can be hit twice.
    for (uint32_t i = 0; i < HOLE_COUNT; ++i)
        out[i] = m_pRats[i] && m_pRats[i]->GetState() == CRat::STATE_OUT;
    float distanceSq = 0.0f;
    const int nearest = NearestRat(s_Origin, out, MiniGameCursorPoint(), distanceSq);
    const float t = Nearness(distanceSq);
    m_pSwatter->SetMarkerColor(MarkerColor(t));
    if (!CMouse::HasEvent(EVENT_LEFT_PRESS))
        return true;
    if (!m_pSwatter->Action())
        return false;
    // Without a rat that is out, nearest is -1 and must not reach the array below. The swing has
    // been played and its event raised by then, so a miss still shows.
    if (t >= SHOCK_T || nearest < 0)
        return true;
    CRat* rat = m_pRats[nearest];
    if (!rat->Shock())
        return false;
    // Only a real change to shocked counts as progress.
    if (rat->GetState() == CRat::STATE_SHOCKED)
    {
        m_fRemaining -= SHOCK_STEP;
        m_fFlashTimer = FLASH_TIME;
        // The press is consumed only on a hit; after a miss it stays available to later code.
        CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
    }
    return true;
}

void CVP3Lock07_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    for (CRat* rat : m_pRats)
        if (rat)
            rat->Render();
    CRenderQueue::RenderObjects();
    // After the win the normal cursor is visible again, so the swatter is no longer drawn.
    if (!IsWon() && m_pSwatter)
        m_pSwatter->Render();
    RenderWinScreen();
    RestoreViewport();
}

void CVP3Lock07_MiniGame::RenderHud()
{
    RenderClock();
    // Fill and flash both follow m_fRemaining, so a hit moves them together; at 0.5 they stand at
    // 0.5 and 0.485.
    RenderGauge(m_pGauge, GaugeFraction(m_fRemaining), m_fFlashTimer, FlashFraction(m_fRemaining),
                FlashColor(m_fFlashTimer));
}
