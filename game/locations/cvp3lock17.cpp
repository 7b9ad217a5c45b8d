/*
 * Describes a scene with two actors in tables and passes them through DESC to the base, whose own
 * Load is used unchanged. What this location adds is its lighting: SetupLights applies one point
 * light and an ambient colour to a render item.
 */
#include "game/locations/cvp3lock17.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/comnilight.h"

const LocationActorDesc CVP3Lock17::ACTORS[2] = {
    {"varko17.act", "varko"},
    {"zelmo17.act", "zelmo"},
};

// Drawn in front of everything; scripts cannot address it (its name is empty).
const OverlaySpriteDesc CVP3Lock17::OVERLAY_SPRITES[1] = {
    {1, {374, 541}, 0.0f, ""},
};

// The zone is 70 by 295 pixels and carries the name of the second actor.
const ActiveZoneDesc CVP3Lock17::ACTIVE_ZONES[1] = {
    {CRect(CVec2(680, 315), CVec2(750, 610)), "zelmo", CVec3(0.0f, 0.0f, 0.0f)},
};

const PointLightDesc CVP3Lock17::LIGHTS[1] = {
    {CVec3(2.9615f, 2.92682f, -0.26798f), 5.0f, 0xFFFFFF},
};

const LocationDesc CVP3Lock17::DESC = {
    "loc17",
    nullptr,
    true,
    nullptr,
    nullptr,
    false,
    Table(ACTORS),
    {nullptr, 0},
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    {nullptr, 0},
    {CVec3(4.10771f, 2.46633f, -5.39432f), CVec3(3.24172f, 1.89913f, -1.835f), 0.6024178f, 0.9f, 12.0f},
};

LOCATION_TABLE_FITS(CVP3Lock17::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock17::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_TABLE_FITS(CVP3Lock17::ACTIVE_ZONES, CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock17(const char*)
{
    return NEW CVP3Lock17();
}

CVP3Lock17::CVP3Lock17() : CVP3LockBase(DESC, nullptr)
{
}

CVP3Lock17::~CVP3Lock17()
{
    Unload();
}

void CVP3Lock17::SetupLights(RenderItem& item)
{
    // Holds one engine light for each entry of LIGHTS, so the two sizes go together.
    static COmniLight lights[1];
    PutPointLights(item, lights, LIGHTS, AMBIENT);
}
