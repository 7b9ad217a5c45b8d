/*
 * Runs a puzzle in which part sprites move between three holders: the loose array, the held
 * pointer and the array of filled places. Start creates the loose parts; each update then lets the
 * cursor pick one up, turns or drags it and tries to fit it, before the turn buttons are moved to
 * it. The free functions in Lock13 hold the layout and fitting rules and read no input. When
 * UpdateHeld returns false, the update ends at once.
 */
#include "game/locations/cvp3lock13_minigame.h"

#include "engine/ecore/ccolor.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/alphamask.h"
#include "game/cgameapp.h"
#include "game/locations/minigameutil.h"

namespace Lock13
{
const CVec2 HOT_POINTS[PART_COUNT] = {
    {48.0f, 71.0f}, {62.0f, 81.0f}, {45.0f, 69.0f}, {73.0f, 52.0f},
    {62.0f, 71.0f}, {63.0f, 57.0f}, {68.0f, 85.0f}, {82.0f, 73.0f},
};
const CVec2 PLACES[PART_COUNT] = {
    {204.0f, 275.0f}, {203.0f, 154.0f}, {209.0f, 70.0f},  {250.0f, 7.0f},
    {282.0f, 72.0f},  {333.0f, 163.0f}, {307.0f, 216.0f}, {272.0f, 315.0f},
};

// Fills two columns of four rows, at 0.1, 0.3, 0.5 and 0.7 of the height, then shuffles the
// positions only, so no two parts share a spot. In an 800 by 600 control at (0, 0), k = 6 is first
// put at (704, 300).
void LooseLayout(const CVec2& origin, const CVec2& size, CVec2 positions[PART_COUNT],
                 float rotations[PART_COUNT])
{
    for (uint32_t k = 0; k < PART_COUNT; ++k)
    {
        rotations[k] = WrapAngle(float(CRandom::GetInt(4)) * QUARTER);
        const float column = k < 4 ? 0.12f : 0.88f;
        positions[k] = CVec2(origin.x + size.x * column, origin.y + size.y * (0.1f + 0.2f * float(k % 4)));
    }
    for (uint32_t i = 0; i < SHUFFLE_SWAPS; ++i)
    {
        const uint32_t a = CRandom::GetInt(PART_COUNT);
        const uint32_t b = CRandom::GetInt(PART_COUNT);
        const CVec2 t = positions[a];
        positions[a] = positions[b];
        positions[b] = t;
    }
}

// Three quarter turns plus one to the right make a full turn and give 0; one to the left from 0
// gives three quarters, about 4.712.
float Turned(float rotation, int direction)
{
    // A left turn to upright can wrap to a hair below a full turn: that is upright too.
    const float r = WrapAngle(rotation + float(direction) * QUARTER);
    return FloatAbs(WrapAnglePi(r)) < UPRIGHT ? 0.0f : r;
}

bool FitsPlace(uint32_t frame, const CVec2& position, const CVec2& hotPoint, float rotation,
               const CVec2& origin)
{
    if (frame < FIRST_FRAME || frame >= FIRST_FRAME + PART_COUNT)
        return false;
    // The unturned top-left corner, relative to the control. Frame 2 at (257, 340) with hot point
    // (48, 71) and origin (0, 0) gives (209, 269), 5 and 6 pixels off its place, so it fits if
    // upright.
    const CVec2 p = position - hotPoint - origin;
    return p.IsNear(PLACES[frame - FIRST_FRAME], SNAP_DISTANCE) && FloatAbs(WrapAnglePi(rotation)) < UPRIGHT;
}

CVec2 KeepInside(const CVec2& position, const CVec2& origin, const CVec2& size)
{
    return CVec2(Clamp(origin.x, origin.x + size.x, position.x),
                 Clamp(origin.y, origin.y + size.y, position.y));
}

// The caller takes over the part. Closing the gap keeps the empty slots at the end and the drawing
// order of the rest unchanged.
CSprite* TakeLoose(CSprite* loose[PART_COUNT], uint32_t index)
{
    if (index >= PART_COUNT)
        return nullptr;
    CSprite* part = loose[index];
    for (uint32_t i = index; i + 1 < PART_COUNT; ++i)
        loose[i] = loose[i + 1];
    loose[PART_COUNT - 1] = nullptr;
    return part;
}

// Appending makes the part the last one drawn, so it lies on top of the loose parts and
// UpdateSelection tests it first.
bool PutLoose(CSprite* loose[PART_COUNT], CSprite* part)
{
    for (uint32_t i = 0; i < PART_COUNT; ++i)
        if (!loose[i])
        {
            loose[i] = part;
            return true;
        }
    return false;
}
} // namespace Lock13

using namespace Lock13;

namespace
{
const char* const EVENT_TAKE = "%s_MiniGameTakePart";
const char* const EVENT_ROTATE = "%s_MiniGameRotatePart";
const char* const EVENT_DROP = "%s_MiniGameValidDrop";
const char* const SHEET = "loc14.dat";
const char* const TURN_WINDOW = "loc14_3.wnd";
const CVec2 LEFT_OFFSET(-37.0f, -20.0f);
const CVec2 RIGHT_OFFSET(6.0f, -21.0f);
const uint32_t HIDDEN = 0x00000000u;
const uint32_t SHOWN = 0xFFFFFFFFu;

void SetButtonColors(CImageBtnCtrl* button, uint32_t color)
{
    if (!button)
        return;
    button->SetColor(color);
    button->SetHoverColor(color);
    button->SetPressedColor(color);
    button->SetDisabledColor(color);
}

void PlaceButton(CImageBtnCtrl* button, const CVec2& pixel)
{
    if (button)
        button->SetAbsolutePosition(CVec2(pixel.x / MINI_GAME_SCREEN.x, pixel.y / MINI_GAME_SCREEN.y));
}

bool Inside(const CImageBtnCtrl* button, const CVec2& pixel)
{
    return button && button->HitTest(CVec2(pixel.x / MINI_GAME_SCREEN.x, pixel.y / MINI_GAME_SCREEN.y));
}
} // namespace

CVP3Lock13_MiniGame::CVP3Lock13_MiniGame()
    : m_pPlaced(), m_pFree(), m_pHeld(nullptr), m_bDragging(0), m_vGrab(0.0f, 0.0f), m_pLeft(nullptr),
      m_pRight(nullptr), m_pTurnWindow(nullptr), m_pAlphaMask(nullptr)
{
}

CVP3Lock13_MiniGame::~CVP3Lock13_MiniGame()
{
    Stop();
}

// Pointers are cleared after deletion, so calling this again, as Start does after Stop, does no
// harm.
void CVP3Lock13_MiniGame::DeleteParts()
{
    for (uint32_t i = 0; i < PART_COUNT; ++i)
    {
        delete m_pPlaced[i];
        delete m_pFree[i];
        m_pPlaced[i] = nullptr;
        m_pFree[i] = nullptr;
    }
    delete m_pHeld;
    m_pHeld = nullptr;
    m_bDragging = 0;
}

void CVP3Lock13_MiniGame::Start()
{
    // The base's first update of the mini-game runs before the turn window exists: every use of
    // the window and its buttons skips them while they are missing.
    CVP3MiniGame::Start();
    delete m_pTurnWindow;
    m_pTurnWindow = NEW CGuiWindow(TURN_WINDOW);
    m_pTurnWindow->SetActive(true);
    m_pLeft = m_pTurnWindow->FindControlAs<CImageBtnCtrl>("left");
    m_pRight = m_pTurnWindow->FindControlAs<CImageBtnCtrl>("right");
    // Must come before CreateParts, which overwrites the loose slots without freeing them.
    DeleteParts();
    CreateParts();
    m_bDragging = 0;
}

void CVP3Lock13_MiniGame::Stop()
{
    DeleteParts();
    m_pLeft = nullptr;
    m_pRight = nullptr;
    delete m_pTurnWindow;
    m_pTurnWindow = nullptr;
    m_pAlphaMask = nullptr;
    CVP3MiniGame::Stop();
}

void CVP3Lock13_MiniGame::CreateParts()
{
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    if (!sheet)
        return;
    CVec2 positions[PART_COUNT];
    float rotations[PART_COUNT];
    LooseLayout(ControlOrigin(*this), ControlSize(*this), positions, rotations);
    for (uint32_t k = 0; k < PART_COUNT; ++k)
    {
        // Each sprite gets its own copy of the frames holder, because the local sheet is deleted
        // at the end.
        CSprite* part = NEW CSprite(NEW CFramesHolder(*sheet));
        part->SetFrame(FIRST_FRAME + k);
        if (const FrameRect* r = sheet->GetFrameRect(FIRST_FRAME + k))
            part->SetSize(CVec2(float(r->width), float(r->height)));
        part->SetHotPoint(HOT_POINTS[k]);
        part->SetRotation(rotations[k]);
        part->SetColor(CColor(LOOSE_COLOR));
        part->SetPosition(positions[k]);
        m_pFree[k] = part;
    }
    m_pAlphaMask = GetSheetAlphaMask(sheet);
    delete sheet;
}

bool CVP3Lock13_MiniGame::IsOnPart(const CSprite& part, const CVec2& point) const
{
    // Without a mask the quad alone decides; with one, alpha 17 counts as the part and 16 does
    // not.
    return part.HitTest(point) && (!m_pAlphaMask || GetMaskAlphaAt(part, m_pAlphaMask, point) > MASK_SOLID);
}

bool CVP3Lock13_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    UpdateSelection();
    if (!UpdateHeld())
        return false;
    // Comes after the part has moved and before the window updates, so the buttons follow it in
    // the same frame.
    PlaceButtons();
    if (m_pTurnWindow)
    {
        // The window's update may switch the scene; a changed count then ends the work on this
        // puzzle.
        const uint32_t changes = CGameApp::GetSceneChangeCount();
        m_pTurnWindow->Update(dt);
        if (CGameApp::GetSceneChangeCount() != changes)
            return false;
    }
    for (uint32_t i = 0; i < PART_COUNT; ++i)
    {
        if (m_pPlaced[i])
            m_pPlaced[i]->Update(dt);
        if (m_pFree[i])
            m_pFree[i]->Update(dt);
    }
    if (m_pHeld)
        m_pHeld->Update(dt);
    UpdateWinScreen(dt);
    return false;
}

void CVP3Lock13_MiniGame::UpdateSelection()
{
    const CVec2 c = MiniGameCursorPoint();
    if (m_pHeld)
    {
        // The part stays held while the mouse button is down, even if KeepInside has stopped it at
        // the edge and the cursor has left it.
        if (CMouse::IsButtonDown(0) || IsOnPart(*m_pHeld, c))
            return;
        PutLoose(m_pFree, m_pHeld);
        m_pHeld = nullptr;
        // A drag that ended off the part must not carry over to the next part held.
        m_bDragging = 0;
        return;
    }
    // Goes from the last drawn to the first, so of overlapping parts the top one is taken.
    for (uint32_t i = PART_COUNT; i-- > 0;)
        if (m_pFree[i] && IsOnPart(*m_pFree[i], c))
        {
            m_pHeld = TakeLoose(m_pFree, i);
            return;
        }
}

bool CVP3Lock13_MiniGame::UpdateHeld()
{
    if (!m_pHeld)
        return true;
    const CVec2 c = MiniGameCursorPoint();
    if (CMouse::HasEvent(EVENT_LEFT_PRESS))
    {
        const int direction = Inside(m_pLeft, c) ? -1 : Inside(m_pRight, c) ? 1 : 0;
        if (direction)
        {
            const float rotation = Turned(m_pHeld->GetRotation(), direction);
            if (!RaiseMiniGameEvent(EVENT_ROTATE))
                return false;
            m_pHeld->SetRotation(rotation);
            // A part that already lies at its place may fit now that it is turned.
            return TryDrop();
        }
    }
    if (!CMouse::IsButtonDown(0))
    {
        // Here TryDrop runs only on the release that ends a drag, not while the cursor merely
        // rests on the part.
        const bool aborted = m_bDragging && !TryDrop();
        m_bDragging = 0;
        return !aborted;
    }
    if (!m_bDragging)
    {
        m_bDragging = 1;
        // Keeps the part from jumping to the cursor. With the part at (300, 200) and the cursor at
        // (290, 215) the grab is (10, -15), so a cursor at (390, 265) puts the part at (400, 250).
        m_vGrab = m_pHeld->GetPosition() - c;
        return RaiseMiniGameEvent(EVENT_TAKE);
    }
    m_pHeld->SetPosition(KeepInside(c + m_vGrab, ControlOrigin(*this), ControlSize(*this)));
    return true;
}

// True also covers a part that does not fit; false comes from the drop event or from Win and is
// passed up to end the update.
bool CVP3Lock13_MiniGame::TryDrop()
{
    if (!m_pHeld)
        return true;
    const CVec2 origin = ControlOrigin(*this);
    const uint32_t frame = m_pHeld->GetFrame();
    if (!FitsPlace(frame, m_pHeld->GetPosition(), m_pHeld->GetHotPoint(), m_pHeld->GetRotation(), origin))
        return true;
    if (!RaiseMiniGameEvent(EVENT_DROP))
        return false;
    CSprite* part = m_pHeld;
    // With the hot point at zero the position means the top-left corner, which is what PLACES
    // stores.
    part->SetHotPoint(CVec2(0.0f, 0.0f));
    part->SetPosition(PLACES[frame - FIRST_FRAME] + origin);
    part->SetColor(CColor(PLACED_COLOR));
    part->SetRotation(0.0f);
    // Frame 5 goes to slot 3. UpdateSelection does not search this array, so a placed part stays
    // put.
    m_pPlaced[frame - FIRST_FRAME] = part;
    m_pHeld = nullptr;
    for (const CSprite* placed : m_pPlaced)
        if (!placed)
            return true;
    return IsWon() || Win();
}

void CVP3Lock13_MiniGame::PlaceButtons()
{
    SetButtonColors(m_pLeft, HIDDEN);
    SetButtonColors(m_pRight, HIDDEN);
    if (!m_pHeld)
        return;
    const CVec2& p = m_pHeld->GetPosition();
    PlaceButton(m_pLeft, p + LEFT_OFFSET);
    PlaceButton(m_pRight, p + RIGHT_OFFSET);
    SetButtonColors(m_pLeft, SHOWN);
    SetButtonColors(m_pRight, SHOWN);
}

void CVP3Lock13_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    // Drawn from back to front: placed parts, loose ones, the held one, then the turn buttons and
    // the win screen.
    for (CSprite* part : m_pPlaced)
        if (part)
            part->Render();
    for (CSprite* part : m_pFree)
        if (part)
            part->Render();
    if (m_pHeld)
        m_pHeld->Render();
    if (m_pTurnWindow)
        m_pTurnWindow->Render();
    RenderWinScreen();
    RestoreViewport();
}
