/*
 * Sets up and runs a 3D location with torches, gas jets and a built-in puzzle. Constant tables
 * hold its data: DESC gathers the scene tables and the camera for the base class, while Load reads
 * the torch and gas tables directly. Load needs the script first and builds the rest only after
 * that succeeds. Each Update runs the scene steps while the scene is shown, then the mini-game
 * cycle and the cursor; a step that returns false ends the frame at once.
 */
#include "game/locations/cvp3lock11.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "game/cgameapp.h"
#include "game/coverlaysprite.h"
#include "game/locations/directionallights.h"
#include "game/locations/minigameutil.h"

#include <iterator>

const LocationActorDesc CVP3Lock11::ACTORS[6] = {
    {"varko11.act", "varko"},     {"varko11_2.act", "varko2"},  {"tobik11.act", "tobik"},
    {"loc11_lever.act", "lever"}, {"loc11_spear.act", "spear"}, {"loc11_axe.act", "axe"},
};

// Provisional: the positions of every hidden object but "bulava" and "uzor", laid out for the
// demo picture clear of the zones and of the overlays drawn in front.
const HiddenObjectDesc CVP3Lock11::HIDDEN_OBJECTS[15] = {
    {{166, 558}, 1.0f, "bulava", nullptr, 0},    {{20, 20}, 1.0f, "chasha", nullptr, 0},
    {{100, 20}, 1.0f, "derzhatel1", nullptr, 0}, {{180, 20}, 1.0f, "derzhatel2", nullptr, 0},
    {{260, 20}, 1.0f, "fakel1", nullptr, 0},     {{340, 20}, 1.0f, "fakel2", nullptr, 0},
    {{420, 20}, 1.0f, "fakel3", nullptr, 0},     {{500, 20}, 1.0f, "fakel4", nullptr, 0},
    {{20, 100}, 1.0f, "fakel5", nullptr, 0},     {{100, 100}, 1.0f, "kinshal", nullptr, 0},
    {{180, 100}, 1.0f, "kopie", nullptr, 0},     {{260, 100}, 1.0f, "noga", nullptr, 0},
    {{340, 100}, 1.0f, "shlem", nullptr, 0},     {{420, 100}, 1.0f, "topor", nullptr, 0},
    {{449, 564}, 0.63f, "uzor", nullptr, 0},
};

// Provisional: the places of every overlay sprite but "arka" and "light".
const OverlaySpriteDesc CVP3Lock11::OVERLAY_SPRITES[25] = {
    {18, {700, 120}, 1.0f, "derzhatel3_wall"},
    {17, {780, 120}, 1.0f, "derzhatel5_wall"},
    {19, {50, 196}, 1.0f, "fakel1_wall"},
    {20, {212, 180}, 1.0f, "fakel2_wall"},
    {21, {400, 180}, 0.99f, "fakel3_wall"},
    {22, {600, 196}, 1.0f, "fakel4_wall"},
    {23, {860, 170}, 0.99f, "fakel5_wall"},
    {24, {250, 420}, 0.64f, "sarcofag"},
    {25, {592, 0}, 0.86f, "arka"},
    {26, {88, 232}, 1.0f, "head1"},
    {31, {274, 226}, 1.0f, "head2"},
    {36, {463, 232}, 1.0f, "head3"},
    {41, {911, 247}, 1.0f, "head4"},
    {46, {700, 420}, 0.78f, "kryshka1"},
    {47, {700, 480}, 0.77f, "kryshka2"},
    {14, {560, 600}, 1.0f, "uzor"},
    {48, {330, 300}, 1.0f, "shlem_skelet"},
    {1, {850, 420}, 1.0f, "chasha"},
    {49, {240, 620}, 1.0f, "bulava"},
    {50, {300, 520}, 1.0f, "skelet_ruka1"},
    {51, {380, 620}, 1.0f, "skelet_ruka2"},
    {52, {0, 0}, 0.0f, "light"},
    {53, {940, 300}, 1.0f, "reshetka"},
    {54, {950, 400}, 0.86f, "overlay_lever"},
    {55, {0, 640}, 0.0f, "overlay_floor"},
};

// Each row pairs a screen rectangle, given by two corners, with a name and a point in the scene.
// Torches 1, 2 and 4 have zones here; the spots of torches 3 and 5 are covered by ACTIVE_OBJECTS.
const ActiveZoneDesc CVP3Lock11::ACTIVE_ZONES[8] = {
    {CRect(CVec2(22, 198), CVec2(45, 254)), "fakel1", CVec3(-2.91f, 1.75f, 0.28f)},
    {CRect(CVec2(185, 185), CVec2(205, 232)), "fakel2", CVec3(-2.84f, 1.75f, 2.02f)},
    {CRect(CVec2(565, 192), CVec2(593, 284)), "fakel4", CVec3(0.68f, 1.75f, 2.02f)},
    {CRect(CVec2(95, 238), CVec2(109, 250)), "head1", CVec3(-3.13f, 1.44f, 1.17f)},
    {CRect(CVec2(279, 230), CVec2(298, 244)), "head2", CVec3(-2.0f, 1.44f, 2.25f)},
    {CRect(CVec2(467, 236), CVec2(488, 252)), "head3", CVec3(-0.22f, 1.44f, 2.25f)},
    {CRect(CVec2(913, 251), CVec2(937, 269)), "head4", CVec3(3.34f, 1.44f, 2.25f)},
    {CRect(CVec2(365, 360), CVec2(397, 393)), "skelet_head", CVec3(-0.05f, 0.75f, -0.03f)},
};

// Every name here is also the name of an overlay sprite. The first two points share their x with
// torches 3 and 5, -1.14 and 2.45, and lie 0.18 below those flames (1.75 against 1.93).
const ActiveObjectDesc CVP3Lock11::ACTIVE_OBJECTS[6] = {
    {"derzhatel3_wall", CVec3(-1.14f, 1.75f, 2.02f)},
    {"derzhatel5_wall", CVec3(2.45f, 1.75f, 2.02f)},
    {"kryshka1", CVec3(3.31f, 0.97f, -0.3f)},
    {"bulava", CVec3(0.0f, 0.09f, -2.5f)},
    {"uzor", CVec3(1.74f, 0.71f, -3.2f)},
    {"chasha", CVec3(0.0f, 0.0f, 0.0f)},
};

const LocationEmitterDesc CVP3Lock11::TORCHES[TORCH_COUNT] = {
    {"loc11_fire_torchlight1.emt", CVec3(-2.87f, 1.93f, 0.28f)},
    {"loc11_fire_torchlight2.emt", CVec3(-2.84f, 1.93f, 1.99f)},
    {"loc11_fire_torchlight3.emt", CVec3(-1.14f, 1.93f, 1.99f)},
    {"loc11_fire_torchlight4.emt", CVec3(0.68f, 1.93f, 1.99f)},
    {"loc11_fire_torchlight5.emt", CVec3(2.45f, 1.93f, 1.99f)},
};

// Runs parallel to GAS_EYES and GAS_TARGETS: Load uses one index for all three, so an emitter, its
// eye and its target must keep the same row.
const char* const CVP3Lock11::GAS_EMITTERS[GAS_COUNT] = {
    "loc11_gaz_mouth1.emt",
    "loc11_gaz_mouth2.emt",
    "loc11_gaz_mouth3.emt",
    "loc11_gaz_mouth4.emt",
};
const CVec3 CVP3Lock11::GAS_EYES[GAS_COUNT] = {
    {-3.15687f, 1.44131f, 1.17189f},
    {-2.00122f, 1.44131f, 2.24961f},
    {-0.22249f, 1.44131f, 2.2663f},
    {3.34365f, 1.44131f, 2.27093f},
};
// Only the direction from the eye matters, since MakeFrame normalises it. The first jet points
// along +x and down, the other three along -z and down.
const CVec3 CVP3Lock11::GAS_TARGETS[GAS_COUNT] = {
    {-2.95955f, 1.31226f, 1.17189f},
    {-2.00122f, 1.27057f, 1.96414f},
    {-0.22249f, 1.27057f, 1.98082f},
    {3.34365f, 1.27057f, 1.98546f},
};

// Eye, target, field of view, near and far plane. It is defined above DESC, which reads it,
// because statics of one source file are initialised in the order of their definitions.
const LocationCamera CVP3Lock11::CAMERA = {CVec3(3.38139f, 2.49605f, -7.44882f),
                                           CVec3(-0.375718f, -0.0547771f, 3.61967f), 0.6024178f, 1.0f, 30.0f};

const LocationDesc CVP3Lock11::DESC = {
    "loc11",
    nullptr,
    true,
    "loc12",
    "loc12_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    CAMERA,
};

LOCATION_TABLE_FITS(CVP3Lock11::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock11::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock11::ACTIVE_ZONES, CVP3Lock11::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);
// Torches and gas jets both take slots through AddEmitter, so their sum must fit: 5 + 4 = 9.
static_assert(CVP3Lock11::TORCH_COUNT + CVP3Lock11::GAS_COUNT <= uint32_t(CVP3Location::MAX_EMITTERS),
              "emitters exceed the slots");

CVP3Location* CreateLock11(const char*)
{
    return NEW CVP3Lock11();
}

// Builds the axes with two cross products, x from up and forward, then y from forward and x. Eye
// and target must differ and up must not be parallel to the view, or a zero vector would be
// normalised. Looking along +z with up +y gives the identity rotation.
CMatrix4 CVP3Lock11::MakeFrame(const CVec3& eye, const CVec3& target, const CVec3& up)
{
    CVec3 f = target - eye;
    f.Normalize();
    CVec3 x;
    x.Cross(up, f);
    x.Normalize();
    CVec3 y;
    y.Cross(f, x);
    y.Normalize();
    CMatrix4 m;
    const CVec3 rows[4] = {x, y, f, eye};
    for (int r = 0; r < 4; ++r)
    {
        // Row r starts at m[4 * r], which puts the eye in m[12] to m[14], the translation part.
        m.m[4 * r] = rows[r].x;
        m.m[4 * r + 1] = rows[r].y;
        m.m[4 * r + 2] = rows[r].z;
        m.m[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
    }
    return m;
}

// The base is constructed before m_MiniGame, so at that point the address may be stored but the
// object not yet used.
CVP3Lock11::CVP3Lock11() : CVP3LockBase(DESC, &m_MiniGame)
{
    for (CMatrix4& m : m_GasMatrix)
        m.SetIdentity();
}

CVP3Lock11::~CVP3Lock11()
{
    // Called here, while the mini-game and the gas matrices still exist; members are destroyed
    // after this body ends.
    Unload();
}

bool CVP3Lock11::Load()
{
    if (!LoadScript())
        return false;
    LoadWindows();
    for (const LocationEmitterDesc& torch : TORCHES)
        AddEmitter(torch);
    for (uint32_t i = 0; i < GAS_COUNT; ++i)
    {
        m_GasMatrix[i] = MakeFrame(GAS_EYES[i], GAS_TARGETS[i], CVec3(0.0f, 1.0f, 0.0f));
        // The emitter is given the address of the member matrix, not of a local one, so the frame
        // lives as long as the location.
        if (CParticleEmitter* gas = AddEmitter(GAS_EMITTERS[i]))
            gas->SetTransform(&m_GasMatrix[i]);
    }
    HookMiniGame(true);
    LoadActors();
    LoadSceneObjects();
    SetInfoText();
    LoadItems();
    return true;
}

void CVP3Lock11::Update(float dt)
{
    if (IsSceneShown())
    {
        SetupCamera();
        if (!UpdateSceneWindow(dt))
            return;
        // LIGHT_INDEX counts rows of OVERLAY_SPRITES from zero, so adding or removing a row above
        // "light" means changing it too. The position is set before the sprites are updated below.
        if (COverlaySprite* light = m_pOverlaySprites[LIGHT_INDEX])
            light->SetPosition(MiniGameCursorPoint());
        UpdateOverlaySprites(dt);
        if (!UpdateSceneObjects(dt))
            return;
        UpdateEmitters(dt, CRenderQueue::GetCamera());
        if (!ProcessClicks())
            return;
    }
    // Reached with the scene hidden as well, so the mini-game cycle goes on when the scene steps
    // are skipped.
    if (!UpdateMiniGameCycle(dt))
        return;
    UpdateCursor(dt);
}

void CVP3Lock11::SetupLights(RenderItem& item)
{
    // A render item refers to its lights by pointer, so the light is static and outlives the call.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_09);
}
