#include "game/locations/cvp3lock11_minigame.h"

#include "engine/ecore/cplane.h"
#include "engine/ecore/cquat.h"

#include <iterator>

namespace Lock11
{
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
const CVec3 EXIT_POINT(3.0f, 0.0f, 0.5f);
const CVec3 EXIT_MOVE(3.0f, 0.0f, 0.0f);
const CVec3 OUT_POINT(6.0f, 0.0f, 0.5f);
const CVec3 CAMERA_EYE(-1.03257f, 6.7339f, -6.88349f);
const CVec3 CAMERA_TARGET(-0.0707384f, 0.367192f, -0.564015f);

namespace
{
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

bool CanSlide(const CBBox boxes[PIECE_COUNT], uint32_t piece, const CVec3& axis)
{
    const CBBox moved(boxes[piece].min + axis, boxes[piece].max + axis);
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
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        if (distances[i] > 0.0f && distances[i] < nearest)
        {
            nearest = distances[i];
            best = int(i);
        }
    return best;
}

uint32_t KeyExit(const CVec3& position, bool moving, bool won)
{
    if (!moving && position.IsNear(EXIT_POINT, NEAR))
        return EXIT_SLIDE_OUT;
    if (position.IsNear(OUT_POINT, NEAR) && !won)
        return EXIT_WON;
    return EXIT_NONE;
}
} // namespace Lock11
