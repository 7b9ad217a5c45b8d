/*
 * Holds the data of location 25 and the little code that hands it to the base class. Fixed tables
 * list the actors, hidden objects, overlays, click zones and active objects; DESC gathers them and
 * the constructor passes it to CVP3LockBase, with a null where location 26 passes its mini-game.
 * The provisional places stand in arrays of their own and are copied into the tables by index. The
 * class itself adds only its light and the unloading.
 */
#include "game/locations/cvp3lock25.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

namespace
{
// Provisional: the places the design leaves out (the demo scene is drawn from them). The hidden
// objects lie in two rows clear of the zones; the mogul's right hand lies over the corner of the
// zone "apparat", where the hand takes the click; the open and the closed lid share one place.
const CVec2 PROVISIONAL_HIDDEN[16] = {
    {20, 40},   // baks2
    {100, 40},  // baks3
    {180, 40},  // baks4
    {260, 40},  // baks5
    {340, 40},  // baks7
    {420, 40},  // batareii
    {500, 40},  // keis
    {580, 40},  // oskar
    {20, 130},  // pachka1
    {100, 130}, // pachka2
    {180, 130}, // pachka3
    {260, 130}, // popkorn
    {340, 130}, // ruka1
    {420, 130}, // ruka2
    {500, 130}, // spiral
    {580, 130}, // stakan
};
// Entries 0 to 11 serve records 1 to 12 of OVERLAY_SPRITES; the first and the last record there
// carry their own places.
const CVec2 PROVISIONAL_OVERLAYS[12] = {
    {780, 420}, // right_hand
    {780, 480}, // right_hand_down
    {880, 200}, // spiral
    {340, 540}, // net_voronki
    {40, 250},  // krishka_otkrita
    {40, 250},  // kryshka_zakryta
    {400, 600}, // popkorn1
    {470, 600}, // popkorn2
    {540, 600}, // popkorn3
    {610, 600}, // popkornishe
    {880, 300}, // avtomat_overlay
    {400, 250}, // doma
};
} // namespace

const LocationActorDesc CVP3Lock25::ACTORS[5] = {
    {"varko25.act", "varko"},     {"kinomagnat25.act", "kinomagnat"}, {"enot25.act", "enot"},
    {"loc25_oskar.act", "oskar"}, {"loc25_stakan.act", "stakan"},
};

// The index into PROVISIONAL_HIDDEN lags behind the record's own, since "baks1" and "baks6" have
// fixed places: "baks5" is record 4 and takes place 3, "baks7" is record 6 and takes place 4.
// Putting in or removing a provisional place shifts all the later ones.
const HiddenObjectDesc CVP3Lock25::HIDDEN_OBJECTS[19] = {
    {{265, 314}, 1.0f, "baks1", nullptr, 0},
    {PROVISIONAL_HIDDEN[0], 1.0f, "baks2", nullptr, 0},
    {PROVISIONAL_HIDDEN[1], 1.0f, "baks3", nullptr, 0},
    {PROVISIONAL_HIDDEN[2], 1.0f, "baks4", nullptr, 0},
    {PROVISIONAL_HIDDEN[3], 0.3f, "baks5", nullptr, 0},
    {{2, 634}, 1.0f, "baks6", nullptr, 0},
    {PROVISIONAL_HIDDEN[4], 1.0f, "baks7", nullptr, 0},
    {PROVISIONAL_HIDDEN[5], 1.0f, "batareii", nullptr, 0},
    {PROVISIONAL_HIDDEN[6], 1.0f, "keis", nullptr, 0},
    {PROVISIONAL_HIDDEN[7], 1.0f, "oskar", nullptr, 0},
    {PROVISIONAL_HIDDEN[8], 1.0f, "pachka1", nullptr, 0},
    {PROVISIONAL_HIDDEN[9], 1.0f, "pachka2", nullptr, 0},
    {PROVISIONAL_HIDDEN[10], 1.0f, "pachka3", nullptr, 0},
    {PROVISIONAL_HIDDEN[11], 1.0f, "popkorn", nullptr, 0},
    {PROVISIONAL_HIDDEN[12], 1.0f, "ruka1", nullptr, 0},
    {PROVISIONAL_HIDDEN[13], 1.0f, "ruka2", nullptr, 0},
    {PROVISIONAL_HIDDEN[14], 1.0f, "spiral", nullptr, 0},
    {PROVISIONAL_HIDDEN[15], 1.0f, "stakan", nullptr, 0},
    {{261, 534}, 1.0f, "voronka", nullptr, 0},
};

// The leading numbers run on without a gap, 20 plus the index, so "oskar" at index 13 has 33.
// Names are unique within this table only: "spiral" and "oskar" are hidden objects too.
const OverlaySpriteDesc CVP3Lock25::OVERLAY_SPRITES[14] = {
    {20, {726, 469}, 0.3f, "left_hand"},
    {21, PROVISIONAL_OVERLAYS[0], 0.3f, "right_hand"},
    {22, PROVISIONAL_OVERLAYS[1], 0.3f, "right_hand_down"},
    {23, PROVISIONAL_OVERLAYS[2], 1.0f, "spiral"},
    {24, PROVISIONAL_OVERLAYS[3], 1.0f, "net_voronki"},
    {25, PROVISIONAL_OVERLAYS[4], 1.0f, "krishka_otkrita"},
    {26, PROVISIONAL_OVERLAYS[5], 1.0f, "kryshka_zakryta"},
    {27, PROVISIONAL_OVERLAYS[6], 0.99f, "popkorn1"},
    {28, PROVISIONAL_OVERLAYS[7], 0.98f, "popkorn2"},
    {29, PROVISIONAL_OVERLAYS[8], 0.97f, "popkorn3"},
    {30, PROVISIONAL_OVERLAYS[9], 0.96f, "popkornishe"},
    {31, PROVISIONAL_OVERLAYS[10], 0.31f, "avtomat_overlay"},
    {32, PROVISIONAL_OVERLAYS[11], 0.75f, "doma"},
    {33, {175, 302}, 1.0f, "oskar"},
};

// Each rectangle is given by its smaller and its larger corner. "enot_down" and "kinomagnat" share
// a strip from x 667 to 670, y 445 to 510, so a point there lies in both.
const ActiveZoneDesc CVP3Lock25::ACTIVE_ZONES[5] = {
    {CRect(CVec2(800, 415), CVec2(990, 570)), "apparat", CVec3(3.24f, 0.75f, -0.59f)},
    {CRect(CVec2(760, 55), CVec2(840, 140)), "enot_top", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(667, 445), CVec2(748, 510)), "enot_down", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(560, 270), CVec2(670, 525)), "kinomagnat", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(147, 371), CVec2(213, 382)), "kolonna", CVec3(-0.6f, 1.16f, -0.37f)},
};

// The name is that of an overlay record above; rename the two together.
const ActiveObjectDesc CVP3Lock25::ACTIVE_OBJECTS[1] = {
    {"right_hand", CVec3(3.27f, 0.67f, -1.42f)},
};

const LocationDesc CVP3Lock25::DESC = {
    "loc25",
    nullptr,
    true,
    nullptr,
    nullptr,
    true,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(2.60288f, 2.22405f, -6.67985f), CVec3(1.35887f, 1.25435f, -0.83208f), 0.6024178f, 3.0f, 12.0f},
};

// A record added to a table counts against the limit named beside it; zones and active objects are
// held against one limit together.
LOCATION_TABLE_FITS(CVP3Lock25::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock25::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock25::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock25::ACTIVE_ZONES, CVP3Lock25::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock25(const char*)
{
    // Nothing here keeps the pointer, so the caller owns the new location.
    return NEW CVP3Lock25();
}

CVP3Lock25::CVP3Lock25() : CVP3LockBase(DESC, nullptr)
{
}

CVP3Lock25::~CVP3Lock25()
{
    // Unloading belongs in this destructor: once the base destructor runs, virtual calls no longer
    // reach this class.
    Unload();
}

void CVP3Lock25::SetupLights(RenderItem& item)
{
    // One static light serves all calls and outlives them, so an item that refers to it after the
    // return still finds it.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_25);
}
