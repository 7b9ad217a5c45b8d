/*
 * Holds the fixed data of one location and hands it to the shared location code. The tables are
 * gathered in DESC, which the constructor passes to the base class together with the address of
 * the mini-game. The class itself only has to unload, forward the HUD drawing and set up the
 * lights.
 */
#include "game/locations/cvp3lock07.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/renderitem.h"

// As with the other tables, the count must agree with the header; a count above the number of rows
// would leave zero-filled entries at the end.
const LocationActorDesc CVP3Lock07::ACTORS[5] = {
    {"varko07.act", "varko"},     {"varko07_2.act", "varko2"}, {"mehanik1.act", "mehanik"},
    {"mehanik2.act", "mehanik2"}, {"rat.act", "rat"},
};

// The last two rows end in 1, all others in 0. The names dver and fara also occur in
// OVERLAY_SPRITES, with other positions.
const HiddenObjectDesc CVP3Lock07::HIDDEN_OBJECTS[25] = {
    {{798, 588}, 1.0f, "domkrat1", nullptr, 0},
    {{215, 320}, 0.99f, "domkrat2", nullptr, 0},
    {{0, 415}, 0.69f, "domkrat3", nullptr, 0},
    {{452, 601}, 1.0f, "domkrat4", nullptr, 0},
    {{564, 412}, 1.0f, "domkrat5", nullptr, 0},
    {{906, 322}, 1.0f, "domkrat6", nullptr, 0},
    {{622, 202}, 1.0f, "domkrat7", nullptr, 0},
    {{195, 615}, 1.0f, "domkrat8", nullptr, 0},
    {{252, 329}, 1.0f, "dver", nullptr, 0},
    {{261, 652}, 1.0f, "emblema", nullptr, 0},
    {{979, 366}, 1.0f, "fara", nullptr, 0},
    {{23, 274}, 1.0f, "gaechnii_klush", nullptr, 0},
    {{33, 161}, 1.0f, "gorelka", nullptr, 0},
    {{943, 601}, 1.0f, "kanistra", nullptr, 0},
    {{741, 614}, 1.0f, "koleso", nullptr, 0},
    {{327, 431}, 1.0f, "maslenka", nullptr, 0},
    {{673, 582}, 1.0f, "molotok", nullptr, 0},
    {{574, 325}, 1.0f, "muhoboika", nullptr, 0},
    {{898, 580}, 1.0f, "nasos", nullptr, 0},
    {{719, 34}, 1.0f, "plockogubci", nullptr, 0},
    {{958, 171}, 1.0f, "rasvodnoi_kluch", nullptr, 0},
    {{787, 79}, 1.0f, "rul", nullptr, 0},
    {{415, 576}, 1.0f, "trjapka", nullptr, 0},
    {{515, 702}, 1.0f, "kucha_domkratov", nullptr, 1},
    {{470, 702}, 1.0f, "kluchi", nullptr, 1},
};

// The leading numbers run from 26 to 42 without a gap or a repeat.
const OverlaySpriteDesc CVP3Lock07::OVERLAY_SPRITES[17] = {
    {26, {850, 477}, 0.99f, "bamper"},
    {27, {855, 456}, 0.99f, "bamper_paloman"},
    {28, {602, 312}, 1.0f, "dver"},
    {29, {854, 451}, 1.0f, "fara"},
    {30, {268, 500}, 1.0f, "kaleso"},
    {31, {277, 331}, 0.99f, "kaleso_domkrat"},
    {32, {742, 468}, 1.0f, "kaleso_perednee_palomano"},
    {33, {492, 409}, 1.0f, "kaleso_zadnee"},
    {34, {744, 281}, 1.0f, "kapot"},
    {35, {732, 372}, 1.0f, "kapot_zakrit"},
    {36, {545, 470}, 1.0f, "kirpichi"},
    {37, {742, 459}, 1.0f, "kaleso_perednee"},
    {38, {29, 348}, 0.7f, "mashina"},
    {39, {0, 299}, 0.65f, "mashina_domkrat"},
    {40, {539, 381}, 1.0f, "otkriti_benzobak"},
    {41, {482, 103}, 0.5f, "vetka"},
    {42, {558, 381}, 1.0f, "benzobak"},
};

// legs2 covers legs completely: it has the same height but starts at x 225 instead of 253, so a
// point such as (300, 540) lies in both.
const ActiveZoneDesc CVP3Lock07::ACTIVE_ZONES[4] = {
    {CRect(CVec2(570, 530), CVec2(743, 692)), "benzokolonka", CVec3(4.36f, 0.5f, -3.86f)},
    {CRect(CVec2(253, 515), CVec2(333, 568)), "legs", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(225, 515), CVec2(333, 568)), "legs2", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(800, 385), CVec2(905, 435)), "motor", CVec3(6.1f, 0.9f, -0.63f)},
};

// Each name here is also a name in OVERLAY_SPRITES, so a rename concerns both tables.
const ActiveObjectDesc CVP3Lock07::ACTIVE_OBJECTS[8] = {
    {"bamper_paloman", CVec3(6.18f, 0.22f, -1.51f)},
    {"benzobak", CVec3(4.21f, 0.82f, 0.21f)},
    {"dver", CVec3(4.76f, 0.82f, -0.46f)},
    {"fara", CVec3(5.89f, 0.6f, -1.51f)},
    {"kaleso_perednee_palomano", CVec3(5.38f, 0.38f, -1.49f)},
    {"kaleso_zadnee", CVec3(3.93f, 0.27f, 0.59f)},
    {"mashina", CVec3(1.56f, 0.78f, -1.81f)},
    {"vetka", CVec3(5.5f, 1.35f, -0.36f)},
};

// SetupLights has an array of three lights for these rows; a fourth row needs a larger array
// there.
const PointLightDesc CVP3Lock07::LIGHTS[3] = {
    {CVec3(0.28053f, 1.31825f, 1.40605f), 2.5f, 0xFDAC2C},
    {CVec3(4.28328f, 2.40856f, 5.06704f), 1.25f, 0xFCAA2A},
    {CVec3(2.9615f, 2.92682f, -0.26798f), 5.0f, 0xFFFFFF},
};

// Statics of one file are initialized in the order of their definitions, so DESC stands after the
// tables it refers to.
const LocationDesc CVP3Lock07::DESC = {
    "loc07",
    nullptr,
    true,
    "loc08",
    "loc08_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(4.11f, 1.98f, -8.32f), CVec3(3.95f, 1.3f, -3.08f), 0.6024178f, 2.0f, 12.0f},
};

LOCATION_TABLE_FITS(CVP3Lock07::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock07::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock07::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock07::ACTIVE_ZONES, CVP3Lock07::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

CVP3Location* CreateLock07(const char*)
{
    return NEW CVP3Lock07();
}

// The base class is constructed before m_MiniGame, so its constructor may keep this pointer but
// must not use the object behind it.
CVP3Lock07::CVP3Lock07() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock07::~CVP3Lock07()
{
    // Unloading happens here because m_MiniGame is destroyed before the base destructor runs.
    Unload();
}

void CVP3Lock07::RenderMiniGameHud()
{
    m_MiniGame.RenderHud();
}

void CVP3Lock07::SetupLights(RenderItem& item)
{
    // Static storage keeps the lights alive after the return; all calls share this one array.
    static COmniLight lights[3];
    PutPointLights(item, lights, LIGHTS, AMBIENT);
}
