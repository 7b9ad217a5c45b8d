/*
 * Fills the trophy table with fixed data. Depth falls by 0.05 per entry, from 1.0 for "watches" to
 * 0.2 for "ruby". Order matters: entry 0 belongs to mask bit 16 and entry 16 to bit 0, so moving a
 * row changes its bit.
 */
#include "game/trophytable.h"

const OverlaySpriteDesc g_TrophyTable[TROPHY_COUNT] = {
    {16, CVec2(205.0f, 502.0f), 1.0f, "watches"}, {17, CVec2(889.0f, 220.0f), 0.95f, "wheel"},
    {14, CVec2(43.0f, 219.0f), 0.9f, "vacuum"},   {2, CVec2(707.0f, 209.0f), 0.85f, "bracelet"},
    {8, CVec2(783.0f, 259.0f), 0.8f, "necklace"}, {15, CVec2(54.0f, 62.0f), 0.75f, "wand"},
    {13, CVec2(594.0f, 291.0f), 0.7f, "unicorn"}, {1, CVec2(488.0f, 92.0f), 0.65f, "amulet"},
    {9, CVec2(47.0f, 399.0f), 0.6f, "picture"},   {6, CVec2(866.0f, 97.0f), 0.55f, "knife"},
    {11, CVec2(486.0f, 229.0f), 0.5f, "skull"},   {4, CVec2(283.0f, 330.0f), 0.45f, "crown"},
    {12, CVec2(753.0f, 44.0f), 0.4f, "star"},     {7, CVec2(640.0f, 81.0f), 0.35f, "mask"},
    {3, CVec2(462.0f, 536.0f), 0.3f, "case"},     {5, CVec2(386.0f, 598.0f), 0.25f, "glaz"},
    {10, CVec2(147.0f, 558.0f), 0.2f, "ruby"},
};
