/*
 * Holds the data of location 26 and joins it to the ball puzzle it hosts. As in location 25, fixed
 * tables are gathered in DESC and given to CVP3LockBase, but here the constructor also passes the
 * address of the puzzle, a member of the location. The puzzle therefore lives exactly as long as
 * the location, which decides where unloading must happen.
 */
#include "game/locations/cvp3lock26.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/renderitem.h"
#include "game/locations/directionallights.h"

#include <iterator>

const LocationActorDesc CVP3Lock26::ACTORS[4] = {
    {"varko26.act", "varko"},
    {"varko26_2.act", "varko2"},
    {"cerberus26.act", "cerberus"},
    {"loc26_stone.act", "stone"},
};

// Provisional: the positions of every hidden object but "golova1", "lopata_sadovaya" and "zamok",
// laid out for the demo picture clear of the zones and of the overlays.
const HiddenObjectDesc CVP3Lock26::HIDDEN_OBJECTS[22] = {
    {{9, 306}, 1.0f, "golova1", nullptr, 0},       {{552, 48}, 1.0f, "golova2", nullptr, 0},
    {{620, 318}, 0.77f, "golova3", nullptr, 0},    {{484, 102}, 1.0f, "golova4", nullptr, 0},
    {{552, 264}, 1.0f, "golova5", nullptr, 0},     {{620, 102}, 1.0f, "golova6", nullptr, 0},
    {{76, 210}, 1.0f, "golova7", nullptr, 0},      {{280, 480}, 1.0f, "golova8", nullptr, 0},
    {{484, 264}, 1.0f, "kamen", nullptr, 0},       {{824, 534}, 1.0f, "koshka", nullptr, 0},
    {{212, 318}, 1.0f, "korm", nullptr, 0},        {{484, 156}, 1.0f, "kost", nullptr, 0},
    {{960, 102}, 0.98f, "kryshka", nullptr, 0},    {{0, 250}, 1.0f, "lopata_sadovaya", nullptr, 0},
    {{416, 102}, 1.0f, "medvezhonok", nullptr, 0}, {{756, 534}, 1.0f, "nozhnici", nullptr, 0},
    {{824, 480}, 1.0f, "palka", nullptr, 0},       {{212, 210}, 1.0f, "ruchka", nullptr, 0},
    {{280, 372}, 1.0f, "sosiska", nullptr, 0},     {{620, 156}, 1.0f, "svinka", nullptr, 0},
    {{282, 314}, 1.0f, "zamok", nullptr, 0},       {{8, 102}, 1.0f, "kluch", nullptr, 0},
};

// Provisional: the places of every overlay but "zamok" (the hidden object's) and "door_open";
// the bound ones lie over their markers as the scene camera shows them.
const OverlaySpriteDesc CVP3Lock26::OVERLAY_SPRITES[19] = {
    {20, {282, 314}, 1.0f, "zamok"},
    {23, {373, 258}, 0.99f, "overlay_kusty"},
    {24, {136, 523}, 1.0f, "overlay_reshotka"},
    {25, {450, 350}, 0.99f, "kryshka_preotryta"},
    {26, {530, 350}, 0.2f, "kryshka_otkryta"},
    {27, {590, 470}, 0.38f, "zamok_kontainer"},
    {28, {590, 470}, 0.38f, "zamok_kontainer_otkryt"},
    {29, {700, 350}, 0.99f, "primanka_kost"},
    {30, {770, 350}, 0.99f, "primanka_mishka"},
    {31, {840, 350}, 0.99f, "primanka_palka"},
    {32, {700, 410}, 0.99f, "primanka_sobachii_korm"},
    {33, {770, 410}, 0.99f, "primanka_sosiska"},
    {34, {840, 410}, 0.99f, "primanka_svinka"},
    {35, {460, 450}, 0.4f, "overlay_bak"},
    {36, {480, 400}, 0.39f, "kryshka_zakryta"},
    {37, {160, 110}, 1.0f, "penta_light"},
    {38, {766, 47}, 1.0f, "door_open"},
    {39, {790, 110}, 0.9f, "overlay_door"},
    {40, {900, 560}, 0.78f, "overlay_kreslo"},
};

// The zone is spelt "kerberos" but the actor "cerberus"; they are different strings, so neither
// finds the other by name.
const ActiveZoneDesc CVP3Lock26::ACTIVE_ZONES[3] = {
    {CRect(CVec2(425, 410), CVec2(670, 620)), "bak", CVec3(-2.81f, -0.42f, -9.06f)},
    {CRect(CVec2(770, 265), CVec2(888, 322)), "kerberos", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(780, 86), CVec2(881, 186)), "door", CVec3(0.0f, 0.0f, 0.0f)},
};

// The names repeat overlay records. "zamok" stands in three tables, and its place (282, 314) is
// written both as a hidden object and as an overlay: move both together.
const ActiveObjectDesc CVP3Lock26::ACTIVE_OBJECTS[3] = {
    {"overlay_kusty", CVec3(-4.03f, 0.34f, -5.52f)},
    {"overlay_reshotka", CVec3(-4.97f, -0.76f, -8.69f)},
    {"zamok", CVec3(-4.71f, 0.07f, -6.4f)},
};

// The fourth and fifth fields, null in location 25, are filled here because there is a mini-game;
// it goes by the number 27, not by that of its host.
const LocationDesc CVP3Lock26::DESC = {
    "loc26",
    nullptr,
    true,
    "loc27",
    "loc27_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(-2.12516f, 2.26237f, -15.6033f), CVec3(-3.24172f, -0.830578f, -4.40194f), 0.6024178f, 2.5f, 18.0f},
};

LOCATION_TABLE_FITS(CVP3Lock26::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock26::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock26::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// Three zones and three active objects are held together against the one limit.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock26::ACTIVE_ZONES, CVP3Lock26::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock26(const char*)
{
    return NEW CVP3Lock26();
}

// The base is constructed before m_MiniGame, so at this point only the member's address may be
// used; a base constructor that called into the puzzle would touch an object not yet built.
CVP3Lock26::CVP3Lock26() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock26::~CVP3Lock26()
{
    // This must stay in the destructor's body: m_MiniGame is destroyed right after it and before
    // the base destructor, so a later unloading could reach a dead puzzle.
    Unload();
}

void CVP3Lock26::SetupLights(RenderItem& item)
{
    static CDirectionalLight light;
    // The light is the constant that location 25 uses as well; a change to it shows in both
    // places.
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_25);
}
