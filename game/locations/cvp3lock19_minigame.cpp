/*
 * Runs a bull ride as a cycle of three states: a click starts the ride, three missed prompts lead
 * to a throw, and a curtain leads back to the start. Two clocks drive a ride: the timer runs down
 * to the win, while the prompt time falls through fixed marks that light a button, time it out,
 * put it out and ask for the next. Update moves the actors and handles their animation events,
 * then takes a click, then steps the prompt, curtain and timer. An event may switch the scene, so
 * false is passed straight up.
 */
#include "game/locations/cvp3lock19_minigame.h"

#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/graphics/renderitem.h"
#include "game/cactor.h"
#include "game/locations/directionallights.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"

#include <cstdio>
#include <cstring>

namespace Lock19
{
const LocationCamera CAMERA = {CVec3(-0.510708f, 2.33131f, -10.6427f), CVec3(-0.146837f, 1.26659f, -5.51286f),
                               0.5754874f, 1.0f, 10.0f};
// Start, Update and UpdateButtons pick these records by index, so their order is fixed. Each glow
// sits 5 or 6 units left of and above its button.
const OverlaySpriteDesc SPRITES[5] = {
    {3, CVec2(38.0f, 363.0f), 0.0f, ""},   {5, CVec2(484.0f, 365.0f), 0.0f, ""},
    {2, CVec2(-1.0f, -1.0f), 0.0f, ""},    {27, CVec2(32.0f, 358.0f), 0.0f, ""},
    {28, CVec2(479.0f, 360.0f), 0.0f, ""},
};
const OverlaySpriteDesc TIMER_SPRITE = {7, CVec2(536.0f, 14.0f), 0.0f, ""};
const OverlaySpriteDesc BANNER_SPRITE = {22, CVec2(0.0f, 0.0f), 0.0f, ""};

// The half-open range lets just one step claim a mark: with dt 0.25 and x 0, the step from 0.25 to
// 0 counts and the one from 0 to -0.25 does not.
bool Crossed(float t, float dt, float x)
{
    return t <= x && x < t + dt;
}

PromptStep StepPrompt(float t, float dt)
{
    if (Crossed(t, dt, 0.0f))
        return STEP_LIGHT;
    if (Crossed(t, dt, PROMPT_OUT))
        return STEP_TIMEOUT;
    if (Crossed(t, dt, PROMPT_END))
        return STEP_END;
    // Unlike the marks above this is no crossing: it holds on each step from here down, so a draw
    // refused after a miss is asked for again until it succeeds.
    if (t <= PROMPT_NEXT)
        return STEP_NEXT;
    return STEP_NONE;
}

// The lower bound is excluded because a step ending exactly at PROMPT_OUT is already a time-out.
// PROMPT_HIT lies below it, so a hit closes the window too.
bool InPressWindow(bool promptGood, float promptTime)
{
    return promptGood && PROMPT_OUT < promptTime && promptTime <= 0.0f;
}

// The last step adds just the remainder, so the angle never overshoots. With dt 0.1 a step is
// about 0.314, and a turn of 0.419 is done as 0.314 and then 0.105.
void Turn(float& angle, float& left, float dt)
{
    const float step = MATH_PI * dt;
    if (step < left)
    {
        angle += step;
        left -= step;
    }
    else
    {
        angle += left;
        left = 0.0f;
    }
}

// The factor runs from 0.8 to 1.2, which gives turns from 19.2 to 28.8 degrees; a random value of
// 0.5 gives 24.
float KickTurn(float random)
{
    return (random * 0.4f + 0.8f) * KICK_TURN;
}

// The rotation stands between the two translations. Changing that order would change the point
// about which the pair turns.
void RideTransform(CMatrix4& out, float angle)
{
    CMatrix4 a, r, b;
    a.SetIdentity();
    a.m[12] = -0.7f;
    r.SetRotationY(angle + MATH_PI);
    b.SetIdentity();
    b.m[12] = -0.157675f;
    b.m[13] = 0.150071f;
    b.m[14] = -4.80124f;
    a.Multiply(out, r);
    out.Multiply(out, b);
}

// The level moves in a straight line and is held within 0 and 1, so a full fade takes a quarter of
// a second. A button at half alpha or less drops its glow to 0 at once, without a fade.
float Glow(float level, float buttonAlpha, bool hovered, float dt)
{
    if (buttonAlpha <= 0.5f)
        return 0.0f;
    if (hovered)
        return level + GLOW_RATE * dt < 1.0f ? level + GLOW_RATE * dt : 1.0f;
    return level - GLOW_RATE * dt > 0.0f ? level - GLOW_RATE * dt : 0.0f;
}

// Each frame lasts two seconds. At 27 seconds h is 13.5, so frames 13 and 14 show at half alpha
// each. At 29 only frame 14 shows, at half alpha, since no frame 15 is used, and at the full 30
// nothing shows yet.
Hourglass HourglassAt(float seconds)
{
    const float h = seconds / 2.0f;
    const uint32_t n = uint32_t(TruncToInt(h));
    return Hourglass{n < 15 ? (n < 14 ? 2u : 1u) : 0u, n, h - float(n)};
}

// At 29.6 this gives 30, and at 0.4 it gives 0, so the display can read 0 shortly before the ride
// is won.
uint32_t ShownSeconds(float seconds)
{
    return uint32_t(RoundToInt(seconds));
}
} // namespace Lock19

using namespace Lock19;

namespace
{
const char* const SHEET = "loc20.dat";
const char* const FONT = "beeskneesitcpee_48";

const char* const EVENT_START = "%s_MiniGameStart";
const char* const EVENT_PRESS = "%s_MiniGamePressButton";
const char* const EVENT_TIMEOUT = "%s_MiniGameTimeOut";
const char* const EVENT_BULL_ACTION = "%s_MiniGameBullAction";
const char* const EVENT_FINAL_KICK = "%s_MiniGameBullFinalKick";

const char* const RIDER_IDLE = "varko_cowboy_loc20_idle.mea";
const char* const RIDER_JUMP = "varko_cowboy_loc20_jump.mea";
const char* const RIDER_ON_GROUND = "varko_cowboy_loc20_on_ground.mea";
const char* const RIDER_DROPDOWN = "varko_cowboy_loc20_dropdown.mea";
const char* const BULL_IDLE = "bull_loc20_idle.mea";
const char* const BULL_KICK = "bull_loc20_kick.mea";
const char* const BULL_BUTTING = "bull_loc20_idle_bodaet.mea";
const char* const BULL_FINAL_KICK = "bull_loc20_finalkick.mea";
const char* const BOARD_COMEIN = "loc20_clapperboard_comein.mea";
const char* const BOARD_ACTION = "loc20_clapperboard_action.mea";
const char* const BOARD_IDLE = "loc20_clapperboard_idle.mea";

const CVec2 TIMER_TEXT_OFFSET(0.0f, 15.0f);
const uint32_t TEXT_CENTRED = 2;
} // namespace

// ---- Timer ---------------------------------------------------------------------------------

CVP3Lock19_MiniGame_Timer::CVP3Lock19_MiniGame_Timer() : m_pSprites(), m_pText(nullptr), m_fSecondsLeft(0.0f)
{
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    for (COverlaySprite*& sprite : m_pSprites)
        sprite = NewOverlaySprite(sheet, TIMER_SPRITE);
    delete sheet;
    m_pText = NEW CTextRenderer(CFontsManager::GetFont(FONT));
    m_pText->SetAlignment(TEXT_CENTRED);
    // The text box takes the size of the hourglass sprite, or no size when that sprite is missing.
    // Text is placed in fractions of MINI_GAME_SCREEN, hence the divisions; the sprites use screen
    // units directly.
    const CVec2 size = m_pSprites[0] ? m_pSprites[0]->GetSize() : CVec2(0.0f, 0.0f);
    m_pText->SetPosition(
        CVec2(TIMER_SPRITE.position.x / MINI_GAME_SCREEN.x, TIMER_SPRITE.position.y / MINI_GAME_SCREEN.y));
    m_pText->SetSize(CVec2(size.x / MINI_GAME_SCREEN.x, size.y / MINI_GAME_SCREEN.y));
}

CVP3Lock19_MiniGame_Timer::~CVP3Lock19_MiniGame_Timer()
{
    delete m_pText;
    for (COverlaySprite* sprite : m_pSprites)
        delete sprite;
}

void CVP3Lock19_MiniGame_Timer::Reset()
{
    m_fSecondsLeft = RIDE_TIME;
    // A step of zero time brings the sprites and the digits in line with the new count at once.
    Update(0.0f);
}

void CVP3Lock19_MiniGame_Timer::SetPosition(const CVec2& point)
{
    for (COverlaySprite* sprite : m_pSprites)
        PlaceOverlay(sprite, point);
    const CVec2 p = point + TIMER_TEXT_OFFSET;
    m_pText->SetPosition(CVec2(p.x / MINI_GAME_SCREEN.x, p.y / MINI_GAME_SCREEN.y));
}

void CVP3Lock19_MiniGame_Timer::Update(float dt)
{
    m_fSecondsLeft -= dt;
    // The count stops at zero because HourglassAt and ShownSeconds convert it to unsigned numbers.
    if (m_fSecondsLeft < 0.0f)
        m_fSecondsLeft = 0.0f;
    // Both sprites are hidden first, so one that HourglassAt leaves out stays hidden instead of
    // keeping its last alpha.
    SetOverlayAlpha(m_pSprites[0], 0.0f);
    SetOverlayAlpha(m_pSprites[1], 0.0f);
    const Hourglass g = HourglassAt(m_fSecondsLeft);
    if (g.shown > 0)
    {
        SetOverlayFrame(m_pSprites[0], g.frame);
        SetOverlayAlpha(m_pSprites[0], 1.0f - g.fade);
    }
    if (g.shown > 1)
    {
        SetOverlayFrame(m_pSprites[1], g.frame + 1);
        SetOverlayAlpha(m_pSprites[1], g.fade);
    }
    for (COverlaySprite* sprite : m_pSprites)
        UpdateOverlay(sprite, dt);
    char digits[4];
    // The count never exceeds RIDE_TIME, so two digits and the terminator fit in the four places
    // here and in the wide text below.
    snprintf(digits, sizeof digits, "%u", ShownSeconds(m_fSecondsLeft));
    WCHAR text[4];
    Utf8ToUtf16(text, 4, digits);
    m_pText->SetText(text);
}

void CVP3Lock19_MiniGame_Timer::Render()
{
    for (COverlaySprite* sprite : m_pSprites)
        RenderOverlay(sprite);
    // Laid out again only after a change of text or place.
    m_pText->Update();
    m_pText->Render();
}

// ---- Banner --------------------------------------------------------------------------------

CVP3Lock19_MiniGame_Banner::CVP3Lock19_MiniGame_Banner() : m_pSprite(nullptr), m_fTime(0.0f), m_uLastPraise(0)
{
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    m_pSprite = NewOverlaySprite(sheet, BANNER_SPRITE);
    delete sheet;
}

CVP3Lock19_MiniGame_Banner::~CVP3Lock19_MiniGame_Banner()
{
    delete m_pSprite;
}

// The negative time keeps Update from starting a second fade, as it looks for a fall from above
// zero.
void CVP3Lock19_MiniGame_Banner::Hide()
{
    StartOverlayEffect(m_pSprite, COverlaySprite::EFFECT_DISAPPEAR, 0.0f);
    m_fTime = -1.0f;
}

// Frames below PRAISE_COUNT are praises and the frame at PRAISE_COUNT is the miss notice. A new
// call replaces whatever the banner was showing and starts its time again.
void CVP3Lock19_MiniGame_Banner::Show(uint32_t kind)
{
    if (kind == KIND_PRAISE)
    {
        uint32_t frame = CRandom::GetInt(PRAISE_COUNT);
        // Draws again until the frame differs from the last praise. As m_uLastPraise starts at 0,
        // the first praise of a new banner is never frame 0.
        while (frame == m_uLastPraise)
            frame = CRandom::GetInt(PRAISE_COUNT);
        m_uLastPraise = frame;
        SetOverlayFrame(m_pSprite, frame);
    }
    else
        SetOverlayFrame(m_pSprite, PRAISE_COUNT);
    StartOverlayEffect(m_pSprite, COverlaySprite::EFFECT_APPEAR, FADE);
    // SHOWN counts from the start of the fade in: 0.3 seconds to appear, 0.3 at full strength,
    // then 0.3 to disappear.
    m_fTime = SHOWN;
}

void CVP3Lock19_MiniGame_Banner::SetPosition(const CVec2& origin, const CVec2& size)
{
    if (m_pSprite)
    {
        // Half of the spare room goes on each side: a sprite 400 wide in a rectangle 1000 wide
        // starts 300 in. A sprite larger than the rectangle gets a negative margin and stays
        // centred.
        CVec2 margin = size - m_pSprite->GetSize();
        margin *= 0.5f;
        m_pSprite->SetPosition(origin + margin);
    }
}

void CVP3Lock19_MiniGame_Banner::Update(float dt)
{
    UpdateOverlay(m_pSprite, dt);
    // True only in the step that brings the time to zero or below, so the fade out starts once
    // although the time goes on falling.
    if (m_fTime > 0.0f && m_fTime - dt <= 0.0f)
        StartOverlayEffect(m_pSprite, COverlaySprite::EFFECT_DISAPPEAR, FADE);
    m_fTime -= dt;
}

void CVP3Lock19_MiniGame_Banner::Render()
{
    RenderOverlay(m_pSprite);
}

// ---- The rodeo -----------------------------------------------------------------------------

CVP3Lock19_MiniGame::CVP3Lock19_MiniGame()
    : m_pRider(nullptr), m_pBull(nullptr), m_pClapperboard(nullptr), m_fTurnAngle(0.0f), m_fTurnLeft(0.0f),
      m_pLeftButton(nullptr), m_pRightButton(nullptr), m_pCurtain(nullptr), m_pLeftGlow(nullptr),
      m_pRightGlow(nullptr), m_fLeftGlow(0.0f), m_fRightGlow(0.0f), m_pTimer(nullptr), m_pBanner(nullptr),
      m_fPromptTime(0.0f), m_bLeftExpected(0), m_bPromptGood(1), m_uMisses(0), m_uState(STATE_READY)
{
}

CVP3Lock19_MiniGame::~CVP3Lock19_MiniGame()
{
    DeleteObjects();
}

// The pointers are cleared as well as deleted because Start, Stop and the destructor all come
// through here, often one after another.
void CVP3Lock19_MiniGame::DeleteObjects()
{
    delete m_pBanner;
    delete m_pTimer;
    delete m_pRightGlow;
    delete m_pLeftGlow;
    delete m_pCurtain;
    delete m_pRightButton;
    delete m_pLeftButton;
    delete m_pClapperboard;
    delete m_pBull;
    delete m_pRider;
    m_pBanner = nullptr;
    m_pTimer = nullptr;
    m_pRightGlow = m_pLeftGlow = m_pCurtain = m_pRightButton = m_pLeftButton = nullptr;
    m_pClapperboard = m_pBull = m_pRider = nullptr;
}

void CVP3Lock19_MiniGame::Start()
{
    // A second Start without a Stop would otherwise lose the objects of the first.
    DeleteObjects();
    m_pRider = CActor::LoadFromFile("varko_cowboy20.act", "varko_minigame");
    m_pBull = CActor::LoadFromFile("bull20.act", "bull_minigame");
    m_pClapperboard = CActor::LoadFromFile("loc20_clapperboard.act", "clapperboard");
    PlayAnimation(m_pRider, RIDER_IDLE, true, false);
    PlayAnimation(m_pBull, BULL_IDLE, true, false);
    PlayAnimation(m_pClapperboard, BOARD_COMEIN, true, false);
    uint32_t count = 0;
    // A step of zero time is run on each loaded actor before the first real update; the event
    // count it yields is not used.
    for (CActor* actor : {m_pRider, m_pBull, m_pClapperboard})
        if (actor)
            actor->Update(0.0f, &count);
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    // The pointers stand in the order of SPRITES; the two lists must change together.
    COverlaySprite** sprites[5] = {&m_pLeftButton, &m_pRightButton, &m_pCurtain, &m_pLeftGlow, &m_pRightGlow};
    for (int i = 0; i < 5; ++i)
        *sprites[i] = NewOverlaySprite(sheet, SPRITES[i]);
    delete sheet;
    m_pTimer = NEW CVP3Lock19_MiniGame_Timer();
    m_pTimer->Reset();
    m_pBanner = NEW CVP3Lock19_MiniGame_Banner();
    m_pBanner->Hide();
    m_fLeftGlow = m_fRightGlow = 0.0f;
    // Comes after the loading because it starts animations and a curtain effect on the objects
    // made above.
    SetState(STATE_READY);
    CVP3MiniGame::Start();
}

void CVP3Lock19_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

// The state is stored before anything else, so it already holds the new value when an event is
// raised below. A caller that gets false must return without using the mini-game's objects.
bool CVP3Lock19_MiniGame::SetState(uint32_t state)
{
    m_uState = state;
    switch (state)
    {
    case STATE_READY:
        PlayAnimation(m_pRider, RIDER_IDLE, true, false);
        PlayAnimation(m_pBull, BULL_IDLE, true, false);
        PlayAnimation(m_pClapperboard, BOARD_COMEIN, false, true);
        StartOverlayEffect(m_pCurtain, COverlaySprite::EFFECT_DISAPPEAR, 0.25f);
        // The turn jumps back to zero here. After a throw this happens when the curtain has
        // finished appearing, in the same call that starts to lift it.
        m_fTurnAngle = m_fTurnLeft = 0.0f;
        m_uMisses = 0;
        return true;
    case STATE_RIDING:
        PlayAnimation(m_pRider, RIDER_JUMP, false, true);
        PlayAnimation(m_pBull, BULL_KICK, false, true);
        PlayAnimation(m_pClapperboard, BOARD_ACTION, false, false);
        if (!RaiseMiniGameEvent(EVENT_START))
            return false;
        if (m_pTimer)
            m_pTimer->Reset();
        // Must precede NewPrompt, which does nothing while the flag is 0, as it is after a ride
        // lost by misses.
        m_bPromptGood = 1;
        NewPrompt();
        // The first prompt of a ride lights 1 to 2.5 seconds after the start, later ones within
        // 1.5 seconds of being drawn.
        m_fPromptTime += FIRST_PROMPT;
        return true;
    case STATE_THROWN:
        PlayAnimation(m_pRider, RIDER_ON_GROUND, true, true);
        PlayAnimation(m_pBull, BULL_BUTTING, true, true);
        StartOverlayEffect(m_pCurtain, COverlaySprite::EFFECT_APPEAR, 1.0f);
        return true;
    }
    return true;
}

// A missed prompt blocks the draw until OnRiderEvent sets the flag again at the end of a jump.
void CVP3Lock19_MiniGame::NewPrompt()
{
    if (!m_bPromptGood)
        return;
    m_fPromptTime = CRandom::GetFloat() * PROMPT_SPREAD;
    m_bLeftExpected = CRandom::GetFloat() > 0.5f ? 1 : 0;
}

bool CVP3Lock19_MiniGame::OnBullEvent(const AnimationEvent& event)
{
    if (event.type == AnimationEvent::TYPE_TAG && event.value == 0)
    {
        // Added to what is still left, so a kick that comes before the last turn is finished loses
        // nothing. Turn works the sum off over the following frames.
        m_fTurnLeft += KickTurn(CRandom::GetFloat());
        return RaiseMiniGameEvent(EVENT_BULL_ACTION);
    }
    if (IsEvent(event, AnimationEvent::TYPE_ENDED, BULL_FINAL_KICK))
        PlayAnimation(m_pBull, BULL_BUTTING, true, true);
    return true;
}

// The end of a jump is the beat of the ride: misses are acted on here and not when they happen, so
// the rider finishes the jump before falling.
bool CVP3Lock19_MiniGame::OnRiderEvent(const AnimationEvent& event)
{
    if (IsEvent(event, AnimationEvent::TYPE_ENDED, RIDER_JUMP))
    {
        if (m_uMisses >= MAX_MISSES)
        {
            PlayAnimation(m_pRider, RIDER_DROPDOWN, false, false);
            PlayAnimation(m_pBull, BULL_FINAL_KICK, false, false);
            return RaiseMiniGameEvent(EVENT_FINAL_KICK);
        }
        // Both animations restart together, which keeps the rider in step with the bull.
        PlayAnimation(m_pRider, RIDER_JUMP, false, false);
        PlayAnimation(m_pBull, BULL_KICK, false, false);
        // Lifts the block after a miss. If the miss came at -1 and this jump ends at -1.5, the
        // flag stays 0 until the end of a later jump.
        if (m_fPromptTime <= PROMPT_NEXT)
            m_bPromptGood = 1;
        return true;
    }
    if (IsEvent(event, AnimationEvent::TYPE_ENDED, RIDER_DROPDOWN))
        return SetState(STATE_THROWN);
    return true;
}

// The state check keeps a late end of the come-in animation from replacing the action animation
// once the ride has begun.
void CVP3Lock19_MiniGame::OnClapperboardEvent(const AnimationEvent& event)
{
    if (m_uState == STATE_READY && IsEvent(event, AnimationEvent::TYPE_ENDED, BOARD_COMEIN))
        PlayAnimation(m_pClapperboard, BOARD_IDLE, true, true);
}

void CVP3Lock19_MiniGame::SetupCamera()
{
    PlaceCamera(CAMERA);
}

void CVP3Lock19_MiniGame::SetupLights(RenderItem& item)
{
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
}

// The transform is set before the events are handled, so a kick taken in this frame turns the pair
// from the next one. After a win the rider and bull stand still, while the clapperboard goes on.
bool CVP3Lock19_MiniGame::UpdateActors(float dt)
{
    AnimationEvent events[CMotionCombine::MAX_EVENTS];
    if (!IsWon())
    {
        Turn(m_fTurnAngle, m_fTurnLeft, dt);
        CMatrix4 world;
        RideTransform(world, m_fTurnAngle);
        if (m_pRider)
            m_pRider->SetTransform(world);
        if (m_pBull)
            m_pBull->SetTransform(world);
        uint32_t count = TakeEvents(m_pBull, dt, events);
        for (uint32_t i = 0; i < count; ++i)
            if (!OnBullEvent(events[i]))
                return false;
        count = TakeEvents(m_pRider, dt, events);
        for (uint32_t i = 0; i < count; ++i)
            if (!OnRiderEvent(events[i]))
                return false;
    }
    const uint32_t count = TakeEvents(m_pClapperboard, dt, events);
    for (uint32_t i = 0; i < count; ++i)
        OnClapperboardEvent(events[i]);
    return true;
}

// Runs before UpdateButtons moves the prompt clock, so a click in the frame where the prompt would
// time out still counts as a hit.
bool CVP3Lock19_MiniGame::TakePress()
{
    if (!CMouse::HasEvent(EVENT_LEFT_PRESS))
        return true;
    // Any click starts the ride, wherever the cursor is.
    if (m_uState == STATE_READY)
    {
        CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
        return SetState(STATE_RIDING);
    }
    // Once won the presses belong to the win screen.
    if (m_uState != STATE_RIDING || IsWon() || !InPressWindow(m_bPromptGood != 0, m_fPromptTime))
        return true;
    // Within the window the click is used up even when it lands beside the button, but that costs
    // nothing and the player may try again.
    CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
    const COverlaySprite* button = ExpectedButton();
    if (!button || !button->HitTest(MiniGameCursorPoint()))
        return true;
    // Jumps over the time-out mark: the next step starts at -1.05, so -1 is no longer crossed, and
    // -1.1 soon brings the praise.
    m_fPromptTime = PROMPT_HIT;
    return RaiseMiniGameEvent(EVENT_PRESS);
}

bool CVP3Lock19_MiniGame::UpdateButtons(float dt, const CVec2& origin)
{
    if (!IsWon())
        m_fPromptTime -= dt;
    // Both buttons are cleared in each frame and only the expected one is raised again, once its
    // time has come.
    SetOverlayAlpha(m_pLeftButton, 0.0f);
    SetOverlayAlpha(m_pRightButton, 0.0f);
    // Once won the prompts stop: a frozen prompt clock would pass the same point every frame.
    if (m_uState == STATE_RIDING && !IsWon() && m_fPromptTime <= 0.0f)
    {
        COverlaySprite* expected = ExpectedButton();
        SetOverlayAlpha(expected, 1.0f);
        switch (StepPrompt(m_fPromptTime, dt))
        {
        case STEP_LIGHT:
            SetOverlayFrame(m_pLeftButton, 0);
            SetOverlayFrame(m_pRightButton, 0);
            StartOverlayEffect(expected, COverlaySprite::EFFECT_APPEAR, 0.25f);
            break;
        case STEP_TIMEOUT:
            // Closes the press window and holds back the next prompt. The throw itself waits for
            // the jump to end.
            m_bPromptGood = 0;
            if (m_pBanner)
                m_pBanner->Show(CVP3Lock19_MiniGame_Banner::KIND_MISS);
            ++m_uMisses;
            if (!RaiseMiniGameEvent(EVENT_TIMEOUT))
                return false;
            break;
        case STEP_END:
            // The flag is still set only when the prompt was met, since a time-out clears it on
            // the way here.
            if (m_bPromptGood)
            {
                SetOverlayFrame(m_pLeftButton, 1);
                SetOverlayFrame(m_pRightButton, 1);
                if (m_pBanner)
                    m_pBanner->Show(CVP3Lock19_MiniGame_Banner::KIND_PRAISE);
                StartOverlayEffect(expected, COverlaySprite::EFFECT_DISAPPEAR, 0.25f);
            }
            else
                StartOverlayEffect(expected, COverlaySprite::EFFECT_DISAPPEAR, 0.1f);
            break;
        case STEP_NEXT:
            NewPrompt();
            break;
        case STEP_NONE:
            break;
        }
    }
    COverlaySprite* sprites[4] = {m_pLeftButton, m_pRightButton, m_pLeftGlow, m_pRightGlow};
    // Record 2 is left out because it is the curtain, which Update places itself.
    const int records[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i)
        PlaceOverlay(sprites[i], SPRITES[records[i]].position + origin);
    const CVec2 cursor = MiniGameCursorPoint();
    float* levels[2] = {&m_fLeftGlow, &m_fRightGlow};
    for (int i = 0; i < 2; ++i)
    {
        COverlaySprite* button = sprites[i];
        COverlaySprite* glow = sprites[2 + i];
        if (!button)
            continue;
        *levels[i] = Glow(*levels[i], button->GetAlpha(), button->HitTest(cursor), dt);
        // The visible alpha is used here so that the glow follows the button's fade effects as
        // well as its alpha factor.
        SetOverlayAlpha(glow, button->GetVisibleAlpha() * *levels[i]);
    }
    for (COverlaySprite* sprite : sprites)
        UpdateOverlay(sprite, dt);
    return true;
}

// Every path returns false. The early returns matter because the objects may be gone after a skip
// or an event.
bool CVP3Lock19_MiniGame::Update(float dt)
{
    if (m_uState != STATE_READY && UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    SetupCamera();
    if (!UpdateActors(dt))
        return false;
    const CVec2 origin = ControlOrigin(*this);
    const CVec2 size = ControlSize(*this);
    if (!TakePress())
        return false;
    if (!UpdateButtons(dt, origin))
        return false;
    if (m_pBanner)
    {
        m_pBanner->SetPosition(origin, size);
        if (m_uState == STATE_RIDING)
            m_pBanner->Update(dt);
    }
    if (m_pCurtain)
    {
        m_pCurtain->SetPosition(SPRITES[2].position + origin);
        m_pCurtain->SetScale(CVec2(CURTAIN_SCALE, CURTAIN_SCALE));
        m_pCurtain->Update(dt);
        // The state must be checked too, as the curtain also finishes an effect when it lifts at
        // the start of a ride.
        if (m_uState == STATE_THROWN && m_pCurtain->IsEffectDone() && !SetState(STATE_READY))
            return false;
    }
    if (m_pTimer)
    {
        m_pTimer->SetPosition(TIMER_SPRITE.position + origin);
        if (m_uState == STATE_RIDING && !IsWon())
        {
            m_pTimer->Update(dt);
            if (m_pTimer->IsOver() && !Win())
                return false;
        }
    }
    UpdateWinScreen(dt);
    return false;
}

// Drawing goes from back to front: the actors, the buttons with their glows, the timer and banner,
// then the curtain over these, and the win screen last.
void CVP3Lock19_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    RenderItem item;
    SetupLights(item);
    QueueActor(item, m_pRider);
    QueueActor(item, m_pBull);
    QueueActor(item, m_pClapperboard);
    CRenderQueue::RenderObjects();
    RenderOverlay(m_pLeftButton);
    RenderOverlay(m_pRightButton);
    RenderOverlay(m_pLeftGlow);
    RenderOverlay(m_pRightGlow);
    if (m_pTimer && (m_uState == STATE_RIDING || m_uState == STATE_THROWN))
        m_pTimer->Render();
    if (m_pBanner)
        m_pBanner->Render();
    RenderOverlay(m_pCurtain);
    RenderWinScreen();
    RestoreViewport();
}
