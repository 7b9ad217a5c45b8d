#include "game/locations/cvp3lock27_minigame.h"

#include "game/coverlaysprite.h"

namespace Lock27
{
namespace
{
// Four rows of four, top row first; bit i is ball i.
constexpr uint16_t Pattern(const char* rows)
{
    uint16_t bits = 0;
    uint32_t i = 0;
    for (const char* p = rows; *p; ++p)
    {
        if (*p != '0' && *p != '1')
            continue;
        if (*p == '1')
            bits = uint16_t(bits | 1u << i);
        ++i;
    }
    return bits;
}

const uint16_t PATTERNS[LEVELS] = {
    Pattern("1111 0101 0100 0101"),
    Pattern("1010 0010 1000 1000"),
    Pattern("1000 1001 0011 1100"),
    Pattern("0000 0110 0100 0111"),
};
} // namespace

// The positions of balls 0, 3, 12 and 15 are the design's; the others are provisional, on the
// grid of its column and row lines (x 190, 255, 315, 375; y 105, 165, 225, 287).
const OverlaySpriteDesc BALL_RECORDS[BALLS] = {
    {19, {195.0f, 109.0f}, 1.0f, ""}, {18, {255.0f, 105.0f}, 1.0f, ""}, {17, {315.0f, 105.0f}, 1.0f, ""},
    {16, {375.0f, 110.0f}, 1.0f, ""}, {12, {190.0f, 165.0f}, 1.0f, ""}, {13, {255.0f, 165.0f}, 1.0f, ""},
    {14, {315.0f, 165.0f}, 1.0f, ""}, {15, {375.0f, 165.0f}, 1.0f, ""}, {11, {190.0f, 225.0f}, 1.0f, ""},
    {10, {255.0f, 225.0f}, 1.0f, ""}, {9, {315.0f, 225.0f}, 1.0f, ""},  {8, {375.0f, 225.0f}, 1.0f, ""},
    {4, {191.0f, 287.0f}, 1.0f, ""},  {5, {255.0f, 287.0f}, 1.0f, ""},  {6, {315.0f, 287.0f}, 1.0f, ""},
    {7, {375.0f, 284.0f}, 1.0f, ""},
};
const OverlaySpriteDesc CART_RECORD = {2, {0.0f, 0.0f}, 1.0f, ""};
const OverlaySpriteDesc WHEEL_RECORD = {3, {0.0f, 0.0f}, 1.0f, ""};

const float TRACK_TIMES[TRACK_KEYS] = {0.0f,  0.25f, 0.5f,  0.75f, 1.0f,  1.25f, 1.5f,  1.75f, 2.0f,
                                       2.25f, 2.5f,  2.75f, 3.0f,  3.25f, 3.5f,  3.75f, 4.0f};
// The keys 0, 7, 8 and 16 of the left track and 0, 8 and 16 of the right one are the design's;
// the others are provisional, on the half ellipses through them (centre y 215.5, half height
// 183.5, half widths 170 and 166).
const CVec2 TRACK_KEYS_LEFT[TRACK_KEYS] = {
    {287.0f, 32.0f},  {254.0f, 36.0f},  {222.0f, 46.0f},  {193.0f, 63.0f},  {167.0f, 86.0f},
    {146.0f, 114.0f}, {130.0f, 145.0f}, {120.0f, 175.0f}, {117.0f, 214.0f}, {120.0f, 251.0f},
    {130.0f, 286.0f}, {146.0f, 317.0f}, {167.0f, 345.0f}, {193.0f, 368.0f}, {222.0f, 385.0f},
    {254.0f, 395.0f}, {287.0f, 399.0f},
};
const CVec2 TRACK_KEYS_RIGHT[TRACK_KEYS] = {
    {320.0f, 32.0f},  {352.0f, 36.0f},  {384.0f, 46.0f},  {412.0f, 63.0f},  {437.0f, 86.0f},
    {458.0f, 114.0f}, {473.0f, 145.0f}, {483.0f, 180.0f}, {486.0f, 214.0f}, {483.0f, 251.0f},
    {473.0f, 286.0f}, {458.0f, 317.0f}, {437.0f, 345.0f}, {412.0f, 368.0f}, {384.0f, 385.0f},
    {352.0f, 395.0f}, {320.0f, 399.0f},
};

bool PatternLit(uint32_t level, uint32_t ball)
{
    const uint32_t l = level < LEVELS ? level : LEVELS - 1;
    return ball < BALLS && (PATTERNS[l] >> ball & 1u) != 0;
}

uint32_t ToggledBalls(uint32_t ball, uint32_t out[5])
{
    const uint32_t c = ball % SIZE, r = ball / SIZE;
    uint32_t n = 0;
    if (r > 0)
        out[n++] = ball - SIZE;
    if (r + 1 < SIZE)
        out[n++] = ball + SIZE;
    if (c > 0)
        out[n++] = ball - 1;
    if (c + 1 < SIZE)
        out[n++] = ball + 1;
    out[n++] = ball;
    return n;
}
} // namespace Lock27
