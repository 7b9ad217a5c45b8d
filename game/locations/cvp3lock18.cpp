/*
 * Describes one location almost entirely through constant tables: DESC collects them with the
 * camera view, and the constructor passes it to the base. Loading is left to the base, so the
 * scene's content is changed by editing the tables. The code here sets up the lighting, putting a
 * directional light on a render item, and unloads the location at the end.
 */
#include "game/locations/cvp3lock18.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

const LocationActorDesc CVP3Lock18::ACTORS[3] = {
    {"varko18.act", "varko"},
    {"varko_cowboy18.act", "varko_cowboy"},
    {"vadrin18.act", "vadrin"},
};

// Provisional: the positions of every hidden object but "kabura", "kurtka" and
// "kinoinstrumenti", laid out for the demo picture clear of the zone and of the overlays drawn
// in front.
const HiddenObjectDesc CVP3Lock18::HIDDEN_OBJECTS[15] = {
    {{20, 100}, 1.0f, "hlopuchka", nullptr, 0},
    {{858, 14}, 1.0f, "kabura", nullptr, 0},
    {{100, 100}, 1.0f, "kamera", nullptr, 0},
    {{180, 100}, 0.34f, "katushka", nullptr, 0},
    {{260, 100}, 1.0f, "klych", nullptr, 0},
    {{340, 100}, 1.0f, "kragi", nullptr, 0},
    {{0, 255}, 1.0f, "kurtka", nullptr, 0},
    {{420, 100}, 1.0f, "noshnici", nullptr, 0},
    {{500, 100}, 1.0f, "patrantash", nullptr, 0},
    {{580, 100}, 1.0f, "prespapie", nullptr, 0},
    {{660, 100}, 1.0f, "rupor", nullptr, 0},
    {{740, 100}, 1.0f, "sapog1", nullptr, 0},
    {{20, 180}, 1.0f, "sapog2", nullptr, 0},
    {{100, 180}, 1.0f, "shljapa", nullptr, 0},
    {{335, 702}, 1.0f, "kinoinstrumenti", nullptr, 1},
};

// Provisional: the places of every overlay sprite but "overlay_stol", "overlay_scenario" and
// "overlay_dark".
const OverlaySpriteDesc CVP3Lock18::OVERLAY_SPRITES[11] = {
    {16, {279, 369}, 0.35f, "overlay_stol"}, {17, {800, 300}, 0.99f, "door_open"},
    {18, {800, 300}, 0.99f, "door_close"},   {19, {150, 450}, 1.0f, "kopilka"},
    {20, {600, 450}, 1.0f, "scenario"},      {21, {270, 10}, 0.0f, "overlay_scenario"},
    {22, {270, 10}, 0.01f, "overlay_dark"},  {23, {900, 450}, 0.9f, "shirma"},
    {24, {900, 560}, 0.89f, "odezhda"},      {25, {150, 560}, 1.0f, "oskolki"},
    {3, {600, 560}, 1.0f, "katushka"},
};

// The zone covers 143 by 155 pixels and carries the name of the third actor.
const ActiveZoneDesc CVP3Lock18::ACTIVE_ZONES[1] = {
    {CRect(CVec2(400, 242), CVec2(543, 397)), "vadrin", CVec3(0.0f, 0.0f, 0.0f)},
};

// Each name here is also that of an overlay sprite above; "katushka" is a hidden object as well,
// so that name alone does not tell which table is meant.
const ActiveObjectDesc CVP3Lock18::ACTIVE_OBJECTS[4] = {
    {"door_close", CVec3(-3.32f, 1.52f, 5.13f)},
    {"katushka", CVec3(-0.76f, 0.24f, 4.91f)},
    {"kopilka", CVec3(-0.72f, 0.97f, 2.1f)},
    {"scenario", CVec3(-0.32f, 0.23f, 5.04f)},
};

const LocationDesc CVP3Lock18::DESC = {
    "loc18",
    nullptr,
    true,
    nullptr,
    nullptr,
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(2.63875f, 2.08075f, -1.95467f), CVec3(1.80882f, 1.91304f, -0.50402f), 0.39664352f, 3.0f, 10.0f},
};

LOCATION_TABLE_FITS(CVP3Lock18::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock18::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock18::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// One zone and four active objects, five entries in all, are checked against one limit.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock18::ACTIVE_ZONES, CVP3Lock18::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock18(const char*)
{
    return NEW CVP3Lock18();
}

// The null stands in the place of a mini-game, which this location does not have.
CVP3Lock18::CVP3Lock18() : CVP3LockBase(DESC, nullptr)
{
}

CVP3Lock18::~CVP3Lock18()
{
    // Called here because the base destructor runs only after this class's part of the object is
    // gone.
    Unload();
}

void CVP3Lock18::SetupLights(RenderItem& item)
{
    // One light serves all calls; it is created on the first.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_09);
}
