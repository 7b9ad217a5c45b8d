/*
 * Describes location 21 as constant tables and hands them to the shared location base. The small
 * tables at the top supply places for the larger ones, DESC gathers these together with the
 * camera, and the constructor passes DESC and the mini-game to CVP3LockBase. Apart from creation,
 * unloading and the light, the class adds no behaviour here.
 */
#include "game/locations/cvp3lock21.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

namespace
{
// Provisional: what the design leaves out (the demo scene is drawn from it). The hidden objects
// whose places are not given lie clear of the zones and of each other; the film camera's two
// pictures share one place; the zones over the second and third boards take their sprites'
// areas, as the zone over the first does.
const CVec2 PROVISIONAL_HIDDEN[19] = {
    {20, 40},   // doska_1
    {100, 40},  // doska_2
    {180, 40},  // doska_3
    {930, 50},  // gvozdi_2
    {930, 130}, // gvozdi_3
    {20, 130},  // kist
    {100, 130}, // koleso
    {180, 130}, // maska
    {20, 220},  // molotok
    {100, 220}, // patroni
    {180, 220}, // plenka_1
    {420, 40},  // plenka_2
    {500, 40},  // plenka_3
    {580, 40},  // plenka_4
    {660, 40},  // plenka_5
    {420, 120}, // plenka_6
    {500, 120}, // plenka_7
    {580, 120}, // plenka_8
    {880, 220}, // revolver
};
const CVec2 PROVISIONAL_CAMERA(560, 250); // kinokamera_01 and kinokamera_02
// Each zone spans 99 units each way from its sprite's position: doski_2 at (431, 381) gives a far
// corner of (530, 480).
const CRect PROVISIONAL_BOARD_ZONES[2] = {
    CRect(CVec2(431, 381), CVec2(530, 480)), // doski_2_2
    CRect(CVec2(136, 486), CVec2(235, 585)), // doski_3_2
};
} // namespace

// The suffixes cross: vadrin21.act carries the name vadrin_2, while vadrin21_2.act is plain
// vadrin, the name also used in ACTIVE_ZONES.
const LocationActorDesc CVP3Lock21::ACTORS[4] = {
    {"varko_cowboy21.act", "varko"},
    {"actor21.act", "actor"},
    {"vadrin21.act", "vadrin_2"},
    {"vadrin21_2.act", "vadrin"},
};

// Objects in one source file are initialised from top to bottom, so the provisional places must
// stay above this table.
const HiddenObjectDesc CVP3Lock21::HIDDEN_OBJECTS[22] = {
    {{159, 633}, 1.0f, "butilochka", nullptr, 0},
    {PROVISIONAL_HIDDEN[0], 1.0f, "doska_1", nullptr, 0},
    {PROVISIONAL_HIDDEN[1], 1.0f, "doska_2", nullptr, 0},
    {PROVISIONAL_HIDDEN[2], 1.0f, "doska_3", nullptr, 0},
    {{854, 50}, 1.0f, "gvozdi_1", nullptr, 0},
    {PROVISIONAL_HIDDEN[3], 1.0f, "gvozdi_2", nullptr, 0},
    {PROVISIONAL_HIDDEN[4], 1.0f, "gvozdi_3", nullptr, 0},
    {PROVISIONAL_HIDDEN[5], 1.0f, "kist", nullptr, 0},
    {PROVISIONAL_HIDDEN[6], 1.0f, "koleso", nullptr, 0},
    {PROVISIONAL_HIDDEN[7], 1.0f, "maska", nullptr, 0},
    {PROVISIONAL_HIDDEN[8], 1.0f, "molotok", nullptr, 0},
    {PROVISIONAL_HIDDEN[9], 1.0f, "patroni", nullptr, 0},
    {PROVISIONAL_HIDDEN[10], 1.0f, "plenka_1", nullptr, 0},
    {PROVISIONAL_HIDDEN[11], 1.0f, "plenka_2", nullptr, 0},
    {PROVISIONAL_HIDDEN[12], 1.0f, "plenka_3", nullptr, 0},
    {PROVISIONAL_HIDDEN[13], 1.0f, "plenka_4", nullptr, 0},
    {PROVISIONAL_HIDDEN[14], 1.0f, "plenka_5", nullptr, 0},
    {PROVISIONAL_HIDDEN[15], 1.0f, "plenka_6", nullptr, 0},
    {PROVISIONAL_HIDDEN[16], 1.0f, "plenka_7", nullptr, 0},
    {PROVISIONAL_HIDDEN[17], 1.0f, "plenka_8", nullptr, 0},
    {PROVISIONAL_HIDDEN[18], 1.0f, "revolver", nullptr, 0},
    {{486, 566}, 1.0f, "sambrero", nullptr, 0},
};

const OverlaySpriteDesc CVP3Lock21::OVERLAY_SPRITES[7] = {
    {23, {74, 385}, 1.0f, "doski_1"},
    {27, {431, 381}, 1.0f, "doski_2"},
    {31, {136, 486}, 1.0f, "doski_3"},
    {35, PROVISIONAL_CAMERA, 0.99f, "kinokamera_01"},
    {36, PROVISIONAL_CAMERA, 0.99f, "kinokamera_02"},
    {37, {715, 529}, 0.0f, "overlay_box"},
    {38, {289, 381}, 0.75f, ""},
};

// Only the pin has a point other than zero here. The boards have theirs in ACTIVE_OBJECTS, under
// names without the final _2.
const ActiveZoneDesc CVP3Lock21::ACTIVE_ZONES[6] = {
    {CRect(CVec2(290, 195), CVec2(370, 410)), "actor", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(740, 385), CVec2(800, 545)), "vadrin", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(74, 385), CVec2(173, 484)), "doski_1_2", CVec3(0.0f, 0.0f, 0.0f)},
    {PROVISIONAL_BOARD_ZONES[0], "doski_2_2", CVec3(0.0f, 0.0f, 0.0f)},
    {PROVISIONAL_BOARD_ZONES[1], "doski_3_2", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(741, 631), CVec2(763, 655)), "pin", CVec3(-0.69f, 0.23f, -31.3f)},
};

const ActiveObjectDesc CVP3Lock21::ACTIVE_OBJECTS[3] = {
    {"doski_1", CVec3(-5.27f, 1.471f, -29.8f)},
    {"doski_2", CVec3(-2.48f, 1.264f, -28.5f)},
    {"doski_3", CVec3(-4.91f, 0.679f, -29.6f)},
};

const LocationDesc CVP3Lock21::DESC = {
    "loc21",
    nullptr,
    true,
    "loc22",
    "loc21_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(-2.2f, 2.841f, -39.377f), CVec3(-2.248f, 2.28f, -33.83f), 0.6024178f, 3.0f, 12.0f},
};

LOCATION_TABLE_FITS(CVP3Lock21::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock21::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock21::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// Zones and active objects are measured together against one limit, so the six and three here
// count as nine.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock21::ACTIVE_ZONES, CVP3Lock21::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name is ignored, and the caller receives a newly allocated object.
CVP3Location* CreateLock21(const char*)
{
    return NEW CVP3Lock21();
}

// The base is constructed before m_MiniGame, so at this point it may keep the address but not use
// the object.
CVP3Lock21::CVP3Lock21() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock21::~CVP3Lock21()
{
    // Called here while the mini-game member still exists; by the time the base destructor runs it
    // has been destroyed.
    Unload();
}

void CVP3Lock21::SetupLights(RenderItem& item)
{
    // The static light outlives the call and is shared by all calls. It is filled from the same
    // record as the rodeo of location 19, so changing that record affects both.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
}
