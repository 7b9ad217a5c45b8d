/*
 * Plays a catching game in which blobs grow, ripen, drop, bounce off a paddle and are collected in
 * a jar. Start builds the sprites and stores the arena rectangle in static members, where the
 * blobs read it. Update moves the paddle first, then the blobs against it, then spawns, counts and
 * checks for the win. Events may end the scene in the middle of this, so a false result is passed
 * up at once and nothing is touched after it.
 */
#include "game/locations/cvp3lock05_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/renderitem.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/ctextctrl.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameutil.h"

#include <cstdio>

namespace Lock05
{
// Provisional (see the header): every row but frames 0, 8, 23, 41, 56 and 65.
const CVec2 PLACEMENT[FRAME_COUNT] = {
    {-70, 0},    {-64, -6},   {-58, -13},   {-52, -20},   {-46, -26},   {-40, -32},   {-34, -39},
    {-28, -46},  {-22, -52},  {-21, -60},   {-19, -67},   {-18, -75},   {-16, -82},   {-15, -90},
    {-13, -98},  {-12, -105}, {-10, -113},  {-9, -120},   {-7, -128},   {-6, -136},   {-4, -143},
    {-3, -151},  {-1, -158},  {0, -166},    {-1, -165},   {-1, -165},   {-2, -164},   {-3, -164},
    {-4, -163},  {-4, -163},  {-5, -162},   {-6, -162},   {-6, -161},   {-7, -160},   {-8, -160},
    {-9, -159},  {-9, -159},  {-10, -158},  {-11, -158},  {-12, -157},  {-12, -157},  {-13, -156},
    {-17, -154}, {-22, -152}, {-26, -149},  {-31, -147},  {-35, -145},  {-39, -143},  {-44, -141},
    {-48, -138}, {-53, -136}, {-57, -134},  {-61, -132},  {-66, -130},  {-70, -127},  {-75, -125},
    {-79, -123}, {-97, -119}, {-114, -115}, {-132, -111}, {-149, -107}, {-167, -104}, {-184, -100},
    {-202, -96}, {-219, -92}, {-237, -88},  {-12, -156},  {-13, -157},  {-12, -158},  {-13, -159},
    {-12, -156}, {-13, -157}, {-12, -158},  {-13, -159},  {-12, -156},  {-13, -157},  {-12, -158},
    {-13, -159}, {-12, -156}, {-13, -157},  {-12, -158},  {-13, -159},  {-12, -156},  {-13, -157},
    {-12, -158}, {-13, -159}, {-12, -156},  {-13, -157},  {-12, -158},  {-13, -159},  {-12, -156},
    {-13, -157}, {-12, -158}, {-13, -159},  {-12, -156},  {-13, -157},  {-12, -158},
};

// The speeds are all positive, so a released blob first moves to the right.
float StartSpeed(uint32_t draw)
{
    return draw == 0 ? 85.0f : draw == 1 ? 52.0f : 38.0f;
}

uint32_t SheetFor(float r)
{
    return r < 0.33f ? 0 : r < 0.66f ? 1 : 2;
}

bool MoveBlob(CVec2& pos, CVec2& velocity, float t, const CVec2& corner, float width, float left, float right)
{
    const bool over = corner.x < pos.x && pos.x < corner.x + width;
    // The paddle catches from 5 above its top edge to 10 below it: with the edge at 600, a blob at
    // y 595 to 610 bounces. Its x must lie strictly between the paddle's ends.
    bool bounced = over && corner.y - 5.0f <= pos.y && pos.y <= corner.y + 10.0f;
    // A step longer than the window (a fast blob at a low frame rate) would carry the blob from
    // above it to below it: it bounces instead of falling through the paddle.
    const float next = pos.y + (velocity.y + GRAVITY * t) * t;
    // With the edge at 600, a blob at 590 whose step would end at 615 never stands inside the
    // window, and this test catches it.
    if (over && !bounced && velocity.y > 0.0f && pos.y < corner.y - 5.0f && next > corner.y + 10.0f)
        bounced = true;
    // A blob already on its way up keeps its velocity; flipping it again while it is still in the
    // window would drive it back down into the paddle.
    if (bounced)
        velocity.y = velocity.y < 0.0f ? velocity.y : -velocity.y;
    // Velocity changes before position, the same order used to compute next above, so the
    // prediction matches the real step.
    velocity.y += GRAVITY * t;
    pos.x += velocity.x * t;
    pos.y += velocity.y * t;
    // One reflection sets the blob on the wall it crossed; a second could only follow a crossing
    // of both walls in one step.
    for (int i = 0; i < 2 && (pos.x < left || pos.x > right); ++i)
    {
        pos.x = pos.x < left ? left : right;
        velocity.x = -velocity.x;
    }
    return bounced;
}

// Requires a blob that is not rising, so one thrown up through the jar is not collected on the
// way. JAR_INSET trims the left and top edges only; the right and bottom edges use the full size.
bool InJar(const CVec2& pos, float vy, const CVec2& jar, const CVec2& jarSize)
{
    return vy >= 0.0f && jar.x + JAR_INSET <= pos.x && pos.x <= jar.x + jarSize.x &&
           jar.y + JAR_INSET <= pos.y && pos.y <= jar.y + jarSize.y;
}

// Steps through 0, 1, 2, 1, 0: a timer of 0.1 gives 0, -0.02 gives 1, -0.07 gives 2, -0.12 gives
// 1, and -0.2 gives 0 with reset set. The sum never drops below 0, so the cast at the end is
// harmless.
uint32_t TwitchOffset(float timer, bool& reset)
{
    int offset = 0;
    if (timer <= 0.0f)
        ++offset;
    if (timer <= -0.05f)
        ++offset;
    if (timer <= -0.1f)
        --offset;
    reset = timer <= -0.15f;
    if (reset)
        --offset;
    return uint32_t(offset);
}
} // namespace Lock05

using namespace Lock05;

namespace
{
const char* const EVENT_JUMP = "%s_MiniGameMoldJump";
const char* const EVENT_DROP = "%s_MiniGameMoldDrop";
const char* const EVENT_DIE = "%s_MiniGameMoldDie";
const char* const EVENT_IN_BASKET = "%s_MiniGameMoldInBasket";
const char* const ARENA_SHEET = "loc06.dat";
const char* const BUBBLES = "loc06_bubles.emt";
const uint32_t JAR_FRAME = 3;
const uint32_t PADDLE_FRAME = 4;
const CVec2 JAR_PLACE(540.0f, 234.0f);
const float BUBBLES_BELOW = 50.0f;

// A missing sheet or frame gives a size of 0 by 0 instead of an error.
CVec2 FrameSize(const CFramesHolder* sheet, uint32_t frame)
{
    const FrameRect* r = sheet ? sheet->GetFrameRect(frame) : nullptr;
    return r ? CVec2(float(r->width), float(r->height)) : CVec2(0.0f, 0.0f);
}

// A sprite on a copy of the sheet showing the frame, sized to it.
CSprite* NewFrameSprite(const CFramesHolder& sheet, uint32_t frame)
{
    // The sprite gets a copy of its own, so the caller still has to delete the sheet it passed in.
    CSprite* sprite = NEW CSprite(NEW CFramesHolder(sheet));
    sprite->SetFrame(frame);
    sprite->SetSize(FrameSize(&sheet, frame));
    return sprite;
}
} // namespace

const char* const CVP3Lock05_MiniGame::MOLD_SHEETS[3] = {"loc06_plesen1.dat", "loc06_plesen2.dat",
                                                         "loc06_plesen3.dat"};
// Blobs hold no pointer to the game and read these instead. Start must set them before a blob is
// updated.
CVec2 CVP3Lock05_MiniGame::s_ArenaOrigin(0.0f, 0.0f);
CVec2 CVP3Lock05_MiniGame::s_ArenaSize(0.0f, 0.0f);

// ---- CMoldBlob -----------------------------------------------------------------------------

CMoldBlob::CMoldBlob(CFramesHolder* sheet)
    : m_uState(STATE_GROWING), m_pSprite(NEW CSprite(sheet)), m_uFrame(0), m_fFrameTimer(0.0f),
      m_fRotation(0.0f), m_Velocity(StartSpeed(CRandom::GetInt(3)), START_VY)
{
    m_pSprite->SetFrame(0);
}

CMoldBlob::~CMoldBlob()
{
    delete m_pSprite;
}

const CVec2& CMoldBlob::GetPosition() const
{
    return m_pSprite->GetPosition();
}

bool CMoldBlob::Animate(float dt)
{
    m_fFrameTimer += dt;
    const uint32_t steps = uint32_t(m_fFrameTimer / FRAME_TIME);
    // Keeps the unused part of the time: two and a half frames' worth advances two frames and
    // leaves half a frame for the next call.
    m_fFrameTimer -= float(steps) * FRAME_TIME;
    if (steps == 0)
        return true;
    if (m_uState == STATE_GROWING)
    {
        m_uFrame += steps;
        if (m_uFrame > LAST_GROWING)
        {
            // Steps beyond the last growing frame are dropped, so ripening begins at its first
            // frame even after a long dt.
            m_uFrame = FIRST_RIPE;
            m_uState = STATE_RIPE;
        }
    }
    else if (m_uState == STATE_RIPE)
    {
        m_uFrame += steps;
        // Makes one random draw for each pass through the ripe frames, several if dt was long.
        // FALLING_FRAME must not be above LAST_RIPE, because this condition is tested again after
        // the release.
        while (m_uFrame > LAST_RIPE)
        {
            if (CRandom::GetFloat() < WOBBLE_CHANCE)
            {
                // Subtracting the loop length, not setting the first frame, keeps the steps taken
                // past the end.
                m_uFrame -= RIPE_LOOP;
                continue;
            }
            // Released where it hung: the same place on screen, now turning about its centre.
            m_uFrame = FALLING_FRAME;
            m_uState = STATE_FALLING;
            CVec2 centre = FrameSize(m_pSprite->GetFramesHolder(), FALLING_FRAME);
            centre *= 0.5f;
            m_pSprite->SetHotPoint(centre);
            // While hanging, the top left corner is the origin minus the placement. For a
            // placement of (-70, 0) and a 40 by 40 frame that is origin + (70, 0); the new
            // position is origin + (90, 20) with hot point (20, 20), which gives the same corner.
            m_pSprite->SetPosition(CVP3Lock05_MiniGame::GetArenaOrigin() - PLACEMENT[FALLING_FRAME] + centre);
            if (!RaiseMiniGameEvent(EVENT_JUMP))
                return false;
        }
    }
    return true;
}

bool CMoldBlob::Update(float dt, const CVec2& paddleCorner, float paddleWidth)
{
    if (!Animate(dt))
        return false;
    m_pSprite->SetFrame(m_uFrame);
    // Frames differ in size, so the size has to follow each frame change.
    m_pSprite->SetSize(FrameSize(m_pSprite->GetFramesHolder(), m_uFrame));
    if (m_uState == STATE_FALLING)
    {
        // Motion runs on time scaled by FALL_SPEED, whereas the spin below uses plain dt.
        if (!Move(FALL_SPEED * dt, paddleCorner, paddleWidth))
            return false;
        // The spin follows the horizontal direction, so it reverses when the blob bounces off a
        // wall.
        m_fRotation += m_Velocity.x > 0.0f ? SPIN * dt : -SPIN * dt;
        m_pSprite->SetRotation(m_fRotation);
    }
    else
    {
        // A hanging blob stays at the arena origin and seems to move because its hot point changes
        // from frame to frame.
        m_pSprite->SetHotPoint(PLACEMENT[m_uFrame < FRAME_COUNT ? m_uFrame : 0]);
        m_pSprite->SetPosition(CVP3Lock05_MiniGame::GetArenaOrigin());
    }
    m_pSprite->Update(dt);
    return true;
}

bool CMoldBlob::Move(float t, const CVec2& corner, float width)
{
    CVec2 pos = m_pSprite->GetPosition();
    const float left = CVP3Lock05_MiniGame::GetArenaOrigin().x;
    const float right = left + CVP3Lock05_MiniGame::GetArenaSize().x;
    const bool bounced = MoveBlob(pos, m_Velocity, t, corner, width, left, right);
    // The position is the blob's centre here, so up to half of it can show beyond a wall. It is
    // stored before the event is raised, as the handler may end the scene.
    m_pSprite->SetPosition(pos);
    return !bounced || RaiseMiniGameEvent(EVENT_JUMP);
}

void CMoldBlob::Render()
{
    m_pSprite->Render();
}

// ---- CVP3Lock05_MiniGame -------------------------------------------------------------------

CVP3Lock05_MiniGame::CVP3Lock05_MiniGame()
    : m_pPaddle(nullptr), m_pJar(nullptr), m_pMoldSheets(), m_pBlobs(), m_fSpawnTimer(0.0f), m_uCollected(0)
{
}

CVP3Lock05_MiniGame::~CVP3Lock05_MiniGame()
{
    DeleteObjects();
}

// Nulling what it deletes lets Start, Stop and the destructor call it in any order. Blobs draw
// from copies of the mold sheets, so those can go separately.
void CVP3Lock05_MiniGame::DeleteObjects()
{
    for (CMoldBlob*& blob : m_pBlobs)
    {
        delete blob;
        blob = nullptr;
    }
    for (CFramesHolder*& sheet : m_pMoldSheets)
    {
        delete sheet;
        sheet = nullptr;
    }
    delete m_pJar;
    delete m_pPaddle;
    m_pJar = m_pPaddle = nullptr;
}

void CVP3Lock05_MiniGame::Start()
{
    DeleteObjects();
    m_Bubbles.Load(BUBBLES);
    m_Bubbles.SetPosition(CVec3(0.0f, 0.0f, 0.0f));
    m_Bubbles.Start(true);
    // The arena must be known before the jar is placed, since its position is relative to the
    // origin.
    SetArenaOrigin(ControlOrigin(*this));
    SetArenaSize(ControlSize(*this));
    if (CFramesHolder* sheet = CFramesHolder::Create(ARENA_SHEET))
    {
        m_pPaddle = NewFrameSprite(*sheet, PADDLE_FRAME);
        // The hot point is the middle of the top edge, so the paddle centres on the cursor and
        // PADDLE_Y is the height of its surface.
        m_pPaddle->SetHotPoint(CVec2(FrameSize(sheet, PADDLE_FRAME).x * 0.5f, 0.0f));
        m_pJar = NewFrameSprite(*sheet, JAR_FRAME);
        m_pJar->SetPosition(JAR_PLACE + s_ArenaOrigin);
        delete sheet;
    }
    for (uint32_t i = 0; i < 3; ++i)
        m_pMoldSheets[i] = CFramesHolder::Create(MOLD_SHEETS[i]);
    // A timer of 0 makes the first update grow a blob without a pause.
    m_fSpawnTimer = 0.0f;
    m_uCollected = 0;
    CVP3MiniGame::Start();
}

void CVP3Lock05_MiniGame::Stop()
{
    m_Bubbles.Start(false);
    DeleteObjects();
    CVP3MiniGame::Stop();
}

void CVP3Lock05_MiniGame::SetupCamera()
{
    PlaceCamera({CVec3(0.0f, 0.0f, -3.0f), CVec3(0.0f, 0.0f, 0.0f), 0.5754874f, 0.1f, 10.0f});
}

void CVP3Lock05_MiniGame::SetupLights(RenderItem& item)
{
    // Clears the light slots and relies on white ambient light alone.
    for (CBaseLightSource*& light : item.light)
        light = nullptr;
    *CRenderQueue::GetAmbientColor() = CColor(0xFFFFFFu);
}

void CVP3Lock05_MiniGame::UpdateCursor()
{
    CGameCursor* cursor = CGameApp::GetCursor();
    if (!cursor)
        return;
    if (IsWon())
    {
        cursor->Visible() = 1;
        return;
    }
    const CVec2 point = MiniGameCursorPoint();
    const CVec2 f(point.x / MINI_GAME_SCREEN.x, point.y / MINI_GAME_SCREEN.y);
    const bool overSkip = GetSkipButton() && GetSkipButton()->HitTest(f);
    // Inside the arena the paddle stands in for the cursor, which comes back over the skip button
    // and outside the control.
    cursor->Visible() = !HitTest(f) || overSkip ? 1 : 0;
}

bool CVP3Lock05_MiniGame::RemoveBlob(uint32_t slot, const char* event)
{
    delete m_pBlobs[slot];
    // The slot is emptied before the event is raised, so a handler that stops the game cannot
    // delete the blob a second time.
    m_pBlobs[slot] = nullptr;
    return RaiseMiniGameEvent(event);
}

bool CVP3Lock05_MiniGame::SpawnMold(float dt)
{
    m_fSpawnTimer -= dt;
    if (m_fSpawnTimer > 0.0f)
        return true;
    uint32_t existing = 0;
    for (const CMoldBlob* blob : m_pBlobs)
        if (blob)
        {
            ++existing;
            // A new blob grows only when every other one falls.
            if (blob->GetState() != CMoldBlob::STATE_FALLING)
            {
                m_fSpawnTimer = SPAWN_RETRY;
                return true;
            }
        }
    // Counts blobs in the air as if they were caught: with two still needed and two falling, none
    // grows. The collected count thus cannot pass GOAL.
    if (m_uCollected + existing >= GOAL)
    {
        m_fSpawnTimer = SPAWN_RETRY;
        return true;
    }
    for (CMoldBlob*& blob : m_pBlobs)
        if (!blob)
        {
            CFramesHolder* sheet = m_pMoldSheets[SheetFor(CRandom::GetFloat())];
            // The timer stays at or below 0, so the next update tries again and may draw another
            // sheet.
            if (!sheet)
                return true; // logged when the sheet failed; no blob can grow on it
            blob = NEW CMoldBlob(NEW CFramesHolder(*sheet));
            if (!RaiseMiniGameEvent(EVENT_DROP))
                return false;
            m_fSpawnTimer = SPAWN_PAUSE;
            return true;
        }
    return true;
}

bool CVP3Lock05_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    SetupCamera();
    UpdateCursor();
    const CVec2 cursor = MiniGameCursorPoint();
    if (m_pPaddle && !IsWon())
    {
        const float left = s_ArenaOrigin.x, right = s_ArenaOrigin.x + s_ArenaSize.x;
        // Limits the centre of the paddle to the arena, so half of it may stick out at either
        // side.
        m_pPaddle->SetPosition(CVec2(cursor.x < left ? left : cursor.x > right ? right : cursor.x, PADDLE_Y));
        m_pPaddle->Update(dt);
    }
    if (m_pJar)
        m_pJar->Update(dt);
    if (m_Bubbles.IsActive())
    {
        CPerspectiveCamera* camera = CRenderQueue::GetCamera();
        if (m_pPaddle)
        {
            const CVec2 below = m_pPaddle->GetPosition() + CVec2(0.0f, BUBBLES_BELOW);
            const CVec2 f((below.x - s_ArenaOrigin.x) / s_ArenaSize.x,
                          (below.y - s_ArenaOrigin.y) / s_ArenaSize.y);
            CVec3 ray;
            camera->Unproject(ray, f);
            const CVec3& eye = camera->GetPosition();
            if (ray.z != 0.0f)
                m_Bubbles.SetPosition(eye - ray * (eye.z / ray.z));
        }
        m_Bubbles.Update(dt, camera);
    }
    // The top left corner, which MoveBlob expects. Without a paddle the width is 0, and no x lies
    // strictly between equal ends, so nothing bounces.
    const CVec2 corner = m_pPaddle ? m_pPaddle->GetPosition() - m_pPaddle->GetHotPoint() : CVec2(0.0f, 0.0f);
    const float width = m_pPaddle ? m_pPaddle->GetSize().x : 0.0f;
    for (uint32_t i = 0; i < BLOB_SLOTS; ++i)
    {
        CMoldBlob* blob = m_pBlobs[i];
        if (!blob)
            continue;
        // On false the event may have deleted this blob, so it must not be read again.
        if (!blob->Update(dt, corner, width))
            return false;
        if (blob->GetPosition().y > DEATH_Y)
        {
            if (!RemoveBlob(i, EVENT_DIE))
                return false;
        }
        else if (m_pJar &&
                 InJar(blob->GetPosition(), blob->GetVelocity().y, m_pJar->GetPosition(), m_pJar->GetSize()))
        {
            ++m_uCollected;
            if (!RemoveBlob(i, EVENT_IN_BASKET))
                return false;
        }
    }
    if (!IsWon() && !SpawnMold(dt))
        return false;
    if (CGuiWindow* window = GetWindow())
        if (CTextCtrl* text = window->FindControlAs<CTextCtrl>("textfield"))
        {
            char line[32];
            // Two 32-bit numbers, the slash and the terminator need at most 22 characters, which
            // fits the buffer.
            snprintf(line, sizeof line, "%u/%u", m_uCollected, GOAL);
            WCHAR wide[32];
            Utf8ToUtf16(wide, 32, line);
            text->SetText(wide);
        }
    // IsWon is tested first so that Win runs once, although the count stays at GOAL.
    if (!IsWon() && m_uCollected >= GOAL && !Win())
        return false;
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock05_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    RenderItem item;
    SetupLights(item);
    item.object = &m_Bubbles;
    // Only queued here: the bubbles are drawn by RenderObjects below, over the blobs and the jar
    // but under the paddle.
    CRenderQueue::AddRenderItem(item);
    // Falling blobs lie behind the jar, rising ones in front of it.
    for (CMoldBlob* blob : m_pBlobs)
        if (blob && blob->GetVelocity().y >= 0.0f)
            blob->Render();
    if (m_pJar)
        m_pJar->Render();
    for (CMoldBlob* blob : m_pBlobs)
        if (blob && blob->GetVelocity().y < 0.0f)
            blob->Render();
    CRenderQueue::RenderObjects();
    if (m_pPaddle)
        m_pPaddle->Render();
    RenderWinScreen();
    RestoreViewport();
}
