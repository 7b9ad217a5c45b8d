/*
 * Describes one shop scene in constant tables and runs its frame. The constructor hands the tables
 * and the mini-game to the base class, Load builds the scene from them and adds two spark
 * emitters, and Update steps the scene, the mold patches and the mini-game in turn. Mold patches
 * are tied to their sprites by name alone, and their timing rule comes from the mini-game's
 * namespace.
 */
#include "game/locations/cvp3lock05.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cquat.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "game/coverlaysprite.h"

#include <cstdio>

namespace
{
const CVec3 SPARKS_AT(-2.52f, 0.7f, 4.72f);
// Degrees per radian: dividing by it turns 90 degrees into about 1.5708 radians.
const float DEGREES = 57.2958f;

// With a random draw between 0 and 1 this gives 2 to 4 seconds.
float MoldPause()
{
    return 2.0f + 2.0f * CRandom::GetFloat();
}

// Both spark emitters share the position and the 90 degree turn and differ only in yaw. The scale
// stays 1.
void SetSparkMatrix(CMatrix4& m, float yawDegrees)
{
    CQuat q;
    q.SetFromEuler(CVec3(0.0f, yawDegrees / DEGREES, 90.0f / DEGREES), 0);
    m.SetTransform(CVec3(1.0f, 1.0f, 1.0f), q, SPARKS_AT);
}
} // namespace

const LocationActorDesc CVP3Lock05::ACTORS[5] = {
    {"varko05.act", "varko"},   {"varko05_2.act", "varko2"},   {"varko05_3.act", "varko3"},
    {"fromage.act", "fromage"}, {"fromage_2.act", "fromage2"},
};

const HiddenObjectDesc CVP3Lock05::HIDDEN_OBJECTS[20] = {
    {{963, 445}, 1.0f, "bidon", nullptr, 0},
    {{846, 389}, 0.6f, "bludo", nullptr, 0},
    {{460, 166}, 1.0f, "botinok", nullptr, 0},
    {{228, 489}, 0.15f, "fartuk", nullptr, 0},
    {{279, 35}, 1.0f, "gvozdoder", nullptr, 0},
    {{40, 239}, 1.0f, "kastrula", nullptr, 0},
    {{239, 296}, 1.0f, "korzina", nullptr, 0},
    {{239, 179}, 1.0f, "korzina2", nullptr, 0},
    {{660, 180}, 1.0f, "otvertka", nullptr, 0},
    {{24, 511}, 0.1f, "perchatki", nullptr, 0},
    {{391, 328}, 1.0f, "pilesos", nullptr, 0},
    {{540, 177}, 1.0f, "putevoditel", nullptr, 0},
    {{428, 538}, 0.49f, "respirator", nullptr, 0},
    {{337, 402}, 0.49f, "shetka", nullptr, 0},
    {{0, 111}, 1.0f, "shlang", nullptr, 0},
    {{84, 423}, 0.1f, "shlapa", nullptr, 0},
    {{30, 146}, 1.0f, "sumka", nullptr, 0},
    {{888, 65}, 1.0f, "znachok", nullptr, 0},
    {{333, 478}, 0.49f, "zolotoi_pilesos", nullptr, 0},
    {{820, 702}, 1.0f, "kluch", nullptr, 1},
};

// UpdateMold finds its patches by the names plesen1 to plesen6, so renaming one of those rows
// stops its twitching without an error.
const OverlaySpriteDesc CVP3Lock05::OVERLAY_SPRITES[18] = {
    {48, {740, 608}, 1.0f, "booklet"},       {21, {692, 158}, 0.99f, "holodilnik"},
    {22, {732, 178}, 0.63f, "door_close"},   {27, {776, 158}, 0.1f, "door_open"},
    {47, {802, 300}, 0.6f, "handle"},        {29, {396, 55}, 0.0f, "plesen1"},
    {32, {256, 173}, 0.98f, "plesen2"},      {35, {191, 562}, 0.0f, "plesen3"},
    {38, {923, 518}, 0.0f, "plesen4"},       {41, {907, 149}, 0.99f, "plesen5"},
    {44, {615, 639}, 0.0f, "plesen6"},       {26, {0, 255}, 0.5f, "prilavok"},
    {23, {482, 364}, 1.0f, "rozetka"},       {24, {236, 116}, 0.99f, "shkaf"},
    {25, {422, 438}, 0.48f, "yashik"},       {49, {0, 0}, 0.01f, "overlay_dark"},
    {50, {73, 21}, 0.0f, "overlay_booklet"}, {28, {793, 555}, 0.1f, ""},
};

// The rows plesen2 and plesen2_2 cover the same rectangle and differ in name and vector, so a
// change to one rectangle probably belongs in both.
const ActiveZoneDesc CVP3Lock05::ACTIVE_ZONES[13] = {
    {CRect(CVec2(732, 178), CVec2(966, 528)), "holodilnik", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(790, 205), CVec2(870, 280)), "illuminator", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(726, 398), CVec2(756, 436)), "lock", CVec3(0.06f, 0.74f, 2.81f)},
    {CRect(CVec2(406, 58), CVec2(449, 113)), "plesen1", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(262, 177), CVec2(283, 210)), "plesen2", CVec3(-3.81f, 2.16f, 3.57f)},
    {CRect(CVec2(262, 177), CVec2(283, 210)), "plesen2_2", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(191, 562), CVec2(255, 626)), "plesen3", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(923, 517), CVec2(987, 581)), "plesen4", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(907, 149), CVec2(939, 181)), "plesen5", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(615, 639), CVec2(668, 696)), "plesen6", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(485, 365), CVec2(520, 405)), "rozetka", CVec3(-2.43f, 0.72f, 4.72f)},
    {CRect(CVec2(158, 285), CVec2(265, 405)), "torgovec", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(384, 510), CVec2(504, 605)), "yashik", CVec3(-0.83f, 0.23f, 1.1f)},
};

const ActiveObjectDesc CVP3Lock05::ACTIVE_OBJECTS[1] = {
    {"booklet", CVec3(0.68f, 0.0f, 1.55f)},
};

const PointLightDesc CVP3Lock05::LIGHTS[3] = {
    {CVec3(0.54629f, 2.40857f, 1.69026f), 2.25f, 0xFFE0C1},
    {CVec3(-0.50985f, 2.40857f, 0.46333f), 2.25f, 0xFFE0C1},
    {CVec3(-2.6178f, 2.40857f, 0.92555f), 2.25f, 0xFFE0C1},
};

const LocationDesc CVP3Lock05::DESC = {
    "loc05",
    nullptr,
    true,
    "loc06",
    "loc06_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(2.01624f, 1.76853f, -4.15568f), CVec3(0.27098f, 1.32402f, -0.600402f), 0.6024178f, 3.0f, 10.8f},
};

LOCATION_TABLE_FITS(CVP3Lock05::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock05::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock05::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// Zones and objects are checked together against a single limit, unlike the tables above, which
// have one each.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock05::ACTIVE_ZONES, CVP3Lock05::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name argument is ignored, as the location takes its description from DESC. The new object
// passes to the caller.
CVP3Location* CreateLock05(const char*)
{
    return NEW CVP3Lock05();
}

// The base class is constructed before m_MiniGame, so at that point its constructor may keep the
// address but not use the object.
CVP3Lock05::CVP3Lock05() : CVP3LockBase(DESC, &m_MiniGame)
{
    // Separate random pauses keep the six patches from twitching in step.
    for (float& timer : m_fMoldTimers)
        timer = MoldPause();
    m_EmitterMatrix1.SetIdentity();
    m_EmitterMatrix2.SetIdentity();
}

CVP3Lock05::~CVP3Lock05()
{
    // Runs here because the mini-game and the emitter matrices, whose addresses were given out,
    // are destroyed before the base destructor starts.
    Unload();
}

bool CVP3Lock05::Load()
{
    // Without its script nothing else of the location is loaded, and the caller learns of it from
    // the false result.
    if (!LoadScript())
        return false;
    LoadWindows();
    HookMiniGame(true);
    LoadActors();
    LoadSceneObjects();
    SetInfoText();
    // The matrices are filled before the emitters receive their addresses. An emitter that could
    // not be added is skipped and the load still succeeds.
    SetSparkMatrix(m_EmitterMatrix1, 67.0f);
    SetSparkMatrix(m_EmitterMatrix2, 30.0f);
    if (CParticleEmitter* sparks = AddEmitter("loc05_iskr.emt"))
        sparks->SetTransform(&m_EmitterMatrix1);
    if (CParticleEmitter* sparks = AddEmitter("loc05_iskr2.emt"))
        sparks->SetTransform(&m_EmitterMatrix2);
    LoadItems();
    return true;
}

void CVP3Lock05::UpdateMold(float dt)
{
    for (uint32_t i = 0; i < MOLD_PATCHES; ++i)
    {
        char name[16];
        // Patches are counted from 1 in the names but from 0 in the timers.
        snprintf(name, sizeof name, "plesen%u", i + 1);
        COverlaySprite* patch = FindOverlaySprite(name);
        m_fMoldTimers[i] -= dt;
        bool reset = false;
        const uint32_t offset = Lock05::TwitchOffset(m_fMoldTimers[i], reset);
        if (reset)
            m_fMoldTimers[i] = MoldPause();
        if (patch)
            patch->SetFrame(offset);
    }
}

void CVP3Lock05::Update(float dt)
{
    // A hidden scene stands still, timers included, while the mini-game cycle and the cursor below
    // go on.
    if (IsSceneShown())
    {
        SetupCamera();
        // Here and below, a step that returns false ends the whole update, so no later step works
        // on a scene that the earlier one gave up.
        if (!UpdateSceneWindow(dt))
            return;
        UpdateOverlaySprites(dt);
        if (!UpdateSceneObjects(dt))
            return;
        UpdateEmitters(dt, CRenderQueue::GetCamera());
        UpdateMold(dt);
        if (!ProcessClicks())
            return;
    }
    if (!UpdateMiniGameCycle(dt))
        return;
    UpdateCursor(dt);
}

void CVP3Lock05::SetupLights(RenderItem& item)
{
    // Static because the render item refers to its lights by pointer after this function has
    // returned. All calls share and overwrite the same four lights.
    static COmniLight points[3];
    static CDirectionalLight camera;
    CBaseLightSource* slots[4];
    for (int i = 0; i < 3; ++i)
    {
        SetPointLight(points[i], LIGHTS[i]);
        slots[i] = &points[i];
    }
    const CMatrix4& view = CRenderQueue::GetCamera()->GetWorldMatrix();
    // The third row of the camera matrix makes this light shine along the view, wherever the
    // camera stands.
    camera.SetDirection(CVec3(view.m[8], view.m[9], view.m[10]));
    camera.SetColor(CAMERA_LIGHT_COLOR);
    slots[3] = &camera;
    PutLights(item, slots, 4, AMBIENT);
}
