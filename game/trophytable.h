#pragma once
// The trophies of the trophy hall: frame of "hall.dat", top-left position in pixels, depth and
// name. Trophy i is bit 16 - i of a player's trophy mask; its shown name is the text of the key
// "th_" followed by its name.

#include "game/coverlaysprite.h"

const int TROPHY_COUNT = 17;
extern const OverlaySpriteDesc g_TrophyTable[TROPHY_COUNT];
