/*
 * Runs a puzzle in which pieces are picked up from a pile and put down at their targets. Start
 * creates the sprites in m_pLoose; a press moves one to m_pHeld, and the next press moves it to
 * m_pPlaced or back to the pile. A piece is owned by just one of these places at a time, since
 * DeletePieces deletes from all three. Taking, dropping and winning can switch the scene and
 * delete the pieces, so after a failure is reported the callers return without touching them.
 */
#include "game/locations/cvp3lock01_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderdevice.h"
#include "game/alphamask.h"
#include "game/coverlaysprite.h"
#include "game/locations/minigameparts.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

namespace Lock01
{
// Indexed by a piece's frame, not by its slot in the pile, which the shuffle changes.
const CVec2 TARGETS[PIECE_COUNT] = {
    {163.0f, 13.0f},  {138.0f, 219.0f}, {252.0f, 139.0f}, {317.0f, 253.0f}, {122.0f, 356.0f},
    {244.0f, 357.0f}, {157.0f, 141.0f}, {194.0f, 391.0f}, {115.0f, 258.0f}, {266.0f, 294.0f},
    {279.0f, 118.0f}, {272.0f, 22.0f},  {217.0f, 65.0f},  {221.0f, 38.0f},  {24.0f, 86.0f},
};

// The test is a square with its edge included. For target (163, 13), a drop at (171, 5) snaps,
// being 8 off on both axes, while (172, 13) does not.
bool Snaps(const CVec2& p, const CVec2& t)
{
    const float dx = p.x - t.x, dy = p.y - t.y;
    return (dx < 0.0f ? -dx : dx) <= SNAP && (dy < 0.0f ? -dy : dy) <= SNAP;
}

// For random numbers from 0 to 1 the centres fall between 68% and 86% of the width and 15% and 47%
// of the height. In a 1000 x 700 area, 0.5 and 0.5 give (770, 217). Piece 6 ignores r2.
CVec2 Scatter(uint32_t piece, float r1, float r2, float w, float h)
{
    // One piece lies apart, below the others.
    if (piece == 6)
        return CVec2((0.7f + 0.1f * r1) * w, 0.68f * h);
    return CVec2((0.68f + 0.18f * r1) * w, (0.15f + 0.32f * r2) * h);
}

CVec2 HeldPosition(const CVec2& cursor, const CVec2& grab, const CVec2& half, const CVec2& topLeft,
                   const CVec2& bottomRight)
{
    auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; };
    // The limits are shifted by half the size because the result is a corner while the rule
    // concerns the centre. With an area from 0 to 400 and a half size of 20, cursor 450 and grab
    // 10 give 440, cut to 380, so the centre stops at 400.
    return CVec2(clamp(cursor.x - grab.x, topLeft.x - half.x, bottomRight.x - half.x),
                 clamp(cursor.y - grab.y, topLeft.y - half.y, bottomRight.y - half.y));
}
} // namespace Lock01

using namespace Lock01;

namespace
{
const char* const PIECES_SHEET = "loc02.dat";
const char* const EVENT_TAKE = "%s_MiniGameTakeObject";
const char* const EVENT_DROP = "%s_MiniGameDropObject";
} // namespace

// The empty initialisers set every slot to null, so the destructor works even if Start was never
// called.
CVP3Lock01_MiniGame::CVP3Lock01_MiniGame()
    : m_pPlaced(), m_pLoose(), m_pHeld(nullptr), m_GrabOffset(0.0f, 0.0f), m_pAlphaMask(nullptr)
{
}

CVP3Lock01_MiniGame::~CVP3Lock01_MiniGame()
{
    DeletePieces();
}

// The slots must be null afterwards: CreatePieces fills only m_pLoose, and a pointer left in
// m_pPlaced would count as a placed piece. The mask is only forgotten here, not deleted.
void CVP3Lock01_MiniGame::DeletePieces()
{
    DeleteAll(m_pPlaced);
    DeleteAll(m_pLoose);
    delete m_pHeld;
    m_pHeld = nullptr;
    m_pAlphaMask = nullptr;
}

void CVP3Lock01_MiniGame::Start()
{
    // The base's first update runs while no piece exists yet.
    CVP3MiniGame::Start();
    // Clears the pieces of an earlier round, which CreatePieces would otherwise overwrite and
    // leak.
    DeletePieces();
    CreatePieces();
    m_pHeld = nullptr;
    m_GrabOffset = CVec2(0.0f, 0.0f);
}

void CVP3Lock01_MiniGame::Stop()
{
    DeletePieces();
    CVP3MiniGame::Stop();
}

void CVP3Lock01_MiniGame::CreatePieces()
{
    CVec2 viewport;
    CRenderDevice::GetViewportSize(viewport);
    CFramesHolder* sheet = CFramesHolder::Create(PIECES_SHEET);
    if (!sheet)
        return; // logged by the sheet; the puzzle then has nothing to place
    CVec2 origin, size;
    GetAbsolutePosition(origin);
    // The control's position and size are fractions of the viewport; the sprites need pixels.
    origin = CVec2(origin.x * viewport.x, origin.y * viewport.y);
    size = CVec2(m_Size.x * viewport.x, m_Size.y * viewport.y);
    const OverlaySpriteDesc blank = {0, CVec2(0.0f, 0.0f), 0.0f, nullptr};
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
    {
        COverlaySprite* piece = NEW COverlaySprite(NEW CFramesHolder(*sheet), blank);
        piece->SetFrame(i);
        // Drawn in separate statements because C++ does not fix the order in which call arguments
        // are evaluated.
        const float r1 = CRandom::GetFloat();
        const float r2 = CRandom::GetFloat();
        piece->SetPosition(Scatter(i, r1, r2, size.x, size.y) + origin);
        CVec2 offset = piece->GetSize();
        // Scatter gives a centre but sprites are placed by their corner: a 60 x 40 piece moves by
        // (-30, -20).
        offset *= -0.5f;
        piece->Move(offset);
        piece->SetColor(CColor(LOOSE_COLOR));
        m_pLoose[i] = piece;
    }
    m_pAlphaMask = GetSheetAlphaMask(sheet);
    delete sheet;
    // Only the stacking order is shuffled; each piece keeps its frame and position. Drawing the
    // same slot twice changes nothing.
    for (uint32_t n = 0; n < SHUFFLE_SWAPS; ++n)
    {
        const uint32_t i = CRandom::GetInt(PIECE_COUNT);
        const uint32_t j = CRandom::GetInt(PIECE_COUNT);
        COverlaySprite* t = m_pLoose[i];
        m_pLoose[i] = m_pLoose[j];
        m_pLoose[j] = t;
    }
}

COverlaySprite* CVP3Lock01_MiniGame::TakePiece(const CVec2& point, bool& aborted)
{
    aborted = false;
    // Without an alpha mask no piece can be taken.
    if (!m_pAlphaMask)
        return nullptr;
    // Runs from the top slot down, the reverse of the drawing order, so the piece seen on top
    // wins.
    for (int i = int(PIECE_COUNT) - 1; i >= 0; --i)
    {
        COverlaySprite* piece = m_pLoose[i];
        // A texel with alpha 16 or less lets the press through to a piece below; 17 takes it.
        if (!piece || !piece->HitTest(point) || GetMaskAlphaAt(*piece, m_pAlphaMask, point) <= TAKE_ALPHA)
            continue;
        m_pLoose[i] = nullptr;
        Compact(m_pLoose);
        // Held before the event: an unload it causes deletes the piece with the others.
        m_pHeld = piece;
        aborted = !RaiseMiniGameEvent(EVENT_TAKE);
        return aborted ? nullptr : piece;
    }
    return nullptr;
}

bool CVP3Lock01_MiniGame::DropPiece()
{
    COverlaySprite* piece = m_pHeld;
    if (!piece)
        return true;
    const CVec2 origin = ControlOrigin(*this);
    const uint32_t frame = piece->GetFrameIndex();
    const CVec2 p = piece->GetPosition() - origin;
    // The range test must come first, as it guards both array lookups.
    const bool placed = frame < PIECE_COUNT && !m_pPlaced[frame] && Snaps(p, TARGETS[frame]);
    if (placed)
    {
        piece->SetPosition(TARGETS[frame] + origin);
        piece->SetColor(CColor(PLACED_COLOR));
        m_pPlaced[frame] = piece;
    }
    else
    {
        // The pile was compacted when the piece was taken: its top slot is free.
        Compact(m_pLoose);
        // Slot 14 is drawn last, so the piece lands on top. A gap below it does no harm: the loops
        // skip null slots and the next take closes it.
        m_pLoose[PIECE_COUNT - 1] = piece;
    }
    // Cleared before the event: the piece is in an array by now, and an unload would otherwise
    // delete it twice.
    m_pHeld = nullptr;
    m_GrabOffset = CVec2(0.0f, 0.0f);
    const ScriptValue result(placed);
    return RaiseMiniGameEvent(EVENT_DROP, &result, 1);
}

bool CVP3Lock01_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    if (CMouse::HasEvent(EVENT_LEFT_PRESS))
    {
        const CVec2 cursor = MiniGameCursorPoint();
        if (!m_pHeld)
        {
            bool aborted = false;
            COverlaySprite* piece = TakePiece(cursor, aborted);
            if (aborted)
                return false;
            if (piece)
            {
                m_GrabOffset = cursor - piece->GetPosition();
                // The press is consumed only when a piece was taken; a miss leaves it for other
                // handlers.
                CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
            }
        }
        else
        {
            CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
            if (!DropPiece())
                return false;
        }
    }
    // Also runs in the frame of the take, where the grab offset keeps the grabbed point under the
    // cursor: cursor (300, 200) on a piece at (280, 190) stores (20, 10).
    if (m_pHeld)
    {
        const CVec2 origin = ControlOrigin(*this);
        CVec2 half = m_pHeld->GetSize();
        half *= 0.5f;
        m_pHeld->SetPosition(
            HeldPosition(MiniGameCursorPoint(), m_GrabOffset, half, origin, origin + ControlSize(*this)));
    }
    // Stays true only if all fifteen slots are filled, so a puzzle without pieces is never won.
    // IsWon below keeps Win from running again.
    bool complete = true;
    for (COverlaySprite* piece : m_pPlaced)
    {
        complete = complete && piece;
        if (piece)
            piece->Update(dt);
    }
    for (COverlaySprite* piece : m_pLoose)
        if (piece)
            piece->Update(dt);
    if (m_pHeld)
        m_pHeld->Update(dt);
    if (!IsWon() && complete && !Win())
        return false;
    UpdateWinScreen(dt);
    return false;
}

// Later means on top: placed pieces, the pile, the win screen, then the held piece. The control's
// viewport must be restored at the end, or later drawing would be confined to it.
void CVP3Lock01_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    for (COverlaySprite* piece : m_pPlaced)
        if (piece)
            piece->Render();
    for (COverlaySprite* piece : m_pLoose)
        if (piece)
            piece->Render();
    RenderWinScreen();
    if (m_pHeld)
        m_pHeld->Render();
    RestoreViewport();
}
