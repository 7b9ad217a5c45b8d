/*
 * Describes a location with a mini-game through constant tables, collected in DESC and handed to
 * the base. Overlay places that are still provisional sit in one array, which the overlay table
 * reads, so they can be replaced in one spot. SetupLights puts a directional light on a render
 * item.
 */
#include "game/locations/cvp3lock19.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

namespace
{
// Provisional: the overlay positions the design leaves out (the demo scene is drawn from them).
// The spotlights stand at the corners of their zones.
const CVec2 PROVISIONAL_OVERLAYS[9] = {
    {200, 120}, // mishen
    {300, 560}, // pistolet
    {450, 610}, // podkova
    {820, 560}, // shljapa
    {250, 320}, // strela
    {600, 60},  // topori
    {415, 247}, // prozhektor1
    {685, 190}, // prozhektor2
    {784, 191}, // prozhektor3
};
} // namespace

// The first actor is named "varko" although its file name says varko_cowboy; location 18 has an
// actor under each name.
const LocationActorDesc CVP3Lock19::ACTORS[6] = {
    {"varko_cowboy19.act", "varko"},
    {"vadrin19.act", "vadrin"},
    {"bull19.act", "bull"},
    {"loc16_bull_ring.act", "bull_ring"},
    {"loc16_bull_horn_left.act", "bull_horn_left"},
    {"loc16_bull_horn_right.act", "bull_horn_right"},
};

const HiddenObjectDesc CVP3Lock19::HIDDEN_OBJECTS[3] = {
    {{35, 221}, 1.0f, "prozhektor1", nullptr, 0},
    {{950, 261}, 1.0f, "prozhektor2", nullptr, 0},
    {{803, 274}, 1.0f, "prozhektor3", nullptr, 0},
};

// Static data of one source is initialised in order of definition, so the array above is ready
// here. Frames 5 to 10 use index frame - 5; frame 11 has its own place, so 12 to 14 use frame - 6.
const OverlaySpriteDesc CVP3Lock19::OVERLAY_SPRITES[12] = {
    {4, {876, 365}, 1.0f, "koshka"},
    {5, PROVISIONAL_OVERLAYS[0], 1.0f, "mishen"},
    {6, PROVISIONAL_OVERLAYS[1], 1.0f, "pistolet"},
    {7, PROVISIONAL_OVERLAYS[2], 1.0f, "podkova"},
    {8, PROVISIONAL_OVERLAYS[3], 1.0f, "shljapa"},
    {9, PROVISIONAL_OVERLAYS[4], 1.0f, "strela"},
    {10, PROVISIONAL_OVERLAYS[5], 1.0f, "topori"},
    {11, {943, 73}, 1.0f, "vsadnik"},
    {12, PROVISIONAL_OVERLAYS[6], 1.0f, "prozhektor1"},
    {13, PROVISIONAL_OVERLAYS[7], 1.0f, "prozhektor2"},
    {14, PROVISIONAL_OVERLAYS[8], 1.0f, "prozhektor3"},
    {15, {24, 479}, 0.2f, "overlay_vadrin"},
};

// The top-left corners of the three spotlight zones repeat the last three provisional positions,
// such as (415, 247); move both together.
const ActiveZoneDesc CVP3Lock19::ACTIVE_ZONES[5] = {
    {CRect(CVec2(560, 350), CVec2(750, 520)), "bull", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(40, 400), CVec2(180, 590)), "vadrin", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(415, 247), CVec2(446, 272)), "prozhektor1", CVec3(-0.81f, 2.36f, -2.39f)},
    {CRect(CVec2(685, 190), CVec2(706, 206)), "prozhektor2", CVec3(1.44f, 2.91f, -0.25f)},
    {CRect(CVec2(784, 191), CVec2(808, 210)), "prozhektor3", CVec3(2.21f, 2.88f, -1.08f)},
};

const LocationDesc CVP3Lock19::DESC = {
    "loc19",
    nullptr,
    true,
    "loc20",
    "loc19_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    {nullptr, 0},
    {CVec3(-0.188423f, 2.36868f, -11.7583f), CVec3(-0.188423f, 1.79896f, -5.85549f), 0.6024178f, 3.0f, 13.0f},
};

LOCATION_TABLE_FITS(CVP3Lock19::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock19::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock19::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_TABLE_FITS(CVP3Lock19::ACTIVE_ZONES, CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock19(const char*)
{
    return NEW CVP3Lock19();
}

// The base constructor runs before the mini-game is constructed, so it may keep this pointer but
// must not use it yet.
CVP3Lock19::CVP3Lock19() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock19::~CVP3Lock19()
{
    // The mini-game has not been destroyed yet at this point.
    Unload();
}

void CVP3Lock19::SetupLights(RenderItem& item)
{
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
}
