#include "game/locations/cvp3lock13_minigame.h"

#include "engine/ecore/crandom.h"
#include "engine/ecore/mathutils.h"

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
    const CVec2 p = position - hotPoint - origin;
    return p.IsNear(PLACES[frame - FIRST_FRAME], SNAP_DISTANCE) && FloatAbs(WrapAnglePi(rotation)) < UPRIGHT;
}

CVec2 KeepInside(const CVec2& position, const CVec2& origin, const CVec2& size)
{
    return CVec2(Clamp(origin.x, origin.x + size.x, position.x),
                 Clamp(origin.y, origin.y + size.y, position.y));
}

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
