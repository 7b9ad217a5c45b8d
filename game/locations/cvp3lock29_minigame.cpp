/*
 * Runs a puzzle in which five keys must be turned in a fixed order. The Lock29 functions hold the
 * rules on a plain array of presses, where -1 marks a free place, and the class turns their
 * answers into sprite frames and effects. Every accepted press restarts a countdown, and Judge
 * gives its verdict only in the frame that countdown runs out. Start builds the sprites and clears
 * the presses; the other methods accept missing sprites.
 */
#include "game/locations/cvp3lock29_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cframesholder.h"
#include "game/coverlaysprite.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

namespace Lock29
{
// The index is the place in the order and the value is the key: the second press must be key 3.
// Presses 0, 3 are right so far, while 0, 1 are wrong.
const int32_t REQUIRED_ORDER[KEYS] = {0, 3, 2, 4, 1};
// The first numbers step by three, one frame each for normal, hover and turned. The last key
// starts at 19 and uses 19 to 21, just before the spinner's 22.
const OverlaySpriteDesc KEY_RECORDS[KEYS] = {
    {7, {69.0f, 354.0f}, 1.0f, ""},   {10, {101.0f, 161.0f}, 1.0f, ""}, {13, {275.0f, 38.0f}, 1.0f, ""},
    {16, {436.0f, 164.0f}, 1.0f, ""}, {19, {484.0f, 375.0f}, 1.0f, ""},
};
const OverlaySpriteDesc LAMP_RECORDS[KEYS] = {
    {2, {138.0f, 112.0f}, 1.0f, ""}, {3, {174.0f, 188.0f}, 1.0f, ""}, {4, {308.0f, 110.0f}, 1.0f, ""},
    {5, {147.0f, 207.0f}, 1.0f, ""}, {6, {166.0f, 212.0f}, 1.0f, ""},
};
const OverlaySpriteDesc SPINNER_RECORD = {22, {171.0f, 130.0f}, 1.0f, ""};

// Counting stops at the first negative entry, so presses must be filled from the front without
// gaps: {0, 3, -1, -1, -1} gives 2.
uint32_t PressCount(const int32_t presses[KEYS])
{
    uint32_t n = 0;
    while (n < KEYS && presses[n] >= 0)
        ++n;
    return n;
}

bool PressesRight(const int32_t presses[KEYS])
{
    const uint32_t n = PressCount(presses);
    for (uint32_t i = 0; i < n; ++i)
        if (presses[i] != REQUIRED_ORDER[i])
            return false;
    return true;
}

// Duplicates are not checked here; Press avoids them by accepting only keys that are not turned
// yet.
bool RecordPress(int32_t presses[KEYS], int32_t key)
{
    const uint32_t n = PressCount(presses);
    if (n >= KEYS)
        return false;
    presses[n] = key;
    return true;
}

Verdict Judge(const int32_t presses[KEYS], float& checkTime, float dt)
{
    // A timer at or below 0 means nothing is due. After a verdict it stays there, so the same
    // presses are judged once. With dt 0.2 a timer of 0.5 goes 0.3, 0.1, -0.1 and judges in the
    // third frame.
    if (!(checkTime > 0.0f))
        return JUDGE_NONE;
    checkTime -= dt;
    if (checkTime > 0.0f)
        return JUDGE_NONE;
    // Tested before the count, so five keys in a wrong order reset instead of winning.
    if (!PressesRight(presses))
        return JUDGE_RESET;
    return PressCount(presses) == KEYS ? JUDGE_WIN : JUDGE_NONE;
}

float AdvancePhase(float phase, float dt)
{
    phase += dt;
    // A loop rather than one subtraction, so a long frame still lands in range: 0.9 plus 2.3 gives
    // 3.2, then 0.2.
    while (phase >= 1.0f)
        phase -= 1.0f;
    return phase;
}

uint32_t SpinnerFrame(float phase)
{
    const uint32_t f = uint32_t(phase * float(SPINNER_FRAMES));
    // Phase 0.5 gives frame 10. The clamp covers a product that reaches SPINNER_FRAMES.
    return f < SPINNER_FRAMES ? f : SPINNER_FRAMES - 1;
}
} // namespace Lock29

using namespace Lock29;

namespace
{
const char* const SHEET = "loc29.dat";
const char* const EVENT_KEY_ROTATE = "%s_MiniGameKeyRotate";
const float LAMP_TIME = 0.25f;
const float BLINK_TIME = 0.1f;
} // namespace

CVP3Lock29_MiniGame::CVP3Lock29_MiniGame()
    : m_pKeys(), m_pLamps(), m_pSpinner(nullptr), m_fSpinnerPhase(0.0f), m_Presses{-1, -1, -1, -1, -1},
      m_fCheckTime(0.0f)
{
}

CVP3Lock29_MiniGame::~CVP3Lock29_MiniGame()
{
    DeleteObjects();
}

// Pointers are cleared after deletion, so Start, Stop and the destructor can each call this
// whatever ran before.
void CVP3Lock29_MiniGame::DeleteObjects()
{
    delete m_pSpinner;
    m_pSpinner = nullptr;
    for (COverlaySprite*& lamp : m_pLamps)
    {
        delete lamp;
        lamp = nullptr;
    }
    for (COverlaySprite*& key : m_pKeys)
    {
        delete key;
        key = nullptr;
    }
}

void CVP3Lock29_MiniGame::Start()
{
    DeleteObjects();
    // Without the sheet every sprite stays null and no key can be pressed, but the game still
    // starts and can be skipped.
    if (CFramesHolder* sheet = CFramesHolder::Create(SHEET))
    {
        for (uint32_t i = 0; i < KEYS; ++i)
            m_pKeys[i] = NewOverlaySprite(sheet, KEY_RECORDS[i]);
        for (uint32_t i = 0; i < KEYS; ++i)
            m_pLamps[i] = NewOverlaySprite(sheet, LAMP_RECORDS[i]);
        m_pSpinner = NewOverlaySprite(sheet, SPINNER_RECORD);
        m_pSpinner->SetScale(CVec2(2.0f, 2.0f));
        delete sheet;
    }
    for (int32_t& p : m_Presses)
        p = -1;
    m_fCheckTime = 0.0f;
    m_fSpinnerPhase = 0.0f;
    CVP3MiniGame::Start();
}

void CVP3Lock29_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

bool CVP3Lock29_MiniGame::Press(const CVec2& point, bool& turned)
{
    turned = false;
    for (uint32_t i = 0; i < KEYS; ++i)
    {
        COverlaySprite* key = m_pKeys[i];
        // A turned key is passed over, so a key is recorded at most once between resets. Five keys
        // therefore never overflow the five places, and the result of RecordPress can be ignored.
        if (!key || key->GetFrameIndex() >= KEY_TURNED || !key->HitTest(point))
            continue;
        key->SetFrame(KEY_TURNED);
        RecordPress(m_Presses, int32_t(i));
        // Judges the whole sequence, not just this key: after 0, 1 the press of key 2 is wrong
        // too, although 2 belongs in third place.
        const bool right = PressesRight(m_Presses);
        if (COverlaySprite* lamp = m_pLamps[i])
        {
            if (right)
                lamp->StartEffect(COverlaySprite::EFFECT_DISAPPEAR, LAMP_TIME, false, 0.0f);
            else
                lamp->StartEffect(COverlaySprite::EFFECT_PULSE, BLINK_TIME, true, 0.0f);
        }
        // Each press grants the full time again, so quick presses put off the verdict until the
        // player pauses.
        m_fCheckTime = CHECK_TIME;
        turned = true;
        const ScriptValue value(right);
        return RaiseMiniGameEvent(EVENT_KEY_ROTATE, &value, 1);
    }
    return true;
}

// Returns false on every path. Positions are set first, with zero-time updates, so that the hover
// and press tests below work on this frame's places.
bool CVP3Lock29_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    const CVec2 origin = ControlOrigin(*this);
    for (uint32_t i = 0; i < KEYS; ++i)
    {
        if (m_pKeys[i])
        {
            m_pKeys[i]->SetPosition(KEY_RECORDS[i].position + origin);
            m_pKeys[i]->Update(0.0f);
        }
        if (m_pLamps[i])
        {
            m_pLamps[i]->SetPosition(LAMP_RECORDS[i].position + origin);
            m_pLamps[i]->Update(0.0f);
        }
    }

    const CVec2 point = MiniGameCursorPoint();
    for (COverlaySprite* key : m_pKeys)
        if (key && key->GetFrameIndex() < KEY_TURNED)
            key->SetFrame(key->HitTest(point) ? KEY_HOVER : KEY_NORMAL);

    if (CMouse::HasEvent(EVENT_LEFT_PRESS))
    {
        bool turned = false;
        if (!Press(point, turned))
            return false;
        // A click that turned no key stays unconsumed for whoever reads the mouse next.
        if (turned)
            CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
    }

    switch (Judge(m_Presses, m_fCheckTime, dt))
    {
    case JUDGE_RESET:
        // Presses and key frames must be reset together, because Press decides from the frame
        // whether a key may be recorded.
        for (int32_t& p : m_Presses)
            p = -1;
        for (uint32_t i = 0; i < KEYS; ++i)
        {
            if (m_pKeys[i])
                m_pKeys[i]->SetFrame(KEY_NORMAL);
            // Replaces the blink of wrong lamps; a lamp that is already appearing is not started
            // over.
            if (m_pLamps[i] && m_pLamps[i]->GetEffect() != COverlaySprite::EFFECT_APPEAR)
                m_pLamps[i]->StartEffect(COverlaySprite::EFFECT_APPEAR, LAMP_TIME, false, 0.0f);
        }
        break;
    case JUDGE_WIN:
        if (!Win())
            return false;
        break;
    default:
        break;
    }

    for (uint32_t i = 0; i < KEYS; ++i)
    {
        if (m_pKeys[i])
            m_pKeys[i]->Update(dt);
        if (m_pLamps[i])
            m_pLamps[i]->Update(dt);
    }

    m_fSpinnerPhase = AdvancePhase(m_fSpinnerPhase, dt);
    if (m_pSpinner)
    {
        m_pSpinner->SetPosition(SPINNER_RECORD.position + origin);
        m_pSpinner->SetFrame(SpinnerFrame(m_fSpinnerPhase));
        m_pSpinner->Update(dt);
    }
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock29_MiniGame::Render()
{
    // The drawing order sets what covers what: spinner, lamps, keys, then the win screen on top.
    if (!BeginRender())
        return;
    if (m_pSpinner)
        m_pSpinner->Render();
    for (COverlaySprite* lamp : m_pLamps)
        if (lamp)
            lamp->Render();
    for (COverlaySprite* key : m_pKeys)
        if (key)
            key->Render();
    RenderWinScreen();
}
