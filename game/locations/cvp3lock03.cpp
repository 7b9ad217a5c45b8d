/*
 * Describes one scene in constant tables and loads it. Load runs the script first, then creates
 * windows, actors and scene objects, and adds two groups of emitters: three water jets that each
 * work from a matrix member, and four fire and smoke emitters placed by their table. The remaining
 * methods pass the HUD on to the mini-game and give a render item a single directional light.
 */
#include "game/locations/cvp3lock03.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cquat.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/renderitem.h"

const LocationActorDesc CVP3Lock03::ACTORS[7] = {
    {"varko03.act", "varko"}, {"fireman.act", "fireman"},   {"fireman2.act", "fireman2"},
    {"tobik03.act", "tobik"}, {"loc03_brick.act", "brick"}, {"krishka_gidrenta03.act", "krishka_gidranta"},
    {"vedro03.act", "vedro"},
};

// Entry i belongs with WATER_POSITIONS[i] and m_WaterMatrices[i]; Load walks all three with one
// index, so they must keep the same length and order.
const char* const CVP3Lock03::WATER_EMITTERS[3] = {"loc03_water.emt", "loc03_water2.emt", "loc03_water3.emt"};
const CVec3 CVP3Lock03::WATER_POSITIONS[3] = {
    CVec3(1.34f, 0.48f, 1.11f),
    CVec3(0.05f, 0.12f, 1.12f),
    CVec3(-0.56f, 0.18f, 1.14f),
};
// Fire and smoke of one side share a position and have to be moved together.
const LocationEmitterDesc CVP3Lock03::FIRE_EMITTERS[4] = {
    {"loc03_fire_left.emt", CVec3(-3.45f, 3.45f, 3.93f)},
    {"loc03_smoke_left.emt", CVec3(-3.45f, 3.45f, 3.93f)},
    {"loc03_fire_rigth.emt", CVec3(1.6f, 3.4f, 3.93f)},
    {"loc03_smoke_rigth.emt", CVec3(1.6f, 3.4f, 3.93f)},
};

const HiddenObjectDesc CVP3Lock03::HIDDEN_OBJECTS[15] = {
    {{849, 260}, 1.0f, "apparat", nullptr, 0},   {{122, 271}, 1.0f, "botinok", nullptr, 0},
    {{768, 627}, 1.0f, "chasi", nullptr, 0},     {{888, 639}, 1.0f, "fonarik", nullptr, 0},
    {{981, 604}, 1.0f, "frank", nullptr, 0},     {{0, 438}, 1.0f, "kirpich", nullptr, 0},
    {{132, 473}, 1.0f, "leika", nullptr, 0},     {{594, 504}, 0.8f, "nakonechnik", nullptr, 0},
    {{906, 490}, 1.0f, "provoloka", nullptr, 0}, {{984, 436}, 1.0f, "radio", nullptr, 0},
    {{668, 657}, 1.0f, "ruchka", nullptr, 0},    {{825, 651}, 1.0f, "skotch", nullptr, 0},
    {{103, 659}, 1.0f, "vedomost", nullptr, 0},  {{55, 531}, 1.0f, "vedro", nullptr, 0},
    {{470, 702}, 1.0f, "otmichka", nullptr, 1},
};

// The first field is the frame, and "vedro" breaks the run from 16 to 27: it uses frame 13 and
// stands at (55, 531), the position of the hidden object of the same name. Change one and the
// other has to follow.
const OverlaySpriteDesc CVP3Lock03::OVERLAY_SPRITES[13] = {
    {16, {545, 559}, 0.99f, "shlang"},
    {17, {478, 586}, 0.98f, "brandsboyt"},
    {18, {626, 597}, 1.0f, "voda1"},
    {19, {340, 580}, 1.0f, "voda3"},
    {20, {478, 596}, 1.0f, "voda2"},
    {21, {109, 525}, 1.0f, "lock"},
    {13, {55, 531}, 1.0f, "vedro"},
    {22, {436, 659}, 1.0f, "karta"},
    {23, {435, 657}, 1.0f, "karta_high"},
    {24, {0, 0}, 0.01f, "overlay_dark"},
    {25, {111, 46}, 0.0f, "overlay_karta"},
    {26, {172, 163}, 0.9f, ""},
    {27, {592, 172}, 0.9f, ""},
};

// The "brandsboyt" zone starts at (478, 586), the position of the overlay sprite of that name, so
// moving the sprite means moving the zone.
const ActiveZoneDesc CVP3Lock03::ACTIVE_ZONES[5] = {
    {CRect(CVec2(478, 586), CVec2(545, 613)), "brandsboyt", CVec3(-0.36f, 0.21f, 1.13f)},
    {CRect(CVec2(360, 620), CVec2(570, 695)), "tobik", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(160, 490), CVec2(240, 685)), "fireman", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(680, 543), CVec2(720, 612)), "hydrand", CVec3(1.51f, 0.48f, 1.07f)},
    {CRect(CVec2(280, 340), CVec2(370, 445)), "traffic_sign", CVec3(0.0f, 0.0f, 0.0f)},
};

// These records carry no rectangle, unlike the zones; each name is also that of a record in
// OVERLAY_SPRITES.
const ActiveObjectDesc CVP3Lock03::ACTIVE_OBJECTS[4] = {
    {"karta", CVec3(-0.66f, 0.0f, -0.52f)},
    {"lock", CVec3(-3.18f, 1.15f, -1.59f)},
    {"shlang", CVec3(0.65f, 0.27f, 0.74f)},
    {"vedro", CVec3(0.0f, 0.0f, 0.0f)},
};

// Only the difference of the two points is used, about (14.33, -14.04, 5.91), so shifting both by
// the same amount changes nothing.
const CVec3 CVP3Lock03::LIGHT_FROM(-15.36298f, 14.03735f, -6.08804f);
const CVec3 CVP3Lock03::LIGHT_TO(-1.02892f, 0.0f, -0.1741f);

const LocationDesc CVP3Lock03::DESC = {
    "loc03",
    nullptr,
    true,
    "loc04",
    "loc04_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(-0.894824f, 2.32769f, -10.4687f), CVec3(-0.508122f, 2.27018f, -3.50828f), 0.6024178f, 3.80842f,
     15.5048f},
};

LOCATION_TABLE_FITS(CVP3Lock03::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock03::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock03::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// Zones and objects are checked together against one limit: 5 + 4 = 9 entries.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock03::ACTIVE_ZONES, CVP3Lock03::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);
// Both groups of emitters draw on the same slots: 3 + 4 = 7.
static_assert(std::size(CVP3Lock03::WATER_EMITTERS) + std::size(CVP3Lock03::FIRE_EMITTERS) <=
                  size_t(CVP3Location::MAX_EMITTERS),
              "emitters exceed the slots");

CVP3Location* CreateLock03(const char*)
{
    return NEW CVP3Lock03();
}

// The base receives the address of a member not yet constructed and may only store it. The
// matrices start as the identity, so they hold defined values before Load places them.
CVP3Lock03::CVP3Lock03() : CVP3LockBase(DESC, &m_MiniGame)
{
    for (CMatrix4& m : m_WaterMatrices)
        m.SetIdentity();
}

// Needed here because virtual calls made from a base destructor no longer reach this class.
CVP3Lock03::~CVP3Lock03()
{
    Unload();
}

// Returns false only when the script fails, before anything else is created.
bool CVP3Lock03::Load()
{
    if (!LoadScript())
        return false;
    LoadWindows();
    HookMiniGame(false);
    LoadActors();
    LoadSceneObjects();
    SetInfoText();
    // The three jets stand turned a quarter round the vertical.
    CQuat turn;
    // Dividing by 57.2958 turns degrees into radians: 90 becomes about 1.5708.
    turn.SetFromEuler(CVec3(0.0f, 90.0f / 57.2958f, 0.0f), 0);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The matrix is filled before the emitter receives its address. It is a member because a
        // local one would be gone when Load returns. If an emitter is not created, the other jets
        // are still set up.
        m_WaterMatrices[i].SetTransform(CVec3(1.0f, 1.0f, 1.0f), turn, WATER_POSITIONS[i]);
        if (CParticleEmitter* water = AddEmitter(WATER_EMITTERS[i]))
            water->SetTransform(&m_WaterMatrices[i]);
    }
    for (const LocationEmitterDesc& e : FIRE_EMITTERS)
        AddEmitter(e);
    LoadItems();
    return true;
}

void CVP3Lock03::RenderMiniGameHud()
{
    m_MiniGame.RenderHud();
}

void CVP3Lock03::SetupLights(RenderItem& item)
{
    static CDirectionalLight sun;
    // The direction runs from LIGHT_FROM to LIGHT_TO; swapping the operands would light the scene
    // from the opposite side.
    sun.SetDirection(LIGHT_TO - LIGHT_FROM);
    sun.SetColor(LIGHT_COLOR);
    // This array ends with the call, while the light it points to is static and stays, shared by
    // every item lit here.
    CBaseLightSource* slots[1] = {&sun};
    PutLights(item, slots, 1, AMBIENT);
}
