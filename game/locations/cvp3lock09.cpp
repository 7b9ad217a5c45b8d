/*
 * Describes location 09 as tables and hands them to the shared location code. DESC gathers the
 * tables, and the constructor passes it to CVP3LockBase along with the address of the spider maze
 * held as a member. The class itself adds only its own directional light and an Unload in the
 * destructor. Names recur between tables: three zones repeat actor names, and the active objects
 * repeat overlay names.
 */
#include "game/locations/cvp3lock09.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

#include <iterator>

const LocationActorDesc CVP3Lock09::ACTORS[4] = {
    {"varko09.act", "varko"},
    {"tobik09.act", "tobik"},
    {"tobik09_2.act", "tobik2"},
    {"dog.act", "dog"},
};

// Provisional: the positions of every hidden object but "buterbrot", "lopata" and "lion", laid
// out for the demo picture clear of the zones and of the overlays drawn in front.
const HiddenObjectDesc CVP3Lock09::HIDDEN_OBJECTS[22] = {
    {{454, 372}, 1.0f, "buterbrot", nullptr, 0},      {{20, 30}, 1.0f, "butilka", nullptr, 0},
    {{100, 30}, 1.0f, "fljashka", nullptr, 0},        {{180, 30}, 1.0f, "fonar", nullptr, 0},
    {{260, 30}, 1.0f, "kirka", nullptr, 0},           {{340, 30}, 1.0f, "kon", nullptr, 0},
    {{420, 30}, 1.0f, "lion1", nullptr, 0},           {{500, 30}, 1.0f, "lion2", nullptr, 0},
    {{580, 30}, 0.98f, "lion3", nullptr, 0},          {{660, 30}, 1.0f, "lion4", nullptr, 0},
    {{740, 30}, 1.0f, "lion5", nullptr, 0},           {{20, 110}, 1.0f, "lion6", nullptr, 0},
    {{100, 110}, 1.0f, "lion7", nullptr, 0},          {{180, 110}, 1.0f, "lion8", nullptr, 0},
    {{0, 383}, 1.0f, "lopata", nullptr, 0},           {{260, 110}, 1.0f, "luna", nullptr, 0},
    {{340, 110}, 1.0f, "prut_ot_ogradi", nullptr, 0}, {{420, 110}, 1.0f, "rukzak", nullptr, 0},
    {{500, 110}, 1.0f, "solnce1", nullptr, 0},        {{580, 110}, 1.0f, "solnce2", nullptr, 0},
    {{660, 110}, 1.0f, "solnce3", nullptr, 0},        {{515, 702}, 1.0f, "lion", nullptr, 1},
};

// Provisional: the places of "dver", "kolonna", "luna", "solnce1" to "solnce3" and "stone";
// the others are given (four of them where location 16 shows them).
const OverlaySpriteDesc CVP3Lock09::OVERLAY_SPRITES[13] = {
    {24, {193, 358}, 0.99f, "chelust"},     {23, {380, 200}, 1.0f, "dver"},
    {26, {940, 300}, 0.99f, "kolonna"},     {27, {23, 511}, 0.82f, "kolonna_ruiny"},
    {28, {668, 269}, 0.99f, "lion"},        {29, {299, 400}, 1.0f, "luna"},
    {30, {299, 460}, 0.99f, "luna_shine"},  {31, {120, 420}, 1.0f, "solnce1"},
    {32, {120, 530}, 1.0f, "solnce2"},      {33, {120, 600}, 1.0f, "solnce3"},
    {34, {44, 466}, 0.83f, "solnce_shine"}, {25, {880, 560}, 0.99f, "stone"},
    {35, {0, 278}, 0.84f, "overlay"},
};

// The zones "statue" and "tobik2" overlap from x 746 to 847 and y 395 to 507, so a point there
// lies in both.
const ActiveZoneDesc CVP3Lock09::ACTIVE_ZONES[4] = {
    {CRect(CVec2(746, 395), CVec2(848, 507)), "statue", CVec3(1.86f, 1.15f, -3.07f)},
    {CRect(CVec2(545, 500), CVec2(680, 660)), "dog", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(810, 100), CVec2(935, 275)), "tobik", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(708, 356), CVec2(847, 662)), "tobik2", CVec3(0.0f, 0.0f, 0.0f)},
};

const ActiveObjectDesc CVP3Lock09::ACTIVE_OBJECTS[4] = {
    {"kolonna", CVec3(-1.44f, 0.93f, -0.81f)},
    {"luna", CVec3(-0.46f, 0.61f, -0.78f)},
    {"solnce_shine", CVec3(-2.1f, 0.61f, -0.78f)},
    {"stone", CVec3(1.41f, 0.13f, -2.19f)},
};

// Objects in one source file are initialised in the order they are defined, so DESC has to stay
// below the tables it takes in. The loc10 strings share their prefix with the mini-game's sheets,
// not with the location.
const LocationDesc CVP3Lock09::DESC = {
    "loc09",
    nullptr,
    true,
    "loc10",
    "loc10_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(-2.93985f, 2.27616f, -9.25579f), CVec3(-0.3764f, 1.63863f, -3.75846f), 0.6024178f, 1.0f, 30.0f},
};

LOCATION_TABLE_FITS(CVP3Lock09::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock09::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock09::ACTIVE_ZONES, CVP3Lock09::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name is ignored; the caller takes over a newly allocated object.
CVP3Location* CreateLock09(const char*)
{
    return NEW CVP3Lock09();
}

// The base is built before m_MiniGame, so it may only store the address here, not use the
// mini-game.
CVP3Lock09::CVP3Lock09() : CVP3LockBase(DESC, &m_MiniGame)
{
}

// Unload has to run while m_MiniGame still exists: the member is destroyed after this body but
// before the base, which was given its address.
CVP3Lock09::~CVP3Lock09()
{
    Unload();
}

void CVP3Lock09::SetupLights(RenderItem& item)
{
    // Static, so the light outlives the call and is shared by all instances.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_09);
}
