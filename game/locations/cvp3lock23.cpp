/*
 * Describes one location mostly through constant tables of actors, hidden objects, overlay
 * sprites, zones and active objects, which DESC gathers together with the camera. The constructor
 * hands DESC and the embedded mini-game to the base class, whose Load does the main work. The rest
 * of the code adds a smoke emitter after that load, sets the light and unloads on destruction.
 */
#include "game/locations/cvp3lock23.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cdirectionallight.h"
#include "game/locations/directionallights.h"

namespace
{
// Provisional: the places of the hidden objects the design leaves out (the demo scene is drawn
// from them), clear of the zones, the overlays and each other.
const CVec2 PROVISIONAL_HIDDEN[19] = {
    {460, 40},  // beret
    {540, 40},  // chemodan
    {620, 40},  // cherep
    {700, 40},  // kartina
    {460, 600}, // koleso
    {90, 300},  // korobka1
    {90, 380},  // korobka2
    {230, 520}, // korobka3
    {540, 600}, // korobka5
    {620, 600}, // korobka6
    {700, 600}, // korobka7
    {780, 600}, // korobka8
    {860, 300}, // led
    {230, 220}, // ochki
    {860, 600}, // otvertka
    {600, 300}, // polotence
    {680, 300}, // urna
    {760, 300}, // vedro
    {860, 220}, // zvezda
};
} // namespace

const LocationActorDesc CVP3Lock23::ACTORS[8] = {
    {"varko23.act", "varko"},       {"vadrin23.act", "vadrin"},
    {"vadrin23_2.act", "vadrin2"},  {"vadrin23_3.act", "vadrin3"},
    {"bull23.act", "bull"},         {"loc23_beret.act", "beret"},
    {"loc23_ochki.act", "glasses"}, {"loc23_polotence.act", "polotence"},
};

// Most rows copy their place from PROVISIONAL_HIDDEN, which must therefore stay defined above.
// Four rows have places of their own, so the entry numbers fall behind the row numbers: counted
// from 0, korobka5 is row 9 but uses entry 8, and urna is row 18 but uses entry 16. Adding or
// removing a row must not shift the other pairs.
const HiddenObjectDesc CVP3Lock23::HIDDEN_OBJECTS[23] = {
    {PROVISIONAL_HIDDEN[0], 1.0f, "beret", nullptr, 0},
    {PROVISIONAL_HIDDEN[1], 0.5f, "chemodan", nullptr, 0},
    {PROVISIONAL_HIDDEN[2], 1.0f, "cherep", nullptr, 0},
    {PROVISIONAL_HIDDEN[3], 1.0f, "kartina", nullptr, 0},
    {PROVISIONAL_HIDDEN[4], 1.0f, "koleso", nullptr, 0},
    {PROVISIONAL_HIDDEN[5], 1.0f, "korobka1", nullptr, 0},
    {PROVISIONAL_HIDDEN[6], 1.0f, "korobka2", nullptr, 0},
    {PROVISIONAL_HIDDEN[7], 1.0f, "korobka3", nullptr, 0},
    {{0, 412}, 1.0f, "korobka4", nullptr, 0},
    {PROVISIONAL_HIDDEN[8], 1.0f, "korobka5", nullptr, 0},
    {PROVISIONAL_HIDDEN[9], 1.0f, "korobka6", nullptr, 0},
    {PROVISIONAL_HIDDEN[10], 1.0f, "korobka7", nullptr, 0},
    {PROVISIONAL_HIDDEN[11], 1.0f, "korobka8", nullptr, 0},
    {PROVISIONAL_HIDDEN[12], 1.0f, "led", nullptr, 0},
    {PROVISIONAL_HIDDEN[13], 1.0f, "ochki", nullptr, 0},
    {PROVISIONAL_HIDDEN[14], 0.49f, "otvertka", nullptr, 0},
    {PROVISIONAL_HIDDEN[15], 1.0f, "polotence", nullptr, 0},
    {{772, 0}, 1.0f, "seif", nullptr, 0},
    {PROVISIONAL_HIDDEN[16], 1.0f, "urna", nullptr, 0},
    {PROVISIONAL_HIDDEN[17], 1.0f, "vedro", nullptr, 0},
    {PROVISIONAL_HIDDEN[18], 1.0f, "zvezda", nullptr, 0},
    {{650, 702}, 1.0f, "aptechka", nullptr, 1},
    {{225, 702}, 1.0f, "polotence_led", nullptr, 1},
};

const OverlaySpriteDesc CVP3Lock23::OVERLAY_SPRITES[5] = {
    {24, {380, 107}, 1.0f, "door"},         {25, {62, 482}, 0.99f, "kryshka"},
    {26, {79, 552}, 0.99f, "kryshka_open"}, {27, {186, 401}, 0.5f, "icecream"},
    {28, {530, 107}, 0.85f, "vhod"},
};

// The three vadrin zones overlap: the point (350, 420) lies in all of them, so a place alone does
// not tell which one is meant.
const ActiveZoneDesc CVP3Lock23::ACTIVE_ZONES[5] = {
    {CRect(CVec2(300, 400), CVec2(400, 490)), "vadrin_on_ground", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(305, 335), CVec2(400, 460)), "vadrin_on_ground2", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(310, 200), CVec2(390, 430)), "vadrin_stay", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(40, 55), CVec2(208, 245)), "zelmo", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(910, 400), CVec2(1024, 560)), "kestor", CVec3(0.0f, 0.0f, 0.0f)},
};

// The name is shared with the second overlay sprite.
const ActiveObjectDesc CVP3Lock23::ACTIVE_OBJECTS[1] = {
    {"kryshka", CVec3(-0.8f, 0.5f, -4.5f)},
};

const LocationEmitterDesc CVP3Lock23::SMOKE = {"loc23_smoke.emt", CVec3(4.06f, 0.44f, -1.2f)};

const LocationDesc CVP3Lock23::DESC = {
    "loc23",
    nullptr,
    true,
    "loc24",
    "loc23_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    Table(ACTIVE_OBJECTS),
    {CVec3(1.90307f, 3.21012f, -10.6245f), CVec3(1.08308f, 0.598656f, -2.1222f), 0.5745274f, 3.0f, 16.1f},
};

LOCATION_TABLE_FITS(CVP3Lock23::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock23::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock23::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
// The zones and the active objects are checked together against one limit, here with 5 and 1 rows.
LOCATION_ACTIVE_TABLES_FIT(CVP3Lock23::ACTIVE_ZONES, CVP3Lock23::ACTIVE_OBJECTS,
                           CVP3Location::MAX_ACTIVE_OBJECTS);

// The name is ignored, since DESC already carries loc23. Each call makes a new object for the
// caller.
CVP3Location* CreateLock23(const char*)
{
    return NEW CVP3Lock23();
}

// The base is built before m_MiniGame, so it receives the address of a member that is not
// constructed yet. The base constructor may keep that pointer but must not use the object behind
// it.
CVP3Lock23::CVP3Lock23() : CVP3LockBase(DESC, &m_MiniGame)
{
}

CVP3Lock23::~CVP3Lock23()
{
    // Unloading happens here because m_MiniGame is still alive; when the base destructor runs, the
    // member is already gone.
    Unload();
}

bool CVP3Lock23::Load()
{
    // The smoke comes after the item table.
    if (!CVP3LockBase::Load())
        return false;
    // Reached only when the base has loaded, so a failed load adds no smoke.
    AddEmitter(SMOKE);
    return true;
}

void CVP3Lock23::SetupLights(RenderItem& item)
{
    // One light serves all calls, and being static it outlives the return.
    static CDirectionalLight light;
    PutDirectionalLight(item, light, DIRECTIONAL_LIGHT_19);
}
