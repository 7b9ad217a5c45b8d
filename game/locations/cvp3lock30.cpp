/*
 * Describes one location in constant tables and hosts a mini-game as a member. The constructor
 * passes DESC and the mini-game's address to CVP3LockBase, and this class leaves loading and the
 * frame update to that base. Its own code is limited to creation, unloading and the choice of
 * light. The tables depend on one another through shared names and through the camera in DESC, so
 * a change in one often needs a change in another.
 */
#include "game/locations/cvp3lock30.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/renderitem.h"
#include "game/locations/directionallights.h"

#include <iterator>

// The second string tells the entries apart: three varko files are listed as "varko", "varko2" and
// "varko3", so each can be addressed separately.
const LocationActorDesc CVP3Lock30::ACTORS[8] = {
    {"varko30.act", "varko"},       {"varko30_2.act", "varko2"},      {"varko30_3.act", "varko3"},
    {"tobik30.act", "tobik"},       {"zelmo30.act", "zelmo"},         {"loc30_trident.act", "trident"},
    {"loc30_ladder.act", "ladder"}, {"loc30_feather.act", "feather"},
};

// Provisional: the positions of every hidden object but "cherep", "shesternja3" and
// "statuetka2", laid out for the demo picture clear of the zones, the overlays and the actors.
const HiddenObjectDesc CVP3Lock30::HIDDEN_OBJECTS[22] = {
    {{962, 472}, 0.99f, "cherep", nullptr, 0},      {{280, 102}, 0.99f, "chernilnica", nullptr, 0},
    {{8, 156}, 0.99f, "glaz1", nullptr, 0},         {{824, 426}, 0.99f, "glaz2", nullptr, 0},
    {{144, 588}, 0.98f, "grafin", nullptr, 0},      {{960, 48}, 0.99f, "kartina", nullptr, 0},
    {{824, 534}, 0.99f, "kleshi", nullptr, 0},      {{824, 588}, 0.99f, "korona", nullptr, 0},
    {{76, 210}, 0.99f, "krysolovka", nullptr, 0},   {{960, 102}, 1.0f, "kristal", nullptr, 0},
    {{688, 372}, 0.99f, "kubok", nullptr, 0},       {{280, 372}, 0.99f, "richag", nullptr, 0},
    {{212, 426}, 0.97f, "shesternja1", nullptr, 0}, {{688, 318}, 0.99f, "shesternja2", nullptr, 0},
    {{483, 627}, 0.99f, "shesternja3", nullptr, 0}, {{212, 480}, 0.08f, "shkatulka", nullptr, 0},
    {{620, 48}, 0.99f, "shlem", nullptr, 0},        {{892, 372}, 0.99f, "statuetka1", nullptr, 0},
    {{5, 521}, 0.29f, "statuetka2", nullptr, 0},    {{416, 318}, 0.3f, "statuetka3", nullptr, 0},
    {{8, 210}, 0.99f, "statuetka4", nullptr, 0},    {{756, 210}, 0.5f, "trezubec", nullptr, 0},
};

// Provisional: the places of every overlay but "koleso", "shesternja_hot" (the hidden object's
// frame) and "signs"; the bound ones lie over their markers as the scene camera shows them.
const OverlaySpriteDesc CVP3Lock30::OVERLAY_SPRITES[25] = {
    {23, {221, 570}, 1.0f, "koleso"},         {24, {300, 250}, 0.3f, "podemnik1"},
    {25, {350, 250}, 0.98f, "podemnik2"},     {26, {400, 250}, 0.98f, "podemnik3"},
    {27, {819, 52}, 0.98f, "jashik_otkrit"},  {28, {600, 455}, 0.97f, "richag"},
    {29, {710, 485}, 0.95f, "shesternja1"},   {30, {695, 472}, 0.96f, "shesternja2"},
    {31, {676, 469}, 0.97f, "shesternja3"},   {14, {484, 627}, 1.0f, "shesternja_hot"},
    {32, {634, 558}, 0.1f, "stolbiki"},       {33, {380, 380}, 0.99f, "glaz_himeri_1"},
    {34, {430, 380}, 0.99f, "glaz_himeri_2"}, {35, {900, 200}, 0.99f, "shkaf"},
    {36, {160, 300}, 0.08f, "statuetka1"},    {37, {210, 300}, 0.06f, "statuetka2"},
    {38, {260, 300}, 0.08f, "statuetka3"},    {39, {310, 300}, 0.06f, "statuetka4"},
    {40, {520, 300}, 0.07f, "kristal"},       {41, {440, 150}, 0.99f, "koridor"},
    {42, {620, 250}, 0.99f, "luch"},          {43, {850, 300}, 0.5f, "vrata"},
    {44, {560, 200}, 0.99f, "kontrakt"},      {45, {600, 130}, 1.0f, "treshini"},
    {46, {774, 64}, 0.99f, "signs"},
};

// Each zone pairs a rectangle in screen pixels with a point in the scene, and the two must be
// moved together. "richag" also names a hidden object and an overlay, so a name alone does not
// tell which table an entry belongs to.
const ActiveZoneDesc CVP3Lock30::ACTIVE_ZONES[3] = {
    {CRect(CVec2(652, 458), CVec2(670, 485)), "richag", CVec3(1.22f, 0.43f, 2.0f)},
    {CRect(CVec2(397, 410), CVec2(427, 419)), "himera_eyes", CVec3(-1.01f, 0.89f, 2.37f)},
    {CRect(CVec2(25, 408), CVec2(108, 595)), "postament", CVec3(-2.74f, 1.05f, -0.79f)},
};

// All seven names repeat names from OVERLAY_SPRITES and give those overlays a place in the scene.
// Renaming an overlay such as "koleso" means renaming it here too.
const ActiveObjectDesc CVP3Lock30::ACTIVE_OBJECTS[7] = {
    {"koleso", CVec3(-1.52f, 0.03f, -1.27f)},    {"jashik_otkrit", CVec3(2.66f, 3.7f, 1.46f)},
    {"shesternja1", CVec3(1.7f, 0.35f, 1.07f)},  {"shesternja2", CVec3(1.59f, 0.43f, 1.21f)},
    {"shesternja3", CVec3(1.45f, 0.42f, 1.41f)}, {"shesternja_hot", CVec3(0.22f, 0.02f, -1.98f)},
    {"stolbiki", CVec3(1.08f, 0.52f, -2.21f)},
};

// The order of the entries is the field order of LocationDesc. The last entry is the camera;
// overlays placed over their markers in pixels have to be laid out again when it changes.
const LocationDesc CVP3Lock30::DESC = {
    "loc30",
    nullptr,
    true,
    "loc31",
    "loc31_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(0.768902f, 2.15903f, -8.68286f), CVec3(0.332915f, 1.6535f, -3.14311f), 0.6024178f, 3.5f, 25.0f},
};

// Array bounds are repeated in the header, so adding a row means raising the number in both
// places.
LOCATION_TABLE_FITS(CVP3Lock30::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock30::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock30::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock30::ACTIVE_ZONES, CVP3Lock30::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name argument is not used; the new object passes to the caller, who must delete it.
CVP3Location* CreateLock30(const char*)
{
    return NEW CVP3Lock30();
}

// m_MiniGame is not constructed yet when the base receives its address, so the base constructor
// may store the pointer but not call through it.
CVP3Lock30::CVP3Lock30() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock30::~CVP3Lock30()
{
    // Must happen in this destructor: by the time the base destructor runs, the mini-game member
    // is already gone.
    Unload();
}

void CVP3Lock30::SetupLights(RenderItem& item)
{
    // One static light serves all calls and outlives them, so an item may go on referring to it
    // after the return.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_25);
}
