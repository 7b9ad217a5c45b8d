/*
 * Runs a fire-fighting game on three strength numbers, with emitters and sprites that merely show
 * them. An update goes from mouse to aim, from aim to hose matrix, from hose to water, and from
 * expiring water drops to the strengths; their average drives the gauge, its flash and the win.
 * The rules sit in free functions that touch no sprites or input, and the class feeds them. The
 * steps of Update depend on that order, because each reads what the one before has just written.
 */
#include "game/locations/cvp3lock03_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/renderitem.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/locations/directionallights.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

#include <cmath>

namespace Lock03
{
// The hit rectangles are in the 641 by 458 space of HIT_SCALE and do not overlap, so a drop
// weakens at most one fire.
const FireDesc FIRES[FIRE_COUNT] = {
    {CVec3(1.41502f, 1.11214f, 2.62598f), CVec3(1.41502f, 1.71214f, 2.62598f),
     CRect(CVec2(454.0f, 76.0f), CVec2(521.0f, 162.0f))},
    {CVec3(-1.40114f, 1.11214f, 2.62598f), CVec3(-1.40114f, 1.71214f, 2.62598f),
     CRect(CVec2(74.0f, 68.0f), CVec2(149.0f, 158.0f))},
    {CVec3(-0.40291f, -0.68317f, 2.62598f), CVec3(-0.40291f, -0.28317f, 2.62598f),
     CRect(CVec2(203.0f, 271.0f), CVec2(258.0f, 430.0f))},
};

// Strength below 0 works as a delay: a fire at -0.01 needs two seconds at RESTART to get back to
// 0. The last step may end slightly above 1, where growth stops; the value is not pulled back.
float Regrow(float strength, float dt)
{
    if (strength <= 0.0f)
        return strength + RESTART * dt;
    if (strength < 1.0f)
        return strength + REGROW * dt;
    return strength;
}

// Cutting negatives to 0 keeps a soaked fire from hiding a burning one: -0.3, 0.3 and 0 average
// 0.1, not 0. The result is therefore 0 only when no strength is positive, which is the win
// condition.
float Average(const float strengths[FIRE_COUNT])
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < FIRE_COUNT; ++i)
        sum += strengths[i] > 0.0f ? strengths[i] : 0.0f;
    return sum / 3.0f;
}

void CountHits(const CVec2* points, uint32_t count, uint32_t hits[FIRE_COUNT])
{
    for (uint32_t f = 0; f < FIRE_COUNT; ++f)
        hits[f] = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // A drop at (0.75, 0.25) becomes (480.75, 114.5), which lies inside the rectangle of the
        // first fire.
        const CVec2 p(points[i].x * HIT_SCALE.x, points[i].y * HIT_SCALE.y);
        for (uint32_t f = 0; f < FIRE_COUNT; ++f)
            if (FIRES[f].hit.Contains(p))
                ++hits[f];
    }
}

void MoveAim(Aim& aim, float dx, float dy, bool spraying, float dt)
{
    // Mouse movement counts only while spraying, but the velocity it leaves keeps carrying the aim
    // after the button is released.
    if (spraying)
    {
        aim.point.x += dx;
        aim.point.y += dy;
        // Guards the divisions below against a zero or tiny dt. A move of 10 pixels in 0.02 s adds
        // 5 to the x velocity but only 0.25 to the y velocity, so the aim glides mostly sideways.
        if (dt >= 0.001f)
        {
            aim.velocity.x += dx / dt * 0.01f;
            aim.velocity.y += dy / dt * 0.0005f;
        }
    }
    aim.point.x += aim.velocity.x * dt;
    aim.point.y += aim.velocity.y * dt;
    // Damping takes about 40 percent of the velocity per second. The factor turns negative for a
    // dt above 2.
    aim.velocity *= 1.0f - 0.5f * dt;
    // Limits the aim to x from -50 to 1074 and y from -100 to 418. The velocity is left alone, so
    // at an edge the aim stays pressed against it until damping or the mouse changes that.
    aim.point.x = Clamp(-50.0f, 1024.0f + 50.0f, aim.point.x);
    aim.point.y = Clamp(-100.0f, 768.0f - 350.0f, aim.point.y);
}

// Rewrites the three axis rows and leaves the position in elements 12 to 14, so it can be repeated
// each update without drift. The aimed point must differ from that position and must not lie
// straight above or below it, or the side axis has no length.
void AimHose(CMatrix4& hose, const CVec3& aimed)
{
    const CVec3 at(hose.m[12], hose.m[13], hose.m[14]);
    CVec3 forward = aimed - at, side, up;
    side.Cross(CVec3(0.0f, 1.0f, 0.0f), forward);
    up.Cross(forward, side);
    side.Normalize();
    up.Normalize();
    forward.Normalize();
    const CVec3* rows[3] = {&side, &up, &forward};
    for (int r = 0; r < 3; ++r)
    {
        hose.m[4 * r + 0] = rows[r]->x;
        hose.m[4 * r + 1] = rows[r]->y;
        hose.m[4 * r + 2] = rows[r]->z;
    }
}

// An average of 1 gives 0.02, 0.5 gives 0.485 and 0 gives 0.95, so the gauge is neither quite
// empty nor quite full at the ends.
float GaugeFraction(float average)
{
    return (1.0f - average) * 0.93f + 0.02f;
}

float FlashFraction(float average)
{
    return 1.0f - average;
}

uint32_t FlashColor(float timer)
{
    return FlashGrey(timer, FLASH_TIME);
}
} // namespace Lock03

using namespace Lock03;

namespace
{
const char* const EVENT_WATER = "%s_MiniGameWater";
const char* const FIRE_FILE = "loc01_fire_desk2.emt";
const char* const SMOKE_FILE = "loc03_smoke.emt";
const char* const SHEET = "loc04.dat";
const uint32_t PICTURE_FRAME = 4;
const uint32_t GAUGE_FRAME = 2;
const uint32_t SMOKE_PRERUNS = 100;
constexpr float SMOKE_PRERUN_STEP = 0.2f;

// Creates a separate holder for each part and hands it to the sprite. Returns null when the sheet
// cannot be created, so users of the parts test the pointer first.
CSprite* NewPart(uint32_t frame, const CVec2& position, const CVec2& size)
{
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    if (!sheet)
        return nullptr;
    CSprite* sprite = NEW CSprite(sheet);
    sprite->SetFrame(frame);
    sprite->SetPosition(position);
    sprite->SetSize(size);
    return sprite;
}
} // namespace

const char* const CVP3Lock03_MiniGame::HOSE_FILE = "branzboyt.mei";
const char* const CVP3Lock03_MiniGame::WATER_FILE = "loc04_voda.emt";

CVP3Lock03_MiniGame::CVP3Lock03_MiniGame()
    : m_pHose(nullptr), m_fAverage(0.0f), m_fFlashTimer(0.0f), m_pPicture(nullptr), m_pGauge(nullptr),
      m_AimPoint(0.0f, 0.0f), m_AimVelocity(0.0f, 0.0f), m_fSwayPhase(0.0f)
{
    for (Fire& f : m_Fires)
        f.strength = 0.0f;
    m_HoseMatrix.SetIdentity();
    m_HoseMatrix.m[12] = HOSE_AT.x;
    m_HoseMatrix.m[13] = HOSE_AT.y;
    m_HoseMatrix.m[14] = HOSE_AT.z;
    // A missing hose is logged by its loader; the game then runs without it.
    m_pHose = CMeshInstance::Load(HOSE_FILE);
    if (m_pHose)
        m_pHose->SetTransform(&m_HoseMatrix);
    m_Water.Load(WATER_FILE);
    // The hose and the water are given the address of the same matrix once, here, and AimHose
    // later changes it in place.
    m_Water.SetTransform(&m_HoseMatrix);
}

CVP3Lock03_MiniGame::~CVP3Lock03_MiniGame()
{
    Stop();
    delete m_pHose;
}

void CVP3Lock03_MiniGame::DeleteSprites()
{
    delete m_pGauge;
    delete m_pPicture;
    // Clearing the pointers allows repeated calls: Start, Stop and the destructor all lead here.
    m_pGauge = m_pPicture = nullptr;
}

void CVP3Lock03_MiniGame::Start()
{
    // Start may follow an earlier run that was not stopped, whose sprites would otherwise leak.
    DeleteSprites();
    m_Water.Start(false);
    const CCamera* camera = CRenderQueue::GetCamera();
    for (uint32_t i = 0; i < FIRE_COUNT; ++i)
    {
        m_Fires[i].fire.Load(FIRE_FILE);
        m_Fires[i].fire.SetPosition(FIRES[i].fire);
        m_Fires[i].fire.Start(true);
        m_Fires[i].smoke.Load(SMOKE_FILE);
        m_Fires[i].smoke.SetPosition(FIRES[i].smoke);
        m_Fires[i].smoke.Start(true);
    }
    // Twenty seconds of smoke before the first frame.
    for (uint32_t n = 0; n < SMOKE_PRERUNS; ++n)
        for (Fire& f : m_Fires)
            f.smoke.Update(SMOKE_PRERUN_STEP, camera);
    m_AimPoint = ControlOrigin(*this) + CVec2(ControlSize(*this).x * 0.5f, ControlSize(*this).y * 0.5f);
    m_AimVelocity = CVec2(0.0f, 0.0f);
    m_fSwayPhase = 0.0f;
    m_pPicture = NewPart(PICTURE_FRAME, CVec2(191.0f, 81.0f), CVec2(641.0f, 458.0f));
    m_pGauge = NewPart(GAUGE_FRAME, CVec2(207.0f, 279.0f), CVec2(38.0f, 238.0f));
    for (Fire& f : m_Fires)
        f.strength = 1.0f;
    // Must agree with the full strengths set above, since UpdateFires measures the next drop
    // against it and RenderHud draws from it.
    m_fAverage = 1.0f;
    m_fFlashTimer = 0.0f;
    CVP3MiniGame::Start();
}

void CVP3Lock03_MiniGame::Stop()
{
    m_Water.Start(false);
    // UpdateAim locks the mouse while water runs; a stop in the middle of spraying would leave it
    // locked.
    CMouse::SetLocked(false);
    DeleteSprites();
    CVP3MiniGame::Stop();
}

void CVP3Lock03_MiniGame::SetupCamera()
{
    // Placed anew at the start of an update, because UpdateAim unprojects and UpdateFires projects
    // through this camera.
    PlaceCamera({CVec3(0.17008f, 0.73834f, -3.08124f), CVec3(0.17008f, 0.73834f, -1.24019f), 0.5754874f, 0.5f,
                 30.0f});
}

void CVP3Lock03_MiniGame::SetupLights(RenderItem& item)
{
    // Static because a render item refers to its lights by pointer, so the light has to outlive
    // this call. Its direction is the third row of the camera matrix and so follows the view.
    static CDirectionalLight light;
    const CMatrix4& view = CRenderQueue::GetCamera()->GetWorldMatrix();
    PutDirectionalLight(item, light, {CVec3(view.m[8], view.m[9], view.m[10]), 0xFFFFFFu, 0x777777u});
}

bool CVP3Lock03_MiniGame::UpdateAim(float dt)
{
    const bool spray = !IsWon() && CMouse::IsButtonDown(0);
    // The event is raised only when the water switches on or off, not on each update the button is
    // held. Winning counts as letting go, which also shuts the water off.
    if (spray != m_Water.IsActive())
    {
        m_Water.Start(spray);
        const ScriptValue on(spray);
        if (!RaiseMiniGameEvent(EVENT_WATER, &on, 1))
            return false;
    }
    // Read back from the emitter, so the mouse lock and the cursor follow what the water really
    // does.
    const bool active = m_Water.IsActive();
    CMouse::SetLocked(active);
    if (CGameCursor* cursor = CGameApp::GetCursor())
        cursor->Visible() = active ? 0 : 1;
    Aim aim = {m_AimPoint, m_AimVelocity};
    MoveAim(aim, float(CMouse::GetDeltaX()), float(CMouse::GetDeltaY()), active, dt);
    m_AimPoint = aim.point;
    m_AimVelocity = aim.velocity;

    m_fSwayPhase += SWAY_SPEED * dt;
    const CVec2 origin = ControlOrigin(*this), size = ControlSize(*this);
    // The sway is added to a copy and never enters m_AimPoint, so it cannot accumulate. It swings
    // 10 pixels to either side, one full cycle taking about 4.8 seconds.
    const CVec2 p(m_AimPoint.x + SWAY * std::sin(m_fSwayPhase), m_AimPoint.y);
    CPerspectiveCamera* camera = CRenderQueue::GetCamera();
    // An empty control would mean dividing by zero; the hose then keeps its last direction.
    if (size.x > 0.0f && size.y > 0.0f)
    {
        CVec3 ray;
        camera->Unproject(ray, CVec2((p.x - origin.x) / size.x, (p.y - origin.y) / size.y));
        AimHose(m_HoseMatrix, camera->GetPosition() + ray * AIM_REACH);
    }
    if (m_pHose)
        m_pHose->Update(dt);
    return true;
}

void CVP3Lock03_MiniGame::UpdateWater(float dt)
{
    // NOZZLE is given relative to the hose, so this has to follow UpdateAim, or the water would
    // start from the previous direction.
    m_Water.SetPosition(m_HoseMatrix.TransformVector(NOZZLE));
    m_Water.Update(dt, CRenderQueue::GetCamera());
}

void CVP3Lock03_MiniGame::UpdateFires(float dt)
{
    const CCamera* camera = CRenderQueue::GetCamera();
    uint32_t count = 0;
    CParticle* const* particles = m_Water.GetParticles(count);
    const float lifetime = m_Water.GetParams()->maxlifetime;
    CVec2 landing[CParticleEmitter::MAX_PARTICLES];
    uint32_t landed = 0;
    // There is no collision test: a drop counts as landed when one more step of dt would reach its
    // lifetime. With a lifetime of 1 and a dt of 0.02, that begins at age 0.98. The second loop
    // condition keeps the landing array within bounds.
    for (uint32_t i = 0; i < count && landed < CParticleEmitter::MAX_PARTICLES; ++i)
        if (particles[i] && particles[i]->GetAge() + dt >= lifetime)
            camera->Project(landing[landed++], particles[i]->GetPosition());
    uint32_t hits[FIRE_COUNT];
    CountHits(landing, landed, hits);
    float strengths[FIRE_COUNT];
    for (uint32_t f = 0; f < FIRE_COUNT; ++f)
    {
        Fire& fire = m_Fires[f];
        // Hits do not depend on dt but regrowth does, so about 10 drops per second (0.04 / 0.004)
        // just hold a burning fire level.
        fire.strength -= DROP_HIT * float(hits[f]);
        fire.strength = Regrow(fire.strength, dt);
        EmitterParams params = *fire.fire.GetParams();
        // Strength itself may leave the range 0 to 1, so the flame is scaled by a clamped copy; at
        // 0 its speed and size vanish.
        const float s = Clamp(0.0f, 1.0f, fire.strength);
        params.maxspeed = params.widthscale = params.heightscale = s;
        fire.fire.SetParams(params);
        strengths[f] = fire.strength;
    }
    const float previous = m_fAverage;
    m_fAverage = Average(strengths);
    m_fFlashTimer -= dt;
    // Eight drops on one strong fire in a single update take 0.032 off it and about 0.0107 off the
    // average, enough to flash if regrowth is small. Setting the timer after the subtraction gives
    // the flash its full time.
    if (previous - m_fAverage >= FLASH_DROP)
        m_fFlashTimer = FLASH_TIME;
}

bool CVP3Lock03_MiniGame::Update(float dt)
{
    // Stop has deleted the sprites, so nothing more of this update may run.
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    SetupCamera();
    if (!UpdateAim(dt))
        return false;
    UpdateWater(dt);
    UpdateFires(dt);
    const CCamera* camera = CRenderQueue::GetCamera();
    for (Fire& f : m_Fires)
        f.fire.Update(dt, camera);
    for (Fire& f : m_Fires)
        f.smoke.Update(dt, camera);
    if (m_pPicture)
        m_pPicture->Update(dt);
    if (m_pGauge)
        m_pGauge->Update(dt);
    // Testing IsWon first keeps Win from being called again on later updates. When Win returns
    // false, the win screen is not updated either.
    if (!IsWon() && m_fAverage <= 0.0f && !Win())
        return false;
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock03_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    RenderItem item;
    SetupLights(item);
    for (Fire& f : m_Fires)
    {
        item.object = &f.fire;
        CRenderQueue::AddRenderItem(item);
    }
    // The queue is flushed here so that the fires are drawn before the picture, which renders
    // directly and covers them. Smoke, hose and water are queued afterwards and come out on top.
    CRenderQueue::RenderObjects();
    if (m_pPicture)
        m_pPicture->Render();
    for (Fire& f : m_Fires)
    {
        item.object = &f.smoke;
        CRenderQueue::AddRenderItem(item);
    }
    if (m_pHose)
    {
        item.object = m_pHose;
        CRenderQueue::AddRenderItem(item);
    }
    item.object = &m_Water;
    CRenderQueue::AddRenderItem(item);
    CRenderQueue::RenderObjects();
    RenderWinScreen();
    RestoreViewport();
}

void CVP3Lock03_MiniGame::RenderHud()
{
    RenderClock();
    RenderGauge(m_pGauge, GaugeFraction(m_fAverage), m_fFlashTimer, FlashFraction(m_fAverage),
                FlashColor(m_fFlashTimer));
}
