/*
 * Builds a location out of constant tables gathered in DESC, which the constructor hands to the
 * base. Load then fills the scene in a fixed order: script, windows, torches, actors, scene
 * objects and items. The torches are borrowed from location 11, and SetupLights puts a directional
 * light on a render item.
 */
#include "game/locations/cvp3lock15.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/cvp3lock11.h"
#include "game/locations/directionallights.h"

const LocationActorDesc CVP3Lock15::ACTORS[2] = {
    {"varko15.act", "varko"},
    {"loc15_lever.act", "lever"},
};

// Provisional: the positions of every hidden object but "bludo", "kniga" and "rychag", laid out
// for the demo picture clear of the zone and of the arch drawn in front.
const HiddenObjectDesc CVP3Lock15::HIDDEN_OBJECTS[9] = {
    {{472, 75}, 1.0f, "bludo", nullptr, 0},      {{40, 120}, 1.0f, "braslet", nullptr, 0},
    {{140, 120}, 1.0f, "deneshka", nullptr, 0},  {{0, 407}, 1.0f, "kniga", nullptr, 0},
    {{240, 120}, 1.0f, "osherelie", nullptr, 0}, {{40, 220}, 1.0f, "remen", nullptr, 0},
    {{140, 220}, 1.0f, "shit", nullptr, 0},      {{240, 220}, 1.0f, "vaza", nullptr, 0},
    {{645, 702}, 1.0f, "rychag", nullptr, 1},
};

const OverlaySpriteDesc CVP3Lock15::OVERLAY_SPRITES[2] = {
    {30, {619, 125}, 1.0f, "reshetka"},
    {31, {592, 0}, 0.86f, "arka"},
};

// A zone of 22 by 37 pixels that shares its name with the last hidden object.
const ActiveZoneDesc CVP3Lock15::ACTIVE_ZONES[1] = {
    {CRect(CVec2(786, 320), CVec2(808, 357)), "rychag", CVec3(2.45f, 0.81f, 2.13f)},
};

// Shares its name with the first overlay sprite.
const ActiveObjectDesc CVP3Lock15::ACTIVE_OBJECTS[1] = {
    {"reshetka", CVec3(0.0f, 0.0f, 0.0f)},
};

const LocationDesc CVP3Lock15::DESC = {
    "loc15",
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
    // Location 11's view (a table of another source is not read while the tables are built).
    {CVec3(3.38139f, 2.49605f, -7.44882f), CVec3(-0.375718f, -0.0547771f, 3.61967f), 0.6024178f, 1.0f, 30.0f},
};

LOCATION_TABLE_FITS(CVP3Lock15::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock15::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock15::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// Zones and active objects are checked together, against a single limit.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock15::ACTIVE_ZONES, CVP3Lock15::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock15(const char*)
{
    return NEW CVP3Lock15();
}

// The null means that this location has no mini-game.
CVP3Lock15::CVP3Lock15() : CVP3LockBase(DESC, nullptr)
{
}

CVP3Lock15::~CVP3Lock15()
{
    Unload();
}

bool CVP3Lock15::Load()
{
    // Without its script the location does not load at all; the later steps are called without a
    // check.
    if (!LoadScript())
        return false;
    LoadWindows();
    // Read while the location loads, not while the static tables are built, so the order in which
    // sources are initialised does not matter.
    for (const LocationEmitterDesc& torch : CVP3Lock11::TORCHES)
        AddEmitter(torch);
    LoadActors();
    LoadSceneObjects();
    LoadItems();
    return true;
}

void CVP3Lock15::SetupLights(RenderItem& item)
{
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_09);
}
