/*
 * Describes one location in constant tables and runs its frame around an embedded mini-game. DESC
 * and the address of m_MiniGame go to CVP3LockBase on construction; the emitter table has no slot
 * in DESC, so Load adds it by hand. Update runs the scene steps only while the scene is shown,
 * then the mini-game cycle and the cursor. A step that returns false ends the frame there, so the
 * order of the calls decides what is skipped.
 */
#include "game/locations/cvp3lock28.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/renderitem.h"
#include "game/locations/directionallights.h"

#include <iterator>

const LocationActorDesc CVP3Lock28::ACTORS[2] = {
    {"varko28.act", "varko"},
    {"tobik28.act", "tobik"},
};

// Provisional: the positions of every hidden object but "jasherica" and "zmeja", laid out for
// the demo picture clear of the zones and of the overlays.
const HiddenObjectDesc CVP3Lock28::HIDDEN_OBJECTS[18] = {
    {{246, 440}, 1.0f, "jasherica", nullptr, 0},  {{688, 264}, 1.0f, "klych1", nullptr, 0},
    {{76, 372}, 1.0f, "klych2", nullptr, 0},      {{756, 588}, 1.0f, "klych3", nullptr, 0},
    {{756, 48}, 1.0f, "klych4", nullptr, 0},      {{76, 210}, 1.0f, "klych5", nullptr, 0},
    {{756, 210}, 1.0f, "mandragora", nullptr, 0}, {{620, 534}, 1.0f, "netopir", nullptr, 0},
    {{552, 156}, 1.0f, "nozh", nullptr, 0},       {{824, 102}, 1.0f, "podsvechnik", nullptr, 0},
    {{960, 264}, 1.0f, "ruka", nullptr, 0},       {{212, 588}, 1.0f, "svecha1", nullptr, 0},
    {{76, 318}, 1.0f, "svecha2", nullptr, 0},     {{756, 318}, 1.0f, "svecha3", nullptr, 0},
    {{824, 156}, 1.0f, "svecha4", nullptr, 0},    {{8, 264}, 1.0f, "svecha5", nullptr, 0},
    {{960, 156}, 1.0f, "zazhigalka", nullptr, 0}, {{0, 463}, 1.0f, "zmeja", nullptr, 0},
};

// Provisional: the places of every overlay but "overlay_dark"; the candles and the candlestick
// lie over their markers as the scene camera shows them.
const OverlaySpriteDesc CVP3Lock28::OVERLAY_SPRITES[17] = {
    {19, {640, 150}, 0.8f, "overlay_shar"},
    {20, {0, 0}, 0.01f, "overlay_dark"},
    {21, {300, 60}, 0.0f, "overlay_document"},
    {22, {470, 300}, 0.99f, "altar_jasherica"},
    {23, {520, 300}, 0.98f, "altar_mandragora"},
    {24, {570, 300}, 1.0f, "altar_netopir"},
    {25, {470, 250}, 0.96f, "altar_ruka"},
    {26, {520, 250}, 0.97f, "altar_zmeja"},
    {27, {280, 501}, 1.0f, "podsvechnik4"},
    {30, {634, 379}, 1.0f, "svecha1"},
    {31, {757, 463}, 1.0f, "svecha2"},
    {32, {542, 542}, 1.0f, "svecha3"},
    {28, {283, 475}, 1.0f, "svecha4"},
    {29, {389, 385}, 1.0f, "svecha5"},
    {33, {440, 80}, 0.92f, "portal"},
    {43, {480, 40}, 0.91f, "zwezda"},
    {44, {420, 100}, 0.93f, "arka"},
};

// Provisional: the rectangles of "podsvechnik4_place" and "podsvechnik1" to "podsvechnik5",
// 40 pixels around their markers as the scene camera shows them.
const ActiveZoneDesc CVP3Lock28::ACTIVE_ZONES[8] = {
    {CRect(CVec2(490, 358), CVec2(580, 384)), "altar", CVec3(-0.4f, 0.82f, 0.02f)},
    {CRect(CVec2(115, 515), CVec2(200, 546)), "pergament", CVec3(-1.7f, 0.83f, -2.49f)},
    {CRect(CVec2(277, 517), CVec2(317, 557)), "podsvechnik4_place", CVec3(-1.68f, 0.02f, -0.67f)},
    {CRect(CVec2(625, 403), CVec2(665, 443)), "podsvechnik1", CVec3(0.26f, 0.1f, 1.33f)},
    {CRect(CVec2(747, 492), CVec2(787, 532)), "podsvechnik2", CVec3(0.99f, 0.1f, -0.17f)},
    {CRect(CVec2(534, 574), CVec2(574, 614)), "podsvechnik3", CVec3(-0.15f, 0.1f, -1.36f)},
    {CRect(CVec2(382, 410), CVec2(422, 450)), "podsvechnik5", CVec3(-1.41f, 0.1f, 0.99f)},
    {CRect(CVec2(260, 190), CVec2(360, 415)), "tobik", CVec3(-0.4f, 0.82f, 0.02f)},
};

// Each name here is also the name of an overlay sprite, so a rename must touch both tables. The
// candles share x and z with the candlestick zones: "svecha1" stands at 0.26, 1.33 like
// "podsvechnik1", only higher, at 0.28 instead of 0.1.
const ActiveObjectDesc CVP3Lock28::ACTIVE_OBJECTS[8] = {
    {"podsvechnik4", CVec3(-1.68f, 0.1f, -0.67f)},
    {"svecha1", CVec3(0.26f, 0.28f, 1.33f)},
    {"svecha2", CVec3(0.99f, 0.28f, -0.17f)},
    {"svecha3", CVec3(-0.15f, 0.28f, -1.36f)},
    {"svecha4", CVec3(-1.68f, 0.28f, -0.67f)},
    {"svecha5", CVec3(-1.41f, 0.28f, 0.99f)},
    {"arka", CVec3(0.0f, 0.0f, 0.0f)},
    {"portal", CVec3(0.0f, 0.0f, 0.0f)},
};

// The rows follow "svecha1" to "svecha5" in ACTIVE_OBJECTS, with positions at most 0.02 apart on
// any axis. Moving a candle means moving its flame here as well.
const LocationEmitterDesc CVP3Lock28::EMITTERS[5] = {
    {"loc28_fire01.emt", CVec3(0.26f, 0.28f, 1.33f)},   {"loc28_fire02.emt", CVec3(0.98f, 0.28f, -0.17f)},
    {"loc28_fire03.emt", CVec3(-0.17f, 0.28f, -1.36f)}, {"loc28_fire04.emt", CVec3(-1.68f, 0.3f, -0.67f)},
    {"loc28_fire05.emt", CVec3(-1.41f, 0.3f, 0.99f)},
};

// The initialiser is positional, so the entries must keep the field order of LocationDesc.
const LocationDesc CVP3Lock28::DESC = {
    "loc28",
    nullptr,
    true,
    "loc29",
    "loc29_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(0.30188f, 2.94845f, -6.9549f), CVec3(-0.210668f, 1.59862f, -2.64105f), 0.6024178f, 2.0f, 10.0f},
};

// The array bounds are written both here and in the header. A new row needs both raised, and a
// bound larger than the row count would leave zeroed rows at the end.
LOCATION_TABLE_FITS(CVP3Lock28::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock28::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock28::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_TABLE_FITS(CVP3Lock28::EMITTERS, CVP3Location::MAX_EMITTERS);
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock28::ACTIVE_ZONES, CVP3Lock28::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name argument is ignored. The caller receives a heap object and has to delete it.
CVP3Location* CreateLock28(const char*)
{
    return NEW CVP3Lock28();
}

// The base constructor runs before m_MiniGame is constructed, so it may keep the pointer but must
// not use the object yet.
CVP3Lock28::CVP3Lock28() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock28::~CVP3Lock28()
{
    // Unloading happens here because m_MiniGame is destroyed before the base destructor runs, and
    // the base was given a pointer to it.
    Unload();
}

bool CVP3Lock28::Load()
{
    // The candle flames come after the item table.
    if (!CVP3LockBase::Load())
        return false;
    // Reached only after the base load succeeded, so a failed load adds no emitters.
    for (const LocationEmitterDesc& e : EMITTERS)
        AddEmitter(e);
    return true;
}

void CVP3Lock28::Update(float dt)
{
    // The candle flames follow the clicks.
    if (IsSceneShown())
    {
        SetupCamera();
        if (!UpdateSceneWindow(dt))
            return;
        UpdateOverlaySprites(dt);
        // The short circuit keeps clicks from being handled once UpdateSceneObjects has returned
        // false.
        if (!UpdateSceneObjects(dt) || !ProcessClicks())
            return;
        UpdateEmitters(dt, CRenderQueue::GetCamera());
    }
    // Outside the scene branch, so the mini-game advances even while the scene is hidden.
    if (!UpdateMiniGameCycle(dt))
        return;
    UpdateCursor(dt);
}

void CVP3Lock28::SetupLights(RenderItem& item)
{
    // Static, so the light outlives the call and an item that refers to it stays valid after the
    // return.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_25);
}
