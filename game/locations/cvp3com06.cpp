#include "game/locations/cvp3com06.h"

#include "game/coverlaysprite.h"

namespace
{
// Record i shows frame i. Positions are the sprites' top-left corners in pixels; those the
// story's art does not fix are provisional: a background first in its screen at (0, 0), the
// other panels tiled in rows, each speech text 16 pixels inside its panel.
const OverlaySpriteDesc LAYOUT[CVP3Com06::RECORD_COUNT] = {
    {0, CVec2(0.0f, 0.0f), 1.0f, "com01"},     {1, CVec2(4.0f, 4.0f), 1.0f, "com02"},
    {2, CVec2(344.0f, 4.0f), 1.0f, "com03"},   {3, CVec2(323.0f, 387.0f), 0.99f, "com04"},
    {4, CVec2(4.0f, 386.0f), 1.0f, "com05"},   {5, CVec2(16.0f, 16.0f), 0.98f, "txt01"},
    {6, CVec2(20.0f, 402.0f), 0.98f, "txt05"},
};
} // namespace

CVP3Com06::CVP3Com06(const char* name) : CVP3ComicsPage(name, LAYOUT, RECORD_COUNT)
{
}
