/*
 * Sets up a conversation scene from tables that reuse location 09's frames and view. The
 * constructor hands DESC to the base, and Load runs the script step first, then adds windows,
 * smoke, actors and scene objects. SetupLights puts a directional light on a render item.
 */
#include "game/locations/cvp3lock16.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

const LocationActorDesc CVP3Lock16::ACTORS[2] = {
    {"varko16.act", "varko"},
    {"zelmo16.act", "zelmo"},
};

// Frames of location 09's sheet, at location 09's places.
const OverlaySpriteDesc CVP3Lock16::OVERLAY_SPRITES[4] = {
    {27, {23, 511}, 0.82f, "kolonna_ruiny"},
    {28, {668, 269}, 0.99f, "lion"},
    {30, {299, 460}, 0.99f, "luna_shine"},
    {34, {44, 466}, 0.83f, "solnce_shine"},
};

const LocationEmitterDesc CVP3Lock16::SMOKE = {"loc16_smoke.emt", CVec3(-0.87f, -0.2f, -2.16f)};

// The second field points to location 09; the empty pairs stand for tables this location does not
// have.
const LocationDesc CVP3Lock16::DESC = {
    "loc16",
    "loc09",
    false,
    nullptr,
    nullptr,
    false,
    Table(ACTORS),
    {nullptr, 0},
    Table(OVERLAY_SPRITES),
    {nullptr, 0},
    {nullptr, 0},
    // Location 09's view (a table of another source is not read while the tables are built).
    {CVec3(-2.93985f, 2.27616f, -9.25579f), CVec3(-0.3764f, 1.63863f, -3.75846f), 0.6024178f, 1.0f, 30.0f},
};

LOCATION_TABLE_FITS(CVP3Lock16::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock16::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);

CVP3Location* CreateLock16(const char*)
{
    return NEW CVP3Lock16();
}

CVP3Lock16::CVP3Lock16() : CVP3LockBase(DESC, nullptr)
{
}

CVP3Lock16::~CVP3Lock16()
{
    Unload();
}

bool CVP3Lock16::Load()
{
    if (!LoadScript())
        return false;
    LoadWindows();
    AddEmitter(SMOKE);
    LoadActors();
    // The last step here: the hidden object table is empty, and LoadItems is not called.
    LoadSceneObjects();
    return true;
}

void CVP3Lock16::SetupLights(RenderItem& item)
{
    // Created on the first call and reused by later ones.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_09);
}
