/*
 * Runs a timing duel: a marker swings along a scale, a click stops it, and its place picks a left,
 * centre or right kick. Update passes the bull's animation events to OnBullEvent, which scores the
 * kick at its tag and returns to waiting at its end. The zone number indexes the kick animations,
 * names, powder places, counters and marks alike. The marker stands still during a kick, so the
 * zone read at the click is still the same when the kick scores. Start builds the objects, and
 * Stop and the destructor delete them.
 */
#include "game/locations/cvp3lock24_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/renderitem.h"
#include "game/cactor.h"
#include "game/locations/directionallights.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

#include <cmath>
#include <cstdio>

namespace Lock24
{
const LocationCamera CAMERA = {CVec3(0.88419f, 3.32013f, -4.70719f), CVec3(0.07658f, 1.75932f, 0.95858f),
                               0.5745274f, 1.5f, 7.0f};
// The order is fixed: frame, scale, marker, then the three marks in zone order. Start and
// GetSprite list their pointers the same way, and UpdateMarks reads rows 3 to 5.
const OverlaySpriteDesc SPRITES[6] = {
    {1, CVec2(0.0f, 0.0f), 1.0f, ""},     {2, CVec2(185.0f, 23.0f), 0.0f, ""},
    {3, CVec2(185.0f, 27.0f), 0.0f, ""},  {10, CVec2(135.0f, 168.0f), 1.0f, ""},
    {4, CVec2(222.0f, 133.0f), 1.0f, ""}, {12, CVec2(439.0f, 199.0f), 1.0f, ""},
};
const CVec3 POWDER_POSITIONS[3] = {
    CVec3(-1.26479f, 1.30729f, 1.54781f),
    CVec3(-0.0273605f, 1.30729f, 1.77829f),
    CVec3(1.09166f, 1.30729f, 1.54781f),
};

Zone ZoneAt(float position)
{
    // A limit belongs to the zone on its right: a position equal to LEFT_LIMIT is already centre.
    if (position < LEFT_LIMIT)
        return ZONE_LEFT;
    if (position < CENTRE_LIMIT)
        return ZONE_CENTRE;
    return ZONE_RIGHT;
}

void MoveMarker(float& position, float& speed, float dt)
{
    position += speed * dt;
    // An overshoot is folded back at the end it crossed and the speed turns round. On a scale 100
    // long, 95 plus a step of 8 gives 103, which becomes 97. The loop covers a step so long that
    // the marker bounces more than once.
    while (position < 0.0f || position > SCALE_LENGTH)
    {
        position = position < 0.0f ? -position : 2.0f * SCALE_LENGTH - position;
        speed = -speed;
    }
}

float ShakeOffset(float shake)
{
    // The swing fades with the time left: the last factor is 1 at SHAKE_TIME and 0 at the end, so
    // the view comes to rest without a jump. The result is a share of the screen's height, at most
    // 5 / 768 up or down while shake stays within 0 to SHAKE_TIME.
    return std::cos(shake * 20.0f) * (5.0f / 768.0f) * (shake / SHAKE_TIME);
}

// Fills the marks first and reports a win only for a centre kick that finds them already full:
// with a CENTRE_MARKS of 3, the fourth centre kick would win. A kick to a full side changes
// nothing. The counters stay within their limits, which also bounds the frame numbers in
// UpdateMarks.
bool ScoreKick(uint32_t counters[3], Zone zone)
{
    const uint32_t limit = zone == ZONE_CENTRE ? CENTRE_MARKS : SIDE_MARKS;
    if (counters[zone] < limit)
    {
        ++counters[zone];
        return false;
    }
    return zone == ZONE_CENTRE;
}
} // namespace Lock24

using namespace Lock24;

namespace
{
const char* const SHEET = "loc24.dat";
const char* const POWDER = "loc24_powder.emt";
const char* const EVENT_BULL_ACTION = "%s_BullAction";
const char* const ZONE_NAMES[3] = {"left", "center", "right"};
const char* const HERO_KICKS[3] = {"varko_loc24_kick_left.mea", "varko_loc24_kick_center.mea",
                                   "varko_loc24_kick_right.mea"};
const char* const BULL_KICKS[3] = {"bull_loc24_kick_left.mea", "bull_loc24_kick_center.mea",
                                   "bull_loc24_kick_right.mea"};
const char* const HERO_IDLE_1 = "varko_loc24_idle1.mea";
const char* const HERO_IDLE_2 = "varko_loc24_idle2.mea";
const char* const BULL_IDLE_1 = "bull_loc24_idle1.mea";
const char* const BULL_IDLE_2 = "bull_loc24_idle2.mea";
} // namespace

CVP3Lock24_MiniGame::CVP3Lock24_MiniGame()
    : m_pHero(nullptr), m_pBull(nullptr), m_pFrame(nullptr), m_pScale(nullptr), m_pMarker(nullptr),
      m_fMarkerPosition(0.0f), m_fMarkerSpeed(0.0f), m_pMarks(), m_uKicks(), m_pPowder(nullptr),
      m_fShake(0.0f), m_uState(STATE_WAITING)
{
}

CVP3Lock24_MiniGame::~CVP3Lock24_MiniGame()
{
    DeleteObjects();
}

// Leaves null pointers behind, so it may run before the first Start and several times in a row.
void CVP3Lock24_MiniGame::DeleteObjects()
{
    delete m_pPowder;
    m_pPowder = nullptr;
    for (int i = 2; i >= 0; --i)
    {
        delete m_pMarks[i];
        m_pMarks[i] = nullptr;
    }
    delete m_pMarker;
    delete m_pScale;
    delete m_pFrame;
    m_pMarker = m_pScale = m_pFrame = nullptr;
    delete m_pBull;
    delete m_pHero;
    m_pBull = m_pHero = nullptr;
}

const COverlaySprite* CVP3Lock24_MiniGame::GetSprite(uint32_t record) const
{
    const COverlaySprite* sprites[6] = {m_pFrame, m_pScale, m_pMarker, m_pMarks[0], m_pMarks[1], m_pMarks[2]};
    return record < 6 ? sprites[record] : nullptr;
}

void CVP3Lock24_MiniGame::Start()
{
    DeleteObjects();
    m_pHero = CActor::LoadFromFile("varko24.act", "varko");
    m_pBull = CActor::LoadFromFile("bull24.act", "bull");
    PlayAnimation(m_pHero, HERO_IDLE_1, false, false);
    PlayAnimation(m_pBull, BULL_IDLE_1, false, false);
    uint32_t count = 0;
    for (CActor* actor : {m_pHero, m_pBull})
        if (actor)
            actor->Update(0.0f, &count);
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    COverlaySprite** sprites[6] = {&m_pFrame,    &m_pScale,    &m_pMarker,
                                   &m_pMarks[0], &m_pMarks[1], &m_pMarks[2]};
    for (int i = 0; i < 6; ++i)
        *sprites[i] = NewOverlaySprite(sheet, SPRITES[i]);
    m_fMarkerPosition = 0.0f;
    m_fMarkerSpeed = MARKER_SPEED;
    m_uKicks[0] = m_uKicks[1] = m_uKicks[2] = 0;
    delete sheet;
    // Entering STATE_WAITING raises no event and returns true, so the result needs no test.
    SetState(STATE_WAITING);
    m_pPowder = NEW CParticleEmitter();
    m_pPowder->Load(POWDER);
    m_fShake = 0.0f;
    CVP3MiniGame::Start();
}

void CVP3Lock24_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

bool CVP3Lock24_MiniGame::SetState(uint32_t state)
{
    m_uState = state;
    if (state == STATE_WAITING)
    {
        PlayAnimation(m_pHero, HERO_IDLE_1, false, true);
        PlayAnimation(m_pBull, BULL_IDLE_1, false, true);
        return true;
    }
    // One reading of the marker serves both actors and the event's argument, so they agree on the
    // side.
    const Zone zone = ZoneAt(m_fMarkerPosition);
    PlayAnimation(m_pHero, HERO_KICKS[zone], false, true);
    PlayAnimation(m_pBull, BULL_KICKS[zone], false, true);
    const ScriptValue where(ZONE_NAMES[zone]);
    return RaiseMiniGameEvent(EVENT_BULL_ACTION, &where, 1);
}

bool CVP3Lock24_MiniGame::OnBullEvent(const AnimationEvent& event)
{
    if (event.type == AnimationEvent::TYPE_ENDED)
    {
        // The bull's animation sets the pace for both actors; when its kick ends, waiting begins
        // again and the marker is free to move.
        if (m_uState == STATE_KICKING)
            return SetState(STATE_WAITING);
        // A single draw picks the idle for both, so the hero and the bull stay in the matching
        // pair.
        const bool first = CRandom::GetFloat() < 0.5f;
        PlayAnimation(m_pHero, first ? HERO_IDLE_1 : HERO_IDLE_2, false, true);
        PlayAnimation(m_pBull, first ? BULL_IDLE_1 : BULL_IDLE_2, false, true);
        return true;
    }
    if (event.type != AnimationEvent::TYPE_TAG)
        return true;
    // Any tag scores: the data carries tags only in the kicks.
    const Zone zone = ZoneAt(m_fMarkerPosition);
    // ScoreKick stands first so that the kick is counted even after the win, while Win is called
    // only if the game is not won yet.
    if (ScoreKick(m_uKicks, zone) && !IsWon() && !Win())
        return false;
    if (m_pPowder)
    {
        m_pPowder->SetPosition(POWDER_POSITIONS[zone]);
        m_pPowder->Start(true);
    }
    m_fShake = SHAKE_TIME;
    return true;
}

void CVP3Lock24_MiniGame::SetupCamera()
{
    PlaceCamera(CAMERA);
}

void CVP3Lock24_MiniGame::SetupLights(RenderItem& item)
{
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
}

void CVP3Lock24_MiniGame::UpdateScale(float dt, const CVec2& scaleOrigin)
{
    if (m_uState == STATE_WAITING && !IsWon())
        MoveMarker(m_fMarkerPosition, m_fMarkerSpeed, dt);
    PlaceOverlay(m_pScale, SPRITES[1].position + scaleOrigin);
    PlaceOverlay(m_pMarker, SPRITES[2].position + CVec2(m_fMarkerPosition, 0.0f) + scaleOrigin);
    UpdateOverlay(m_pScale, dt);
    UpdateOverlay(m_pMarker, dt);
}

void CVP3Lock24_MiniGame::UpdateMarks(float dt, const CVec2& origin)
{
    for (uint32_t i = 0; i < 3; ++i)
    {
        COverlaySprite* marks = m_pMarks[i];
        if (!marks)
            continue;
        // Frame 0 stands for one kick and frame 1 for two. With no kick there is no frame to
        // choose, so the sprite is made transparent instead.
        if (m_uKicks[i] > 0)
        {
            marks->SetFrame(m_uKicks[i] - 1);
            marks->SetAlpha(1.0f);
        }
        else
            marks->SetAlpha(0.0f);
        marks->SetPosition(SPRITES[3 + i].position + origin);
        marks->Update(dt);
    }
}

bool CVP3Lock24_MiniGame::Update(float dt)
{
    // Stop deletes the actors and sprites used below, so nothing more may run in this frame.
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    m_fShake -= dt;
    // At exactly zero the offset is zero too, so the control rests at its parent's place once the
    // shake is over.
    if (m_fShake < 0.0f)
        m_fShake = 0.0f;
    // The view shakes: the control moves against its parent, the scale stays still.
    CVec2 offset(0.0f, 0.0f);
    if (m_pParent)
    {
        CVec2 parent;
        m_pParent->GetAbsolutePosition(parent);
        offset.y = ShakeOffset(m_fShake);
        SetAbsolutePosition(parent + offset);
    }
    // Read after the control has moved, so the frame and the marks shake with it. The scale gets
    // this origin less the shake in pixels: on a screen 800 high, an offset of 0.005 is taken back
    // as 4 pixels.
    const CVec2 origin = ControlOrigin(*this);
    SetupCamera();
    UpdateScale(dt, origin - CVec2(0.0f, offset.y * MINI_GAME_SCREEN.y));
    PlaceOverlay(m_pFrame, SPRITES[0].position + origin);
    UpdateOverlay(m_pFrame, dt);
    UpdateMarks(dt, origin);
    // A click during a kick or after the win is not consumed and starts nothing.
    if (!IsWon() && m_uState == STATE_WAITING && CMouse::HasEvent(EVENT_LEFT_PRESS))
    {
        CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
        if (!SetState(STATE_KICKING))
            return false;
    }
    AnimationEvent events[CMotionCombine::MAX_EVENTS];
    uint32_t count = 0;
    // The hero's events are not used; the count is overwritten with the bull's.
    if (m_pHero)
        m_pHero->Update(dt, &count);
    count = TakeEvents(m_pBull, dt, events);
    for (uint32_t i = 0; i < count; ++i)
        if (!OnBullEvent(events[i]))
            return false;
    // Uses the camera that SetupCamera has placed earlier in this frame.
    if (m_pPowder)
        m_pPowder->Update(dt, CRenderQueue::GetCamera());
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock24_MiniGame::Render()
{
    if (!BeginRender())
        return;
    // The frame and the marks are drawn before the actors and lie behind them; the scale and the
    // marker come after RestoreViewport and lie in front.
    RenderOverlay(m_pFrame);
    for (COverlaySprite* marks : m_pMarks)
        RenderOverlay(marks);
    SetControlViewport(*this);
    RenderItem item;
    SetupLights(item);
    QueueActor(item, m_pHero);
    QueueActor(item, m_pBull);
    if (m_pPowder)
    {
        // The item that SetupLights filled is used again for the emitter.
        item.object = m_pPowder;
        CRenderQueue::AddRenderItem(item);
    }
    CRenderQueue::RenderObjects();
    RestoreViewport();
    RenderOverlay(m_pScale);
    RenderOverlay(m_pMarker);
    RenderWinScreen();
}
