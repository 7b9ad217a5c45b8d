#include "game/locations/cvp3com05.h"

#include "game/coverlaysprite.h"

namespace
{
// Record i shows frame i. Positions are the sprites' top-left corners in pixels; those the
// story's art does not fix are provisional: a background first in its screen at (0, 0), the
// other panels tiled in rows, each speech text 16 pixels inside its panel.
const OverlaySpriteDesc LAYOUT[CVP3Com05::RECORD_COUNT] = {
    {0, CVec2(0.0f, 0.0f), 1.0f, "com01"},     {1, CVec2(4.0f, 4.0f), 1.0f, "com02"},
    {2, CVec2(344.0f, 4.0f), 0.99f, "com03"},  {3, CVec2(684.0f, 4.0f), 1.0f, "com04"},
    {4, CVec2(4.0f, 386.0f), 1.0f, "com05"},   {5, CVec2(16.0f, 16.0f), 0.98f, "txt01"},
    {6, CVec2(20.0f, 20.0f), 0.98f, "txt02"},  {7, CVec2(360.0f, 20.0f), 0.98f, "txt03"},
    {8, CVec2(700.0f, 20.0f), 0.98f, "txt04"}, {9, CVec2(20.0f, 402.0f), 0.98f, "txt05"},
};
} // namespace

CVP3Com05::CVP3Com05(const char* name) : CVP3ComicsPage(name, LAYOUT, RECORD_COUNT)
{
}
