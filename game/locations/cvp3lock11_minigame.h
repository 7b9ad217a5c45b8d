#pragma once
// The sarcophagus sliding puzzle of location 11: eight sarcophagi lie on a board of 6 x 6 cells,
// each sliding one cell at a time along its own long axis; the key sarcophagus must leave the
// board across its edge at x = 3, the only edge it may cross.

#include "engine/ecore/cbbox.h"
#include "engine/ecore/cmatrix4.h"
#include "engine/ecore/cvec3.h"
#include "game/coverlaysprite.h"
#include "game/cvp3minigame.h"

#include <cstdint>

class CMeshInstance;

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
