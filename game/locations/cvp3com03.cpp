#include "game/locations/cvp3com03.h"

#include "game/coverlaysprite.h"

namespace
{
// Record i shows frame i. Positions are the sprites' top-left corners in pixels; those the
// story's art does not fix are provisional: a background first in its screen at (0, 0), the
// other panels tiled in rows, each speech text 16 pixels inside its panel.
const OverlaySpriteDesc LAYOUT[CVP3Com03::RECORD_COUNT] = {
    {0, CVec2(0.0f, 0.0f), 1.0f, "com01"},        {1, CVec2(4.0f, 4.0f), 0.99f, "com0102"},
    {2, CVec2(344.0f, 4.0f), 1.0f, "com02"},      {3, CVec2(684.0f, 4.0f), 1.0f, "com03"},
    {4, CVec2(4.0f, 258.0f), 1.0f, "com04"},      {5, CVec2(344.0f, 258.0f), 1.0f, "com05"},
    {6, CVec2(684.0f, 258.0f), 1.0f, "com06"},    {7, CVec2(360.0f, 20.0f), 0.98f, "txt02"},
    {8, CVec2(700.0f, 20.0f), 0.98f, "txt03"},    {9, CVec2(20.0f, 274.0f), 0.98f, "txt0401"},
    {10, CVec2(20.0f, 348.0f), 0.98f, "txt0402"}, {11, CVec2(360.0f, 274.0f), 0.98f, "txt05"},
    {12, CVec2(700.0f, 274.0f), 0.98f, "txt06"},
};
} // namespace

CVP3Com03::CVP3Com03(const char* name) : CVP3ComicsPage(name, LAYOUT, RECORD_COUNT)
{
}
