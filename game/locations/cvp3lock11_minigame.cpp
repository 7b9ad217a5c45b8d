/*
 * Runs a sliding-block puzzle in 3D: the cursor selects a piece by hovering, and a click on one of
 * its arrows slides it one cell. The rules in the first part work on plain values; the mini-game
 * class feeds them mesh boxes, a cursor ray and elapsed time. Start creates pieces, arrows and
 * walls, and Stop deletes them. Update checks the key's exit, takes input, refreshes the move
 * flags, moves the pieces and then places the arrows, in that order. Input therefore tests the
 * arrows and flags left by the previous Update.
 */
#include "game/locations/cvp3lock11_minigame.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/cplane.h"
#include "engine/ecore/cquat.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/renderitem.h"
#include "game/locations/locationtables.h"
#include "game/locations/minigameutil.h"
#include "game/scriptvalue.h"

#include <iterator>

namespace Lock11
{
// Row 0 must stay the key, as KEY indexes this order. The key is turned by a negative quarter turn
// and the other crosswise pieces by a positive one, so its local z axis, and with it its forward
// arrow, points the opposite way along x.
const PieceDesc START_LAYOUT[PIECE_COUNT] = {
    {"loc12_sarcophagus_k.mei", CVec3(-1.0f, 0.0f, 0.5f), -1.5707963f},
    {"loc12_sarcophagus_2_1.mei", CVec3(-2.0f, 0.0f, 2.5f), 1.5707963f},
    {"loc12_sarcophagus_2_2.mei", CVec3(2.0f, 0.0f, -1.5f), 1.5707963f},
    {"loc12_sarcophagus_2_1.mei", CVec3(-2.5f, 0.0f, -2.0f), 0.0f},
    {"loc12_sarcophagus_3_1.mei", CVec3(-2.5f, 0.0f, 0.5f), 0.0f},
    {"loc12_sarcophagus_3_2.mei", CVec3(0.5f, 0.0f, 0.5f), 0.0f},
    {"loc12_sarcophagus_3_1.mei", CVec3(2.5f, 0.0f, 0.5f), 0.0f},
    {"loc12_sarcophagus_3_2.mei", CVec3(-0.5f, 0.0f, -2.5f), 1.5707963f},
};
const OverlaySpriteDesc WALLS[WALL_COUNT] = {
    {3, CVec2(535.0f, 8.0f), 5.0f, "wall2"},
    {2, CVec2(40.0f, 378.0f), 1.0f, "wall"},
};
const char* const ARROW_MESH = "loc12_arrow.mei";
// The key starts at x = -1 and needs four slides of one cell to rest here at x = 3. EXIT_MOVE then
// carries it three units further, to OUT_POINT at x = 6.
const CVec3 EXIT_POINT(3.0f, 0.0f, 0.5f);
const CVec3 EXIT_MOVE(3.0f, 0.0f, 0.0f);
const CVec3 OUT_POINT(6.0f, 0.0f, 0.5f);
const CVec3 CAMERA_EYE(-1.03257f, 6.7339f, -6.88349f);
const CVec3 CAMERA_TARGET(-0.0707384f, 0.367192f, -0.564015f);

namespace
{
// Squared length, so a remainder of up to 0.01 units counts as standing still.
const float MOVING_SQ = 0.0001f;
const float NEAR = 0.5f;

// The four edges of the board; the first is the one the key may cross.
const CPlane EDGES[] = {
    CPlane(CVec3(BOARD_EDGE, 0.0f, 0.0f), CVec3(1.0f, 0.0f, 0.0f)),
    CPlane(CVec3(-BOARD_EDGE, 0.0f, 0.0f), CVec3(1.0f, 0.0f, 0.0f)),
    CPlane(CVec3(0.0f, 0.0f, BOARD_EDGE), CVec3(0.0f, 0.0f, 1.0f)),
    CPlane(CVec3(0.0f, 0.0f, -BOARD_EDGE), CVec3(0.0f, 0.0f, 1.0f)),
};
} // namespace

// The scale also shrinks the world boxes that CanSlide compares, so raising it narrows the gaps
// between neighbours. It leaves the matrix rows 0.95 long, which is why directions read from them
// are normalised before use.
void StartMatrix(CMatrix4& out, const PieceDesc& desc)
{
    CQuat q;
    q.SetFromEuler(CVec3(0.0f, desc.rotation, 0.0f), 0);
    out.SetTransform(CVec3(PIECE_SCALE, PIECE_SCALE, PIECE_SCALE), q, desc.position);
}

bool IsMoving(const CVec3& move)
{
    return move.LengthSq() > MOVING_SQ;
}

// With a move of one unit and dt = 0.1 the reach is 0.15: six steps leave 0.1, and the seventh
// takes exactly that rest, so the slide ends on its target instead of passing it. A zero move
// takes the first branch and is never normalised.
CVec3 SlideStep(CVec3& move, float dt)
{
    const float reach = SLIDE_SPEED * dt;
    if (move.LengthSq() <= reach * reach)
    {
        const CVec3 step = move;
        move.SetZero();
        return step;
    }
    CVec3 step = move;
    step.Normalize();
    step *= reach;
    move -= step;
    return step;
}

// Tests the end position only, not the path, which suits slides of one cell. An edge counts as hit
// when the box straddles its plane: a box from z = 1.05 to 2.95 moved by +1 spans 2.05 to 3.95 and
// is stopped by z = 3. The axis must therefore be of unit length; a long one could carry a box
// wholly past an edge unnoticed.
bool CanSlide(const CBBox boxes[PIECE_COUNT], uint32_t piece, const CVec3& axis)
{
    const CBBox moved(boxes[piece].min + axis, boxes[piece].max + axis);
    // Starting at 1 skips the x = 3 plane for the key, so the order of EDGES matters.
    for (uint32_t e = piece == KEY ? 1 : 0; e < std::size(EDGES); ++e)
        if (moved.IntersectsPlane(EDGES[e]))
            return false;
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        if (i != piece && moved.Overlaps(boxes[i]))
            return false;
    return true;
}

int NearestPiece(const float distances[PIECE_COUNT])
{
    int best = -1;
    float nearest = NO_HIT;
    // Misses come in as -1 and fail the first test. Distances of -1, 4 and 2.5 give index 2.
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        if (distances[i] > 0.0f && distances[i] < nearest)
        {
            nearest = distances[i];
            best = int(i);
        }
    return best;
}

// A key idle at x = 3 is told to slide out. Once it moves, the first test fails, so the order is
// not repeated on the way. The win comes within half a unit of x = 6, about x = 5.5, while the key
// may still be moving, and the won flag keeps it from being reported again.
uint32_t KeyExit(const CVec3& position, bool moving, bool won)
{
    if (!moving && position.IsNear(EXIT_POINT, NEAR))
        return EXIT_SLIDE_OUT;
    if (position.IsNear(OUT_POINT, NEAR) && !won)
        return EXIT_WON;
    return EXIT_NONE;
}
} // namespace Lock11

using namespace Lock11;

namespace
{
const char* const EVENT_MOVE = "%s_MoveSarcophagus";
const char* const SHEET = "loc12.dat";
const uint32_t AMBIENT = 0xFFD7D7;
const float ARROW_HEIGHT = 0.95f;
const float ARROW_OFFSET = 0.5f;
const float MIN_MOVE_SQ = 0.01f;

// The script argument tells the two kinds of move apart: true for the key sliding out by itself,
// false for a slide the player started. A false result means the scene was switched, and callers
// must leave at once.
bool RaiseMove(bool keyLeaves)
{
    const ScriptValue arg(keyLeaves);
    return RaiseMiniGameEvent(EVENT_MOVE, &arg, 1);
}

// The third row is the local z axis in world space, still carrying the scale of the matrix.
CVec3 RowZ(const CMatrix4& m)
{
    return CVec3(m.m[8], m.m[9], m.m[10]);
}

// The distance along the ray to the mesh's world box, -1 on a miss or without a mesh.
float MeshDistance(const CMeshInstance* mesh, const CRay& ray)
{
    return mesh ? mesh->GetBBox().IntersectRay(ray, nullptr) : -1.0f;
}
} // namespace

// ---- CVP3Lock11_Sarcophagus ----------------------------------------------------------------

CVP3Lock11_Sarcophagus::CVP3Lock11_Sarcophagus() : m_pMesh(nullptr), m_vMove(0.0f, 0.0f, 0.0f)
{
    m_Transform.SetIdentity();
}

CVP3Lock11_Sarcophagus::~CVP3Lock11_Sarcophagus()
{
    DeleteMesh();
}

void CVP3Lock11_Sarcophagus::DeleteMesh()
{
    delete m_pMesh;
    m_pMesh = nullptr;
}

void CVP3Lock11_Sarcophagus::Place(const PieceDesc& desc)
{
    DeleteMesh();
    m_pMesh = CMeshInstance::Load(desc.mesh);
    // The mesh keeps the address of this object's own matrix, so filling the matrix afterwards is
    // enough. It is also why the class cannot be copied: a copied mesh pointer would still refer
    // to the source's matrix.
    if (m_pMesh)
        m_pMesh->SetTransform(&m_Transform);
    StartMatrix(m_Transform, desc);
    // A slide cut short by the end of an earlier run does not go on from the start layout.
    m_vMove.SetZero();
}

// The matrix moves before the mesh is updated, so the world box read by later hit and collision
// tests matches the new position.
void CVP3Lock11_Sarcophagus::Update(float dt)
{
    if (IsMoving())
    {
        const CVec3 step = SlideStep(m_vMove, dt);
        m_Transform.m[12] += step.x;
        m_Transform.m[13] += step.y;
        m_Transform.m[14] += step.z;
    }
    if (m_pMesh)
        m_pMesh->Update(dt);
}

float CVP3Lock11_Sarcophagus::IntersectRay(const CRay& ray) const
{
    return MeshDistance(m_pMesh, ray);
}

CBBox CVP3Lock11_Sarcophagus::GetWorldBox() const
{
    return m_pMesh ? m_pMesh->GetBBox() : CBBox();
}

// ---- CVP3Lock11_MiniGame -------------------------------------------------------------------

CVP3Lock11_MiniGame::CVP3Lock11_MiniGame()
    : m_pArrows(), m_bCanForward(0), m_bCanBack(0), m_pSelected(nullptr), m_pWalls()
{
    m_ArrowMatrix[0].SetIdentity();
    m_ArrowMatrix[1].SetIdentity();
}

CVP3Lock11_MiniGame::~CVP3Lock11_MiniGame()
{
    Stop();
}

// Resets each pointer to null after deleting, so Start, Stop and the destructor can all call it in
// any order. The selection points into m_Sarcophagi and would otherwise carry over into the next
// run.
void CVP3Lock11_MiniGame::DeleteObjects()
{
    for (CMeshInstance*& arrow : m_pArrows)
    {
        delete arrow;
        arrow = nullptr;
    }
    for (CVP3Lock11_Sarcophagus& s : m_Sarcophagi)
        s.DeleteMesh();
    for (COverlaySprite*& wall : m_pWalls)
    {
        delete wall;
        wall = nullptr;
    }
    m_pSelected = nullptr;
    m_bCanForward = 0;
    m_bCanBack = 0;
}

void CVP3Lock11_MiniGame::Start()
{
    DeleteObjects();
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        m_Sarcophagi[i].Place(START_LAYOUT[i]);
    for (uint32_t i = 0; i < 2; ++i)
    {
        m_pArrows[i] = CMeshInstance::Load(ARROW_MESH);
        if (m_pArrows[i])
            m_pArrows[i]->SetTransform(&m_ArrowMatrix[i]);
    }
    // Each wall gets its own copy of the frames, so the loaded sheet is deleted afterwards.
    // Without a sheet the wall pointers stay null, and Update and Render skip them.
    if (CFramesHolder* sheet = CFramesHolder::Create(SHEET))
    {
        const CVec2 origin = ControlOrigin(*this);
        for (uint32_t i = 0; i < WALL_COUNT; ++i)
        {
            m_pWalls[i] = NEW COverlaySprite(NEW CFramesHolder(*sheet), WALLS[i]);
            m_pWalls[i]->Move(origin);
        }
        delete sheet;
    }
    CVP3MiniGame::Start();
}

void CVP3Lock11_MiniGame::Stop()
{
    DeleteObjects();
    CVP3MiniGame::Stop();
}

int CVP3Lock11_MiniGame::GetSelected() const
{
    // The selection points into the array, so the pointer difference is the index.
    return m_pSelected ? int(m_pSelected - m_Sarcophagi) : -1;
}

void CVP3Lock11_MiniGame::SetupCamera()
{
    PlaceCamera({CAMERA_EYE, CAMERA_TARGET, CAMERA_FOV, CAMERA_NEAR, CAMERA_FAR});
}

void CVP3Lock11_MiniGame::SetupLights(RenderItem& item)
{
    // With no light sources left, the pieces are lit by the ambient colour alone. That colour
    // belongs to the render queue, not to this item.
    for (CBaseLightSource*& light : item.light)
        light = nullptr;
    *CRenderQueue::GetAmbientColor() = CColor(AMBIENT);
}

bool CVP3Lock11_MiniGame::Update(float dt)
{
    if (UpdateSkipButton(dt))
    {
        Stop();
        return false;
    }
    // Must come before input, because CursorRay unprojects through the render queue's current
    // camera.
    SetupCamera();
    CVP3Lock11_Sarcophagus& key = m_Sarcophagi[KEY];
    // Checked before input: a key that came to rest at the exit is set moving again before the
    // player can select another piece.
    switch (KeyExit(key.GetPosition(), key.IsMoving(), IsWon()))
    {
    case EXIT_SLIDE_OUT:
        key.SetMove(EXIT_MOVE);
        if (!RaiseMove(true))
            return false;
        break;
    case EXIT_WON:
        if (!Win())
            return false;
        break;
    }
    // While the selected piece slides, input is ignored, so the selection stays on it and no
    // second slide can begin.
    if ((!m_pSelected || !m_pSelected->IsMoving()) && !HandleInput())
        return false;
    UpdateMoveFlags();
    for (CVP3Lock11_Sarcophagus& s : m_Sarcophagi)
        s.Update(dt);
    if (m_pSelected)
    {
        if (m_bCanForward && m_pArrows[0])
        {
            CMatrix4 local;
            // The offset is in the piece's own space and shrinks with its scale: the arrow sits
            // 0.9025 above the piece's origin and 0.475 along its z axis.
            local.SetTransform(CVec3(1.0f, 1.0f, 1.0f), CQuat(0.0f, 0.0f, 0.0f, 1.0f),
                               CVec3(0.0f, ARROW_HEIGHT, ARROW_OFFSET));
            local.Multiply(m_ArrowMatrix[0], m_pSelected->GetTransform());
            m_pArrows[0]->Update(dt);
        }
        if (m_bCanBack && m_pArrows[1])
        {
            CQuat turn;
            // The half turn reverses the arrow's z axis, so HandleInput can read the slide
            // direction from either arrow in the same way.
            turn.SetFromEuler(CVec3(0.0f, 3.1415927f, 0.0f), 0);
            CMatrix4 local;
            local.SetTransform(CVec3(1.0f, 1.0f, 1.0f), turn, CVec3(0.0f, ARROW_HEIGHT, -ARROW_OFFSET));
            local.Multiply(m_ArrowMatrix[1], m_pSelected->GetTransform());
            m_pArrows[1]->Update(dt);
        }
    }
    for (COverlaySprite* wall : m_pWalls)
        if (wall)
            wall->Update(dt);
    UpdateWinScreen(dt);
    return false;
}

// Turns pixels into a fraction of the screen, then into a fraction of this control. At half the
// screen width, with the control at 0.25 and 0.5 wide, x becomes (0.5 - 0.25) / 0.5 = 0.5, the
// middle of the control. The control's size must not be zero.
CRay CVP3Lock11_MiniGame::CursorRay(const CVec2& point) const
{
    CVec2 at;
    GetAbsolutePosition(at);
    const CVec2& size = *GetSize();
    const CVec2 f((point.x / MINI_GAME_SCREEN.x - at.x) / size.x,
                  (point.y / MINI_GAME_SCREEN.y - at.y) / size.y);
    const CPerspectiveCamera* camera = CRenderQueue::GetCamera();
    CRay ray;
    camera->Unproject(ray.direction, f);
    ray.direction.Normalize();
    ray.origin = camera->GetPosition();
    return ray;
}

bool CVP3Lock11_MiniGame::HandleInput()
{
    if (!IsHovered() || IsWon())
        return true;
    const CRay ray = CursorRay(MiniGameCursorPoint());
    // Arrows are tested before the selection is renewed, since they belong to the piece selected
    // so far. A hit returns early and so keeps that piece selected while it slides.
    if (CMouse::HasEvent(EVENT_LEFT_RELEASE))
    {
        CMouse::ConsumeEvent(EVENT_LEFT_RELEASE);
        if (m_pSelected)
        {
            int hit = -1;
            if (m_bCanForward && MeshDistance(m_pArrows[0], ray) > 0.0f)
                hit = 0;
            else if (m_bCanBack && MeshDistance(m_pArrows[1], ray) > 0.0f)
                hit = 1;
            if (hit >= 0)
            {
                CVec3 move = RowZ(m_ArrowMatrix[hit]);
                if (move.LengthSq() > MIN_MOVE_SQ)
                {
                    // The row is 0.95 long from the piece's scale. Without normalising, each slide
                    // would end 0.05 short of the next cell.
                    move.Normalize();
                    m_pSelected->SetMove(move);
                    return RaiseMove(false);
                }
            }
        }
    }
    float distances[PIECE_COUNT];
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        distances[i] = m_Sarcophagi[i].IntersectRay(ray);
    // Hovering alone selects, and a cursor over no piece clears the selection.
    const int nearest = NearestPiece(distances);
    m_pSelected = nearest >= 0 ? &m_Sarcophagi[nearest] : nullptr;
    return true;
}

void CVP3Lock11_MiniGame::UpdateMoveFlags()
{
    m_bCanForward = 0;
    m_bCanBack = 0;
    // With the flags at zero the arrows are neither drawn nor clickable, which covers a sliding
    // piece and a finished game.
    if (!m_pSelected || m_pSelected->IsMoving() || IsWon())
        return;
    CBBox boxes[PIECE_COUNT];
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        boxes[i] = m_Sarcophagi[i].GetWorldBox();
    CVec3 axis = RowZ(m_pSelected->GetTransform());
    axis.Normalize();
    const uint32_t piece = uint32_t(GetSelected());
    m_bCanForward = CanSlide(boxes, piece, axis) ? 1 : 0;
    m_bCanBack = CanSlide(boxes, piece, -axis) ? 1 : 0;
}

void CVP3Lock11_MiniGame::QueueMesh(RenderItem& item, CMeshInstance* mesh)
{
    if (!mesh)
        return;
    item.object = mesh;
    CRenderQueue::AddRenderItem(item);
}

void CVP3Lock11_MiniGame::Render()
{
    if (!BeginRender())
        return;
    SetControlViewport(*this);
    RenderItem item;
    SetupLights(item);
    QueueMesh(item, m_Sarcophagi[KEY].GetMesh());
    // The key is drawn on its own first, so that the first wall covers it but not the other
    // pieces, which follow in a second batch below.
    CRenderQueue::RenderObjects();
    if (m_pWalls[0])
        m_pWalls[0]->Render();
    for (uint32_t i = 1; i < PIECE_COUNT; ++i)
        QueueMesh(item, m_Sarcophagi[i].GetMesh());
    if (m_bCanForward)
        QueueMesh(item, m_pArrows[0]);
    if (m_bCanBack)
        QueueMesh(item, m_pArrows[1]);
    CRenderQueue::RenderObjects();
    if (m_pWalls[1])
        m_pWalls[1]->Render();
    RenderWinScreen();
    // Undoes SetControlViewport; the early return above comes before the viewport is changed.
    RestoreViewport();
}
