/*
 * Runs a shooting gallery with two states: the clapperboard waits for a click or a key, then
 * scarecrows rise until twenty have been hit. Update drives each frame: it places the camera,
 * moves the scarecrows and the clapperboard on through their animation events, aims the revolver
 * and only then reads the input. A shot turns the cursor into an index in HIT_AREAS, and the
 * scarecrow object decides whether that index counts. Start builds the actors and sprites, and
 * Stop and the destructor delete them. Methods that raise a mini-game event return false when
 * their caller must leave at once.
 */
#include "game/locations/cvp3lock21_minigame.h"

#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/renderitem.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/cactor.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/locations/directionallights.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"

#include <cstdio>

namespace Lock21
{
const LocationCamera CAMERA = {CVec3(-1.78798f, 1.88163f, -36.9212f), CVec3(-2.53838f, 2.24674f, -32.7778f),
                               0.5754874f, 0.1f, 13.0f};
// The index is the scarecrow's number: entry i belongs to the actor in m_pScarecrows[i], so the
// order must match the files 01 to 04. The four rectangles do not overlap, so a point fits at most
// one of them.
const CRect HIT_AREAS[SCARECROW_COUNT] = {
    CRect(CVec2(378.0f, 141.0f), CVec2(424.0f, 214.0f)),
    CRect(CVec2(125.0f, 113.0f), CVec2(174.0f, 206.0f)),
    CRect(CVec2(398.0f, 9.0f), CVec2(440.0f, 57.0f)),
    CRect(CVec2(222.0f, 272.0f), CVec2(263.0f, 339.0f)),
};
const OverlaySpriteDesc BAR_FRAME_SPRITE = {2, CVec2(28.0f, 0.0f), 0.95f, ""};
const OverlaySpriteDesc CROSSHAIR_SPRITE = {3, CVec2(0.0f, 0.0f), 0.0f, ""};

int HitArea(const CVec2& point)
{
    for (uint32_t i = 0; i < SCARECROW_COUNT; ++i)
        if (HIT_AREAS[i].Contains(point))
            return int(i);
    return -1;
}

CVec2 ControlPoint(const CVec2& cursor, const CVec2& position, const CVec2& size)
{
    // A control without size (its window lacks "game") aims at its corner.
    const float x = size.x != 0.0f ? (cursor.x / MINI_GAME_SCREEN.x - position.x) / size.x : 0.0f;
    // The offset from the control's corner is divided by the control's size. With the cursor at
    // 0.5 of the screen, a position of 0.25 and a size of 0.4, the result is 0.25 / 0.4 = 0.625.
    const float y = size.y != 0.0f ? (cursor.y / MINI_GAME_SCREEN.y - position.y) / size.y : 0.0f;
    // A cursor outside the control is held at the nearest edge, so the revolver keeps pointing
    // there.
    return CVec2(Clamp(0.0f, 1.0f, x), Clamp(0.0f, 1.0f, y));
}

CVec3 AimPoint(const CVec3& cameraTarget, const CVec3& alongRay)
{
    // The ray gives 85 percent of the aim and a point near the camera's target the other 15, so
    // the aim moves a little less than the cursor does.
    const float weight = 0.85f;
    return (cameraTarget + CVec3(0.0f, -0.2f, 4.0f)) * (1.0f - weight) + alongRay * weight;
}

void RevolverTransform(CMatrix4& out, const CVec3& aim)
{
    const CVec3 at(-1.6f, 1.6f, -36.55f);
    // The axes are built from the aim direction: x from world up and z, then y from z and x, so
    // the three stand at right angles. An aim straight above or below the revolver's place, or
    // exactly on it, would leave no usable x axis.
    CVec3 z = aim - at;
    z.Normalize();
    CVec3 x, y;
    x.Cross(CVec3(0.0f, 1.0f, 0.0f), z);
    x.Normalize();
    y.Cross(z, x);
    y.Normalize();
    out.SetIdentity();
    // Each axis fills one row and the place fills the last; the fourth column keeps the 0, 0, 0, 1
    // of the identity.
    const CVec3* rows[4] = {&x, &y, &z, &at};
    for (int r = 0; r < 4; ++r)
    {
        out.m[4 * r + 0] = rows[r]->x;
        out.m[4 * r + 1] = rows[r]->y;
        out.m[4 * r + 2] = rows[r]->z;
    }
}

float BarFraction(int32_t targetsLeft)
{
    // Twenty left give 0.02, ten give 0.5 * 0.93 + 0.02 = 0.485 and none gives 0.95, so the fill
    // is neither quite empty at the start nor at full height at the end.
    return (1.0f - float(targetsLeft) / float(TARGETS)) * 0.93f + 0.02f;
}

uint32_t FlashColor(float hitFlash)
{
    return FlashGrey(hitFlash, HIT_FLASH);
}

bool CursorShown(bool shooting, bool insideControl, bool onSkipButton)
{
    return !shooting || !insideControl || onSkipButton;
}

uint32_t NextScarecrow(uint32_t current)
{
    // A repeat is drawn again, so the same scarecrow does not rise twice running. The index starts
    // at 0, so the first one to rise after construction is one of 1 to 3. The loop needs at least
    // two scarecrows, or it would not end.
    uint32_t next = CRandom::GetInt(SCARECROW_COUNT);
    while (next == current)
        next = CRandom::GetInt(SCARECROW_COUNT);
    return next;
}
} // namespace Lock21

using namespace Lock21;

namespace
{
const char* const SHEET = "loc22.dat";
const uint32_t BAR_BACK_FRAME = 5;
const uint32_t BAR_FILL_FRAME = 4;

const char* const EVENT_START = "%s_MiniGameStart";
const char* const EVENT_SHOT = "%s_Shot";

const char* const REVOLVER_IDLE = "loc22_revolver_idle.mea";
const char* const REVOLVER_IDLE_2 = "loc22_revolver_idle_02.mea";
const char* const REVOLVER_SHOT = "loc22_revolver_action.mea";
const char* const BOARD_COMEIN = "loc22_clapperboard_comein.mea";
const char* const BOARD_ACTION = "loc22_clapperboard_action.mea";
const char* const BOARD_IDLE = "loc22_clapperboard_idle.mea";

const float AIM_DISTANCE = 4.4f;

// A plain bar sprite over its own copy of the sheet.
CSprite* NewBar(const CFramesHolder* sheet, uint32_t frame)
{
    // Each bar gets its own copy of the frames, so Start can delete the sheet once both are built.
    // Without a sheet the result is null.
    if (!sheet)
        return nullptr;
    CSprite* bar = NEW CSprite(NEW CFramesHolder(*sheet));
    bar->SetFrame(frame);
    bar->SetPosition(BAR_POSITION);
    bar->SetSize(BAR_SIZE);
    return bar;
}
} // namespace

// ---- Scarecrows ----------------------------------------------------------------------------

CVP3Lock21_MiniGame_Scarecrows::CVP3Lock21_MiniGame_Scarecrows()
    : m_pScarecrows(), m_uIndex(0), m_fWaitTime(0.0f), m_uState(STATE_HIDDEN), m_bActive(0), m_bMayBeHit(0)
{
    // The names count from 1: index 0 loads pugalo22_01.act as pugalo1.
    for (uint32_t i = 0; i < SCARECROW_COUNT; ++i)
    {
        char file[32], name[16];
        snprintf(file, sizeof file, "pugalo22_%02u.act", i + 1);
        snprintf(name, sizeof name, "pugalo%u", i + 1);
        m_pScarecrows[i] = CActor::LoadFromFile(file, name);
    }
    SetState(STATE_HIDDEN);
}

CVP3Lock21_MiniGame_Scarecrows::~CVP3Lock21_MiniGame_Scarecrows()
{
    for (uint32_t i = SCARECROW_COUNT; i-- > 0;)
        delete m_pScarecrows[i];
}

void CVP3Lock21_MiniGame_Scarecrows::SetState(uint32_t state)
{
    // Setting the current state again does nothing, so a running animation is not restarted and
    // the wait is left alone.
    if (state == m_uState)
        return;
    m_uState = state;
    char animation[64];
    switch (state)
    {
    case STATE_HIDDEN:
        // After Halt the longer wait stays, so no scarecrow rises again.
        if (m_fWaitTime < WAIT)
            m_fWaitTime = WAIT;
        break;
    case STATE_STANDING:
        m_uIndex = NextScarecrow(m_uIndex);
        // Each rise waits for its own tag before it may be hit.
        m_bMayBeHit = 0;
        // The animation files count from 1 as well: index 2 plays pugalo03_loc22_action.mea.
        snprintf(animation, sizeof animation, "pugalo0%i_loc22_action.mea", int(m_uIndex + 1));
        if (CActor* actor = m_pScarecrows[m_uIndex])
        {
            actor->PlayAnimation(animation, false, false);
            uint32_t count = 0;
            actor->Update(0.0f, &count);
        }
        break;
    case STATE_SHOT:
        snprintf(animation, sizeof animation, "pugalo0%i_loc22_dead.mea", int(m_uIndex + 1));
        PlayAnimation(m_pScarecrows[m_uIndex], animation, false, true);
        break;
    }
}

// Counts the wait down while hidden; after that the animation events of the current actor move the
// state on. The call that ends the wait only starts the rise, and its events are taken from the
// next call on.
void CVP3Lock21_MiniGame_Scarecrows::Update(float dt)
{
    if (!m_bActive)
        return;
    if (m_uState == STATE_HIDDEN)
    {
        m_fWaitTime -= dt;
        if (m_fWaitTime <= 0.0f)
            SetState(STATE_STANDING);
        return;
    }
    AnimationEvent events[CMotionCombine::MAX_EVENTS];
    const uint32_t count = TakeEvents(m_pScarecrows[m_uIndex], dt, events);
    for (uint32_t i = 0; i < count; ++i)
        OnEvent(events[i]);
}

void CVP3Lock21_MiniGame_Scarecrows::OnEvent(const AnimationEvent& event)
{
    // An ended event hides the scarecrow, and whatever follows it in the same batch is dropped
    // here.
    if (m_uState == STATE_HIDDEN)
        return;
    // The end of either animation, risen and missed or shot and fallen, leads back to hidden. A
    // tag of 0 opens the time in which the scarecrow may be hit, and another value closes it.
    if (event.type == AnimationEvent::TYPE_ENDED)
        SetState(STATE_HIDDEN);
    else if (event.type == AnimationEvent::TYPE_TAG)
        m_bMayBeHit = event.value == 0 ? 1 : 0;
}

bool CVP3Lock21_MiniGame_Scarecrows::TryShoot(uint32_t index)
{
    // All three must hold: the scarecrow stands, it is the one aimed at, and its tag has opened.
    // The move to STATE_SHOT makes a second shot at the same rise fail, so one rise gives at most
    // one hit.
    if (m_uState != STATE_STANDING || index != m_uIndex || !m_bMayBeHit)
        return false;
    SetState(STATE_SHOT);
    return true;
}

void CVP3Lock21_MiniGame_Scarecrows::Queue(RenderItem& item)
{
    if (m_bActive && m_uState != STATE_HIDDEN)
        QueueActor(item, m_pScarecrows[m_uIndex]);
}

void CVP3Lock21_MiniGame_Scarecrows::Begin()
{
    m_bActive = 1;
    // The state goes first, because entering STATE_HIDDEN may set the wait to 0.5; the first wait
    // of 1.5 has to be written over that.
    SetState(STATE_HIDDEN);
    m_fWaitTime = FIRST_WAIT;
}

void CVP3Lock21_MiniGame_Scarecrows::Halt()
{
    // The wait alone does the work: it is longer than WAIT, so SetState keeps it when the current
    // scarecrow hides, and Update would have to count all of it down before another rise.
    m_fWaitTime = HALT_WAIT;
}

// ---- The shooting --------------------------------------------------------------------------

CVP3Lock21_MiniGame::CVP3Lock21_MiniGame()
    : m_pScarecrows(nullptr), m_pRevolver(nullptr), m_pClapperboard(nullptr), m_pBarFrame(nullptr),
      m_pCrosshair(nullptr), m_pBarBack(nullptr), m_pBarFill(nullptr), m_uState(STATE_READY),
      m_iTargetsLeft(0), m_fHitFlash(0.0f)
{
}

CVP3Lock21_MiniGame::~CVP3Lock21_MiniGame()
{
    DeleteObjects();
}

// The pointers are cleared because Start, Stop and the destructor all come through here, often one
// after another.
void CVP3Lock21_MiniGame::DeleteObjects()
{
    delete m_pBarFill;
    delete m_pBarBack;
    delete m_pCrosshair;
    delete m_pBarFrame;
    delete m_pClapperboard;
    delete m_pRevolver;
    delete m_pScarecrows;
    m_pBarFill = m_pBarBack = nullptr;
    m_pCrosshair = m_pBarFrame = nullptr;
    m_pClapperboard = m_pRevolver = nullptr;
    m_pScarecrows = nullptr;
}

// May be called again in the middle of a game: the old objects go first, then the count, the flash
// and the state are set anew. The base class starts last, when everything is built.
void CVP3Lock21_MiniGame::Start()
{
    DeleteObjects();
    m_pScarecrows = NEW CVP3Lock21_MiniGame_Scarecrows();
    m_pRevolver = CActor::LoadFromFile("loc22_revolver.act", "revolver");
    m_pClapperboard = CActor::LoadFromFile("loc22_clapperboard.act", "clapperboard");
    if (m_pRevolver)
    {
        m_pRevolver->PlayAnimation(REVOLVER_IDLE, false, false);
        uint32_t count = 0;
        m_pRevolver->Update(0.0f, &count);
    }
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    m_pBarFrame = NewOverlaySprite(sheet, BAR_FRAME_SPRITE);
    m_pCrosshair = NewOverlaySprite(sheet, CROSSHAIR_SPRITE);
    if (m_pCrosshair)
    {
        // A hot point at half the size puts the middle of the crosshair, not its corner, on the
        // cursor.
        CVec2 half = m_pCrosshair->GetSize();
        half *= 0.5f;
        m_pCrosshair->SetHotPoint(half);
    }
    m_pBarBack = NewBar(sheet, BAR_BACK_FRAME);
    m_pBarFill = NewBar(sheet, BAR_FILL_FRAME);
    // Deleted only now, since all four sprites are built from it.
    delete sheet;
    m_iTargetsLeft = TARGETS;
    m_fHitFlash = 0.0f;
    SetState(STATE_READY);
    CVP3MiniGame::Start();
}

void CVP3Lock21_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

// Entering STATE_READY brings the clapperboard in and returns true. Entering STATE_SHOOTING begins
// the scarecrows' first wait and passes on the result of the start event, which is raised last so
// that the new state is complete when it goes out.
bool CVP3Lock21_MiniGame::SetState(uint32_t state)
{
    m_uState = state;
    if (state == STATE_READY)
    {
        if (m_pClapperboard)
        {
            m_pClapperboard->PlayAnimation(BOARD_COMEIN, false, false);
            uint32_t count = 0;
            m_pClapperboard->Update(0.0f, &count);
        }
        return true;
    }
    if (m_pScarecrows)
        m_pScarecrows->Begin();
    PlayAnimation(m_pClapperboard, BOARD_ACTION, false, false);
    return RaiseMiniGameEvent(EVENT_START);
}

void CVP3Lock21_MiniGame::OnClapperboardEvent(const AnimationEvent& event)
{
    // The state test keeps the idle from replacing BOARD_ACTION once the shooting has begun.
    if (m_uState == STATE_READY && IsEvent(event, AnimationEvent::TYPE_ENDED, BOARD_COMEIN))
        PlayAnimation(m_pClapperboard, BOARD_IDLE, true, true);
}

void CVP3Lock21_MiniGame::SetupCamera()
{
    PlaceCamera(CAMERA);
}

void CVP3Lock21_MiniGame::SetupLights(RenderItem& item)
{
    // Static, so the light still exists when the queued items are drawn after the return.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
}

// Goes from the cursor to a place in the control, from there to a ray and to a point on it, which
// AimPoint blends. It reads the render queue's camera, so Update must call SetupCamera first.
void CVP3Lock21_MiniGame::Aim(float dt)
{
    CVec2 position;
    GetAbsolutePosition(position);
    const CVec2 p = ControlPoint(MiniGameCursorPoint(), position, m_Size);
    const CPerspectiveCamera* camera = CRenderQueue::GetCamera();
    CVec3 ray;
    camera->Unproject(ray, p);
    CMatrix4 world;
    RevolverTransform(world, AimPoint(camera->GetTarget(), camera->GetPosition() + ray * AIM_DISTANCE));
    if (!m_pRevolver)
        return;
    m_pRevolver->SetTransform(world);
    uint32_t count = 0;
    m_pRevolver->Update(dt, &count);
    // Any event of the revolver, after an idle or a shot, brings in one of the two idles at
    // random.
    if (count > 0)
        m_pRevolver->PlayAnimation(CRandom::GetFloat() < 0.5f ? REVOLVER_IDLE : REVOLVER_IDLE_2, false, true);
}

void CVP3Lock21_MiniGame::UpdateCursor()
{
    CGameCursor* cursor = CGameApp::GetCursor();
    if (!cursor)
        return;
    const CVec2 point = MiniGameCursorPoint();
    // HitTest is given fractions of the screen, while the cursor point is in pixels.
    const CVec2 f(point.x / MINI_GAME_SCREEN.x, point.y / MINI_GAME_SCREEN.y);
    const CImageBtnCtrl* skip = GetSkipButton();
    cursor->Visible() = CursorShown(m_uState == STATE_SHOOTING, HitTest(f), skip && skip->HitTest(f)) ? 1 : 0;
}

bool CVP3Lock21_MiniGame::TakeInput(const CVec2& origin)
{
    // After the win the input is left alone, so no further shot can take the count below zero.
    if (IsWon())
        return true;
    if (m_uState == STATE_READY)
    {
        bool start = false;
        if (CMouse::HasEvent(EVENT_LEFT_PRESS))
        {
            CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
            start = true;
        }
        else
            start = CKeyboard::GetChar() != 0;
        // Without a start the frame simply goes on; with one, the result of the start event
        // decides. The click that starts the game returns here and does not fire as well.
        return !start || SetState(STATE_SHOOTING);
    }
    if (!CMouse::HasEvent(EVENT_LEFT_PRESS))
        return true;
    CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
    // The shot is announced whether it hits or not, and before the revolver or the count changes,
    // so on false both are left as they were.
    if (!RaiseMiniGameEvent(EVENT_SHOT))
        return false;
    PlayAnimation(m_pRevolver, REVOLVER_SHOT, false, true);
    // The hit areas count from the control's corner. With an origin of (100, 50), a cursor at
    // (500, 200) becomes (400, 150), which lies in area 0 and scores only if scarecrow 0 may be
    // hit just then.
    const int area = HitArea(MiniGameCursorPoint() - origin);
    if (area >= 0 && m_pScarecrows && m_pScarecrows->TryShoot(uint32_t(area)))
    {
        --m_iTargetsLeft;
        m_fHitFlash = HIT_FLASH;
    }
    return true;
}

bool CVP3Lock21_MiniGame::Update(float dt)
{
    // The skip button works only while shooting. Stop deletes the objects used below, so the frame
    // must end here.
    if (m_uState == STATE_SHOOTING && UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    SetupCamera();
    if (m_pScarecrows)
        m_pScarecrows->Update(dt);
    AnimationEvent events[CMotionCombine::MAX_EVENTS];
    const uint32_t count = TakeEvents(m_pClapperboard, dt, events);
    for (uint32_t i = 0; i < count; ++i)
        OnClapperboardEvent(events[i]);
    // Comes before the input, so a shot fired in TakeInput replaces an idle begun here.
    Aim(dt);
    const CVec2 origin = ControlOrigin(*this);
    PlaceOverlay(m_pBarFrame, BAR_FRAME_SPRITE.position + origin);
    UpdateOverlay(m_pBarFrame, dt);
    PlaceOverlay(m_pCrosshair, MiniGameCursorPoint());
    UpdateOverlay(m_pCrosshair, dt);
    UpdateCursor();
    if (!TakeInput(origin))
        return false;
    for (CSprite* bar : {m_pBarBack, m_pBarFill})
        if (bar)
        {
            bar->SetPosition(BAR_POSITION + origin);
            bar->Update(dt);
        }
    // Runs on below zero until the next hit sets it to 0.45 again.
    m_fHitFlash -= dt;
    // TakeInput has already counted this frame's hit, so the twentieth wins without delay. The
    // IsWon test keeps Win from being called again in later frames, while the count stays at 0.
    if (m_iTargetsLeft == 0 && !IsWon())
    {
        if (!Win())
            return false;
        if (m_pScarecrows)
            m_pScarecrows->Halt();
    }
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock21_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    RenderItem item;
    SetupLights(item);
    if (m_uState == STATE_SHOOTING && m_pScarecrows)
        m_pScarecrows->Queue(item);
    QueueActor(item, m_pRevolver);
    QueueActor(item, m_pClapperboard);
    // The actors are drawn before the overlays, so the bar and the crosshair lie on top of the
    // scene.
    CRenderQueue::RenderObjects();
    if (m_uState == STATE_SHOOTING)
    {
        RenderOverlay(m_pBarFrame);
        if (m_pBarBack)
            m_pBarBack->Render();
        const float fraction = BarFraction(m_iTargetsLeft);
        RenderGauge(m_pBarFill, fraction, m_fHitFlash, fraction, FlashColor(m_fHitFlash));
        RenderOverlay(m_pCrosshair);
    }
    RenderWinScreen();
    RestoreViewport();
}
