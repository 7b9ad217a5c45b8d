/*
 * Sets up a location with three torches and a built-in mini-game from constant tables. DESC hands
 * the actors, objects, sprites, zones and camera to the base class, while Load reads the torch
 * table itself. Load stops at once if the script fails; otherwise it builds windows, emitters,
 * actors, scene objects and items in a fixed order.
 */
#include "game/locations/cvp3lock13.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

#include <iterator>

const LocationActorDesc CVP3Lock13::ACTORS[4] = {
    {"varko13.act", "varko"},
    {"tobik13.act", "tobik"},
    {"loc13_kapkan.act", "kapkan"},
    {"loc13_feather.act", "feather"},
};

// Provisional: the positions of every hidden object but "amulet", "klych" and "pero", laid out
// for the demo picture clear of the zones and of the overlays drawn in front.
const HiddenObjectDesc CVP3Lock13::HIDDEN_OBJECTS[19] = {
    {{725, 213}, 1.0f, "amulet", nullptr, 0},   {{20, 20}, 0.0f, "arbalet1", nullptr, 0},
    {{100, 20}, 1.0f, "arbalet2", nullptr, 0},  {{180, 20}, 1.0f, "chetki", nullptr, 0},
    {{260, 20}, 1.0f, "kapkan1", nullptr, 0},   {{340, 20}, 1.0f, "kapkan2", nullptr, 0},
    {{420, 20}, 1.0f, "koluchka", nullptr, 0},  {{500, 20}, 1.0f, "koshel", nullptr, 0},
    {{580, 20}, 1.0f, "kuski", nullptr, 0},     {{660, 20}, 1.0f, "kuvshin", nullptr, 0},
    {{20, 100}, 1.0f, "perchatka", nullptr, 0}, {{100, 100}, 1.0f, "rubin", nullptr, 0},
    {{180, 100}, 1.0f, "skipetr", nullptr, 0},  {{260, 100}, 1.0f, "statuetka", nullptr, 0},
    {{340, 100}, 1.0f, "strelka1", nullptr, 0}, {{420, 100}, 1.0f, "strelka2", nullptr, 0},
    {{500, 100}, 1.0f, "strelka3", nullptr, 0}, {{515, 702}, 1.0f, "klych", nullptr, 1},
    {{425, 702}, 1.0f, "pero", nullptr, 1},
};

// Provisional: the places of every overlay sprite but "sunduc" and "overlay_dark".
const OverlaySpriteDesc CVP3Lock13::OVERLAY_SPRITES[16] = {
    {20, {72, 376}, 0.99f, "sunduc"},
    {21, {300, 610}, 0.01f, "overlay1"},
    {22, {380, 610}, 0.73f, "overlay2"},
    {23, {460, 610}, 0.85f, "overlay3"},
    {24, {540, 610}, 0.82f, "overlay4"},
    {25, {925, 120}, 0.98f, "mozaik"},
    {26, {925, 220}, 1.0f, "mozaik2"},
    {27, {250, 420}, 0.99f, "chernilnica"},
    {28, {400, 300}, 1.0f, "kontract"},
    {29, {400, 360}, 1.0f, "kontract_high"},
    {30, {200, 250}, 1.0f, "krest"},
    {31, {560, 300}, 0.99f, "koridor"},
    {32, {600, 420}, 0.85f, "wall"},
    {35, {0, 0}, 0.02f, "overlay_dark"},
    {33, {480, 420}, 0.01f, "overlay_contract"},
    {34, {480, 480}, 0.0f, "overlay_contract_autograph"},
};

// Each row holds two corners of a screen rectangle, a name and a point in the scene. The "lock"
// zone, for example, is 40 wide and 30 high.
const ActiveZoneDesc CVP3Lock13::ACTIVE_ZONES[4] = {
    {CRect(CVec2(710, 315), CVec2(830, 580)), "tobik", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(142, 461), CVec2(182, 491)), "lock", CVec3(-2.11f, -1.43f, 0.11f)},
    {CRect(CVec2(911, 66), CVec2(1005, 382)), "mozaik", CVec3(3.7f, 0.36f, -1.2f)},
    {CRect(CVec2(66, 217), CVec2(114, 374)), "skelet", CVec3(0.0f, 0.0f, 0.0f)},
};

// Both names also appear in OVERLAY_SPRITES, so a renamed sprite needs the same change here.
const ActiveObjectDesc CVP3Lock13::ACTIVE_OBJECTS[2] = {
    {"chernilnica", CVec3(0.0f, 0.0f, 0.0f)},
    {"kontract", CVec3(2.24f, -0.96f, -2.24f)},
};

// The first two torches stand at z = 4.83, about 14 units beyond the camera's eye at z = -9.15 and
// so well within its far plane of 21.
const LocationEmitterDesc CVP3Lock13::TORCHES[3] = {
    {"loc13_fire_torchlight1.emt", CVec3(-1.53f, 0.42f, 4.83f)},
    {"loc13_fire_torchlight2.emt", CVec3(1.97f, 0.42f, 4.83f)},
    {"loc13_fire_torchlight3.emt", CVec3(3.27f, 0.42f, 1.04f)},
};

const LocationDesc CVP3Lock13::DESC = {
    "loc13",
    nullptr,
    true,
    "loc14",
    "loc14_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(-1.76647f, 0.569851f, -9.14516f), CVec3(-0.841207f, -0.0121479f, -5.42134f), 0.6024178f, 2.5f,
     21.0f},
};

LOCATION_TABLE_FITS(CVP3Lock13::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock13::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// Zones and active objects go into one check against one limit, with 4 and 2 rows here.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock13::ACTIVE_ZONES, CVP3Lock13::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name is not used, as this function creates one fixed class. The caller receives a newly
// allocated object.
CVP3Location* CreateLock13(const char*)
{
    return NEW CVP3Lock13();
}

CVP3Lock13::CVP3Lock13() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock13::~CVP3Lock13()
{
    // Runs while this class's own members still exist, since they are destroyed after the
    // destructor body.
    Unload();
}

bool CVP3Lock13::Load()
{
    // On failure nothing further is loaded, and the caller learns of it only through the false
    // result.
    if (!LoadScript())
        return false;
    LoadWindows();
    for (const LocationEmitterDesc& torch : TORCHES)
        AddEmitter(torch);
    HookMiniGame(true);
    LoadActors();
    LoadSceneObjects();
    SetInfoText();
    LoadItems();
    return true;
}

void CVP3Lock13::SetupLights(RenderItem& item)
{
    // Static, so the light outlives the call that passes it on with the item; it is constructed
    // once, on first use, and shared by later calls.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_09);
}
