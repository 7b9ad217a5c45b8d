/*
 * Runs a puzzle of 16 balls, in which a click switches a ball and its neighbours until all are
 * lit. Whether a ball is lit is kept only in its sprite's effect, so rules and fades share one
 * state. Update first moves balls, carts and wheels, then steps the state: playing, carts moving,
 * clearing, and back to playing with the next pattern, or won after the fourth. Each solved level
 * raises the clock's target by one second, and the carts' tracks are read at that clock. Start
 * must have made the sprites before there is anything to play.
 */
#include "game/locations/cvp3lock27_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cframesholder.h"
#include "game/coverlaysprite.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"

#include <cmath>

namespace Lock27
{
namespace
{
// Four rows of four, top row first; bit i is ball i.
constexpr uint16_t Pattern(const char* rows)
{
    uint16_t bits = 0;
    uint32_t i = 0;
    for (const char* p = rows; *p; ++p)
    {
        // Blanks do not advance i, so the gaps between rows are only for the eye. Digits past the
        // sixteenth would be lost, as the result has 16 bits.
        if (*p != '0' && *p != '1')
            continue;
        // The first pattern, "1111 0101 0100 0101", lights balls 0 to 3, 5, 7, 9, 13 and 15, which
        // gives 0xA2AF.
        if (*p == '1')
            bits = uint16_t(bits | 1u << i);
        ++i;
    }
    return bits;
}

// With this cross-shaped switch only one in sixteen of the possible 4 x 4 patterns can be turned
// wholly lit. These four can; check a new one before adding it.
const uint16_t PATTERNS[LEVELS] = {
    Pattern("1111 0101 0100 0101"),
    Pattern("1010 0010 1000 1000"),
    Pattern("1000 1001 0011 1100"),
    Pattern("0000 0110 0100 0111"),
};
} // namespace

// The positions of balls 0, 3, 12 and 15 are the design's; the others are provisional, on the
// grid of its column and row lines (x 190, 255, 315, 375; y 105, 165, 225, 287).
const OverlaySpriteDesc BALL_RECORDS[BALLS] = {
    {19, {195.0f, 109.0f}, 1.0f, ""}, {18, {255.0f, 105.0f}, 1.0f, ""}, {17, {315.0f, 105.0f}, 1.0f, ""},
    {16, {375.0f, 110.0f}, 1.0f, ""}, {12, {190.0f, 165.0f}, 1.0f, ""}, {13, {255.0f, 165.0f}, 1.0f, ""},
    {14, {315.0f, 165.0f}, 1.0f, ""}, {15, {375.0f, 165.0f}, 1.0f, ""}, {11, {190.0f, 225.0f}, 1.0f, ""},
    {10, {255.0f, 225.0f}, 1.0f, ""}, {9, {315.0f, 225.0f}, 1.0f, ""},  {8, {375.0f, 225.0f}, 1.0f, ""},
    {4, {191.0f, 287.0f}, 1.0f, ""},  {5, {255.0f, 287.0f}, 1.0f, ""},  {6, {315.0f, 287.0f}, 1.0f, ""},
    {7, {375.0f, 284.0f}, 1.0f, ""},
};
// The places are zero because Update sets them: carts from their tracks, wheels from the carts.
const OverlaySpriteDesc CART_RECORD = {2, {0.0f, 0.0f}, 1.0f, ""};
const OverlaySpriteDesc WHEEL_RECORD = {3, {0.0f, 0.0f}, 1.0f, ""};

// Four keys to the second: the first solved level takes the clock from 0 to 1, keys 0 to 4, and
// the fourth ends it at 4.0 on the last key.
const float TRACK_TIMES[TRACK_KEYS] = {0.0f,  0.25f, 0.5f,  0.75f, 1.0f,  1.25f, 1.5f,  1.75f, 2.0f,
                                       2.25f, 2.5f,  2.75f, 3.0f,  3.25f, 3.5f,  3.75f, 4.0f};
// The keys 0, 7, 8 and 16 of the left track and 0, 8 and 16 of the right one are the design's;
// the others are provisional, on the half ellipses through them (centre y 215.5, half height
// 183.5, half widths 170 and 166).
const CVec2 TRACK_KEYS_LEFT[TRACK_KEYS] = {
    {287.0f, 32.0f},  {254.0f, 36.0f},  {222.0f, 46.0f},  {193.0f, 63.0f},  {167.0f, 86.0f},
    {146.0f, 114.0f}, {130.0f, 145.0f}, {120.0f, 175.0f}, {117.0f, 214.0f}, {120.0f, 251.0f},
    {130.0f, 286.0f}, {146.0f, 317.0f}, {167.0f, 345.0f}, {193.0f, 368.0f}, {222.0f, 385.0f},
    {254.0f, 395.0f}, {287.0f, 399.0f},
};
const CVec2 TRACK_KEYS_RIGHT[TRACK_KEYS] = {
    {320.0f, 32.0f},  {352.0f, 36.0f},  {384.0f, 46.0f},  {412.0f, 63.0f},  {437.0f, 86.0f},
    {458.0f, 114.0f}, {473.0f, 145.0f}, {483.0f, 180.0f}, {486.0f, 214.0f}, {483.0f, 251.0f},
    {473.0f, 286.0f}, {458.0f, 317.0f}, {437.0f, 345.0f}, {412.0f, 368.0f}, {384.0f, 385.0f},
    {352.0f, 395.0f}, {320.0f, 399.0f},
};

bool PatternLit(uint32_t level, uint32_t ball)
{
    const uint32_t l = level < LEVELS ? level : LEVELS - 1;
    return ball < BALLS && (PATTERNS[l] >> ball & 1u) != 0;
}

uint32_t ToggledBalls(uint32_t ball, uint32_t out[5])
{
    // Ball 5 has column 1 and row 1 and gives 1, 9, 4, 6, 5; ball 0 gives only 4, 1, 0.
    const uint32_t c = ball % SIZE, r = ball / SIZE;
    uint32_t n = 0;
    if (r > 0)
        out[n++] = ball - SIZE;
    if (r + 1 < SIZE)
        out[n++] = ball + SIZE;
    // Without the column tests ball 4, first in its row, would switch ball 3 at the end of the row
    // above.
    if (c > 0)
        out[n++] = ball - 1;
    if (c + 1 < SIZE)
        out[n++] = ball + 1;
    out[n++] = ball;
    return n;
}
} // namespace Lock27

using namespace Lock27;

namespace
{
const char* const SHEET = "loc27.dat";
const char* const EVENT_CHANGE_STATE = "%s_MiniGameChangeState";
const char* const EVENT_MOVE_BALLS = "%s_MiniGameMoveBalls";
const float TWO_PI = 6.2831853f;
} // namespace

CVP3Lock27_MiniGame::CVP3Lock27_MiniGame()
    : m_pBalls(), m_uLevel(0), m_pCarts(), m_pWheels(), m_fClock(0.0f), m_fTarget(0.0f), m_fWheelAngle(0.0f),
      m_uState(STATE_PLAYING)
{
    m_Tracks[0].SetKeys(TRACK_TIMES, TRACK_KEYS_LEFT, TRACK_KEYS);
    m_Tracks[1].SetKeys(TRACK_TIMES, TRACK_KEYS_RIGHT, TRACK_KEYS);
}

CVP3Lock27_MiniGame::~CVP3Lock27_MiniGame()
{
    DeleteObjects();
    m_Tracks[0].Clear();
    m_Tracks[1].Clear();
}

// Pointers are nulled as they go, so Stop, a new Start and the destructor can each call this in
// any order.
void CVP3Lock27_MiniGame::DeleteObjects()
{
    for (uint32_t k = 0; k < 2; ++k)
    {
        delete m_pWheels[k];
        m_pWheels[k] = nullptr;
        delete m_pCarts[k];
        m_pCarts[k] = nullptr;
    }
    for (COverlaySprite*& ball : m_pBalls)
    {
        delete ball;
        ball = nullptr;
    }
}

void CVP3Lock27_MiniGame::Start()
{
    DeleteObjects();
    // Without the sheet the balls stay null; AllSettledAnd then returns false, so no level can be
    // solved.
    if (CFramesHolder* sheet = CFramesHolder::Create(SHEET))
    {
        for (uint32_t i = 0; i < BALLS; ++i)
            m_pBalls[i] = NewOverlaySprite(sheet, BALL_RECORDS[i]);
        for (uint32_t k = 0; k < 2; ++k)
        {
            m_pCarts[k] = NewOverlaySprite(sheet, CART_RECORD);
            m_pWheels[k] = NewOverlaySprite(sheet, WHEEL_RECORD);
            // The hot point goes to the wheel's middle because Update places the wheel by the
            // cart's centre and turns it.
            m_pWheels[k]->SetHotPoint(
                CVec2(m_pWheels[k]->GetSize().x * 0.5f, m_pWheels[k]->GetSize().y * 0.5f));
        }
        // A duration of zero shows the first pattern without a fade.
        SetBalls(0.0f, 0);
        delete sheet;
    }
    m_uLevel = 0;
    m_fClock = 0.0f;
    m_fTarget = 0.0f;
    m_uState = STATE_PLAYING;
    CVP3MiniGame::Start();
}

void CVP3Lock27_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

bool CVP3Lock27_MiniGame::IsLit(uint32_t i) const
{
    return i < BALLS && m_pBalls[i] && m_pBalls[i]->GetEffect() == COverlaySprite::EFFECT_APPEAR;
}

// Missing balls count as settled here, which is why AllSettledAnd tests for them itself.
bool CVP3Lock27_MiniGame::IsSettled() const
{
    for (const COverlaySprite* ball : m_pBalls)
        if (ball && !ball->IsEffectDone())
            return false;
    return true;
}

bool CVP3Lock27_MiniGame::AllSettledAnd(bool lit) const
{
    if (!IsSettled())
        return false;
    for (uint32_t i = 0; i < BALLS; ++i)
        if (!m_pBalls[i] || IsLit(i) != lit)
            return false;
    return true;
}

void CVP3Lock27_MiniGame::SetBalls(float duration, uint32_t level)
{
    for (uint32_t i = 0; i < BALLS; ++i)
    {
        COverlaySprite* ball = m_pBalls[i];
        if (!ball)
            continue;
        const bool lit = PatternLit(level, i);
        const uint32_t effect = lit ? COverlaySprite::EFFECT_APPEAR : COverlaySprite::EFFECT_DISAPPEAR;
        // A ball already right, or on its way there, is left alone so that its fade does not start
        // again.
        if (ball->GetEffect() == effect)
            continue;
        ball->StartEffect(effect, duration, false, 0.0f);
        ball->Update(0.0f);
    }
}

void CVP3Lock27_MiniGame::Toggle(uint32_t i)
{
    COverlaySprite* ball = m_pBalls[i];
    if (!ball)
        return;
    const uint32_t effect = ball->GetEffect() == COverlaySprite::EFFECT_APPEAR
                                ? COverlaySprite::EFFECT_DISAPPEAR
                                : COverlaySprite::EFFECT_APPEAR;
    ball->StartEffect(effect, TOGGLE_TIME, false, 0.0f);
    // The balls have had their step for this frame before a click is handled; a step of zero time
    // applies the new effect before Render.
    ball->Update(0.0f);
}

// A false from RaiseMiniGameEvent or Win leaves the method at once, before any member is used
// again.
bool CVP3Lock27_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    const CVec2 origin = ControlOrigin(*this);
    for (uint32_t i = 0; i < BALLS; ++i)
        if (m_pBalls[i])
        {
            m_pBalls[i]->SetPosition(BALL_RECORDS[i].position + origin);
            m_pBalls[i]->Update(dt);
        }

    // The clock stops on the target's exact value: 0.95 plus 0.1 with target 1 gives 1. The test
    // for equality in STATE_CARTS_MOVING relies on this.
    m_fClock = std::fmin(m_fClock + dt, m_fTarget);
    for (uint32_t k = 0; k < 2; ++k)
        if (m_pCarts[k])
        {
            CVec2 p(0.0f, 0.0f);
            m_Tracks[k].GetValue(p, m_fClock);
            m_pCarts[k]->SetPosition(origin + p);
            m_pCarts[k]->Update(dt);
        }

    // The wheels make one turn a second in opposite directions, also while the carts stand still.
    m_fWheelAngle += dt * TWO_PI;
    for (uint32_t k = 0; k < 2; ++k)
        if (m_pWheels[k] && m_pCarts[k])
        {
            m_pWheels[k]->SetRotation(k == 0 ? m_fWheelAngle : -m_fWheelAngle);
            const CVec2& size = m_pCarts[k]->GetSize();
            // Carts must be placed before this, or the wheels would trail them by a frame.
            m_pWheels[k]->SetPosition(m_pCarts[k]->GetPosition() + CVec2(size.x * 0.5f, size.y * 0.5f));
            m_pWheels[k]->Update(dt);
        }

    switch (m_uState)
    {
    case STATE_PLAYING:
        if (CMouse::HasEvent(EVENT_LEFT_PRESS))
        {
            // The press is used up even if it hits no ball.
            CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
            const CVec2 point = MiniGameCursorPoint();
            for (uint32_t i = 0; i < BALLS; ++i)
            {
                if (!m_pBalls[i] || !m_pBalls[i]->HitTest(point))
                    continue;
                uint32_t toggled[5];
                const uint32_t n = ToggledBalls(i, toggled);
                for (uint32_t k = 0; k < n; ++k)
                    Toggle(toggled[k]);
                break;
            }
            if (!RaiseMiniGameEvent(EVENT_CHANGE_STATE))
                return false;
        }
        // Tested every frame, not just on a click, because the last ball must first finish its
        // fade; a click before that can still undo the solution.
        if (AllSettledAnd(true))
        {
            // From here on the level is the index of the next pattern, which STATE_CLEARING shows.
            m_uLevel += 1;
            m_fTarget += 1.0f;
            m_uState = STATE_CARTS_MOVING;
            if (!RaiseMiniGameEvent(EVENT_MOVE_BALLS))
                return false;
        }
        break;
    case STATE_CARTS_MOVING:
        if (m_fClock != m_fTarget)
            break;
        if (m_uLevel >= LEVELS)
        {
            // The state changes before Win, after which a false result forbids touching the
            // object.
            m_uState = STATE_WON;
            if (!Win())
                return false;
            break;
        }
        for (COverlaySprite* ball : m_pBalls)
            if (ball)
            {
                ball->StartEffect(COverlaySprite::EFFECT_DISAPPEAR, CLEAR_TIME, false, 0.0f);
                ball->Update(0.0f);
            }
        m_uState = STATE_CLEARING;
        break;
    case STATE_CLEARING:
        if (AllSettledAnd(false))
        {
            // All balls are dark now, so only those lit in the new pattern start an effect. Play
            // resumes at once, while they still fade in.
            SetBalls(SHOW_TIME, m_uLevel);
            m_uState = STATE_PLAYING;
        }
        break;
    case STATE_WON:
        UpdateWinScreen(dt);
        break;
    default:
        break;
    }
    return false;
}

void CVP3Lock27_MiniGame::Render()
{
    if (!BeginRender())
        return;
    for (COverlaySprite* ball : m_pBalls)
        if (ball)
            ball->Render();
    // Wheels come before carts, so that where drawing order decides, the cart covers its wheel.
    for (COverlaySprite* wheel : m_pWheels)
        if (wheel)
            wheel->Render();
    for (COverlaySprite* cart : m_pCarts)
        if (cart)
            cart->Render();
    RenderWinScreen();
}
