#pragma once
// The sarcophagus sliding puzzle of location 11: eight sarcophagi lie on a board of 6 x 6 cells,
// each sliding one cell at a time along its own long axis; the key sarcophagus must leave the
// board across its edge at x = 3, the only edge it may cross.

#include "engine/ecore/cbbox.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cray.h"
#include "engine/ecore/cvec3.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CMeshInstance;
struct RenderItem;

// The rules, apart from meshes and input. World units; the board spans -3 to 3 in x and z.
namespace Lock11
{
const uint32_t PIECE_COUNT = 8;
const uint32_t KEY = 0; // the key sarcophagus
const uint32_t WALL_COUNT = 2;
const float SLIDE_SPEED = 1.5f; // units per second
const float PIECE_SCALE = 0.95f;
const float BOARD_EDGE = 3.0f;
const float NO_HIT = 1000000.0f;

struct PieceDesc
{
    const char* mesh;
    CVec3 position;
    float rotation; // about y, radians: a quarter turn lies along x, no turn along z
};
extern const PieceDesc START_LAYOUT[PIECE_COUNT];
extern const OverlaySpriteDesc WALLS[WALL_COUNT]; // "wall2" drawn over the key, "wall" over all
extern const char* const ARROW_MESH;
extern const CVec3 EXIT_POINT; // where the key, idle, slides out by itself
extern const CVec3 EXIT_MOVE;
extern const CVec3 OUT_POINT; // reaching it wins

// The mini-game's camera.
extern const CVec3 CAMERA_EYE;
extern const CVec3 CAMERA_TARGET;
const float CAMERA_FOV = 0.5754874f;
const float CAMERA_NEAR = 3.0f;
const float CAMERA_FAR = 15.0f;

// The world matrix of a piece of the start layout: scaled, turned about y, placed.
void StartMatrix(CMatrix4& out, const PieceDesc& desc);
bool IsMoving(const CVec3& move);
// One step of a slide: the rest when it is within 1.5 x dt, else 1.5 x dt along it; what is
// left to travel shrinks by the step.
CVec3 SlideStep(CVec3& move, float dt);
// Whether the piece's world box moved one unit along the axis stays clear of the board's edges
// (the key may cross x = 3) and of every other piece's box. A piece without a mesh has an empty
// box and blocks nothing.
bool CanSlide(const CBBox boxes[PIECE_COUNT], uint32_t piece, const CVec3& axis);
// The piece the ray hits first: the smallest positive distance below NO_HIT, the first piece on
// a tie; -1 when none is hit.
int NearestPiece(const float distances[PIECE_COUNT]);

enum : uint32_t
{
    EXIT_NONE = 0,
    EXIT_SLIDE_OUT = 1, // the key rests at the exit: it slides out by itself
    EXIT_WON = 2,       // the key is out
};
uint32_t KeyExit(const CVec3& position, bool moving, bool won);
} // namespace Lock11

// One sarcophagus: its mesh, the world matrix the mesh points at, and what is left of its slide.
class CVP3Lock11_Sarcophagus
{
public:
    CVP3Lock11_Sarcophagus();
    ~CVP3Lock11_Sarcophagus();
    CVP3Lock11_Sarcophagus(const CVP3Lock11_Sarcophagus&) = delete;
    CVP3Lock11_Sarcophagus& operator=(const CVP3Lock11_Sarcophagus&) = delete;

    void Update(float dt);
    bool IsMoving() const { return Lock11::IsMoving(m_vMove); }
    void SetMove(const CVec3& move) { m_vMove = move; }
    // The distance along the ray to the mesh's world box, -1 on a miss (always without a mesh).
    float IntersectRay(const CRay& ray) const;

    // The mesh's box in the world as its last update left it; empty without a mesh.
    CBBox GetWorldBox() const;
    CMeshInstance* GetMesh() const { return m_pMesh; }
    const CMatrix4& GetTransform() const { return m_Transform; }
    CVec3 GetPosition() const { return CVec3(m_Transform.m[12], m_Transform.m[13], m_Transform.m[14]); }
    const CVec3& GetMove() const { return m_vMove; }

    // Start: the mesh loaded and pointed at the matrix, which the layout row sets.
    void Place(const Lock11::PieceDesc& desc);
    void DeleteMesh();

private:
    CMeshInstance* m_pMesh;
    CMatrix4 m_Transform;
    CVec3 m_vMove;
};

class CVP3Lock11_MiniGame : public CVP3MiniGame
{
public:
    CVP3Lock11_MiniGame();
    ~CVP3Lock11_MiniGame() override;

    void Render() override;
    bool Update(float dt) override;
    void Start() override;
    void Stop() override;
    void SetupCamera();
    void SetupLights(RenderItem& item);
    // False when an event switched the scene.
    bool HandleInput();
    void UpdateMoveFlags();

    const CVP3Lock11_Sarcophagus& GetSarcophagus(uint32_t i) const
    {
        return m_Sarcophagi[i % Lock11::PIECE_COUNT];
    }
    // The selected piece's index, -1 for none.
    int GetSelected() const;
    bool CanForward() const { return m_bCanForward != 0; }
    bool CanBack() const { return m_bCanBack != 0; }
    CMeshInstance* GetArrow(uint32_t i) const { return i < 2 ? m_pArrows[i] : nullptr; }
    const CMatrix4& GetArrowMatrix(uint32_t i) const { return m_ArrowMatrix[i % 2]; }
    const COverlaySprite* GetWall(uint32_t i) const { return i < Lock11::WALL_COUNT ? m_pWalls[i] : nullptr; }
    // The ray from the camera's eye through a point of the screen (pixels), as the input takes it.
    CRay CursorRay(const CVec2& point) const;

private:
    void DeleteObjects();
    void QueueMesh(RenderItem& item, CMeshInstance* mesh);

    CVP3Lock11_Sarcophagus m_Sarcophagi[Lock11::PIECE_COUNT];
    CMeshInstance* m_pArrows[2];
    CMatrix4 m_ArrowMatrix[2];
    uint8_t m_bCanForward;
    uint8_t m_bCanBack;
    CVP3Lock11_Sarcophagus* m_pSelected;
    COverlaySprite* m_pWalls[Lock11::WALL_COUNT];
};
