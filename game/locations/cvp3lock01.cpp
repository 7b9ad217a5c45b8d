/*
 * Builds and runs one scene. Constant tables describe its actors, emitters, clickable things and
 * lights; Load turns them into live objects, and Update and Render drive them along with the
 * embedded mini-game and a hint made of a box, a text and an arrow. The arrow sprite leads the
 * hint's fade: UpdateTutorial copies its visible alpha into the colour of box and text. The spray
 * emitter works from a matrix member that UpdateEmitterMatrix refreshes from a bone before the
 * emitters update. In Update a step that returns false ends the frame at once.
 */
#include "game/locations/cvp3lock01.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/cskeleton.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagectrl.h"
#include "engine/gui/ctextctrl.h"
#include "game/cactor.h"
#include "game/coverlaysprite.h"
#include "game/cvp3localizer.h"

#include <cmath>

namespace
{
const char* const TUTORIAL_WINDOW = "tutorial.wnd";
const char* const TUTORIAL_SHEET = "tutorial.dat";
const uint32_t ARROW_FRAME = 1;
const uint32_t HIDDEN_HINT = 0x00FFFFFFu; // white, fully transparent
constexpr float ARROW_APPEAR = 0.25f;
constexpr float ARROW_DISAPPEAR = 0.1f;
// Equals the extinguisher's index in ACTORS (tobik 0, varko 1, extinguisher 2), so reordering that
// table means changing this too.
const uint32_t EXTINGUISHER_SLOT = 2;

// Seconds since the program started; the arrow's bob runs on it, never reset.
float s_fTutorialClock = 0.0f;

// The top byte of color is the alpha. Either control may be missing from the window; the other is
// still coloured.
void SetHintColor(CGuiWindow* window, uint32_t color)
{
    if (CImageCtrl* box = window->FindControlAs<CImageCtrl>("small"))
        box->SetColor(color);
    if (CTextCtrl* text = window->FindControlAs<CTextCtrl>("small_text"))
        text->SetColor(color);
}
} // namespace

const LocationActorDesc CVP3Lock01::ACTORS[3] = {
    {"tobik.act", "tobik"},
    {"varko01.act", "varko"},
    {"extinguisher.act", "extinguisher"},
};

// Smoke and fire come in pairs that share one position, so moving a fire means editing two
// records.
const LocationEmitterDesc CVP3Lock01::EMITTERS[4] = {
    {"loc01_smoke_desk.emt", CVec3(0.28f, 0.82f, 1.4f)},
    {"loc01_fire_desk.emt", CVec3(0.28f, 0.82f, 1.4f)},
    {"loc01_smoke_desk2.emt", CVec3(4.77f, 0.84f, 1.28f)},
    {"loc01_fire_desk2.emt", CVec3(4.77f, 0.84f, 1.28f)},
};
const char* const CVP3Lock01::EXTINGUISHER_EMITTER = "loc01_extinguisher.emt";

const HiddenObjectDesc CVP3Lock01::HIDDEN_OBJECTS[12] = {
    {{658, 312}, 0.0f, "amulet", nullptr, 0},  {{716, 501}, 0.19f, "ballon", nullptr, 0},
    {{339, 322}, 1.0f, "bozhok", nullptr, 0},  {{275, 554}, 0.0f, "glaz", nullptr, 0},
    {{417, 93}, 1.0f, "golova", nullptr, 0},   {{34, 583}, 0.0f, "koleso", nullptr, 0},
    {{383, 457}, 1.0f, "noga", nullptr, 0},    {{570, 130}, 1.0f, "otpechatok", nullptr, 0},
    {{560, 598}, 0.9f, "papirus", nullptr, 0}, {{689, 481}, 1.0f, "rastrub", nullptr, 0},
    {{376, 341}, 1.0f, "shlang", nullptr, 0},  {{274, 600}, 0.0f, "zub", nullptr, 0},
};

// The first field is the frame in the sheet, here 13 to 19, and not the record's own index.
const OverlaySpriteDesc CVP3Lock01::OVERLAY_SPRITES[7] = {
    {13, {4, 433}, 0.1f, "left_desk"},         {14, {789, 537}, 0.3f, "rigth_desk"},
    {15, {664, 630}, 1.0f, "tobik_no_shadow"}, {16, {429, 440}, 1.0f, "ballon_korob"},
    {17, {484, 483}, 0.97f, "koleso_korob"},   {18, {447, 470}, 0.98f, "rastrub_korob"},
    {19, {469, 471}, 0.99f, "shlang_korob"},
};

// Each rectangle is given by two opposite corners in pixels: "left_fire" runs from (110, 330) to
// (225, 470), so it is 115 wide and 140 high.
const ActiveZoneDesc CVP3Lock01::ACTIVE_ZONES[5] = {
    {CRect(CVec2(110, 330), CVec2(225, 470)), "left_fire", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(880, 360), CVec2(995, 500)), "right_fire", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(778, 215), CVec2(880, 435)), "statue", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(660, 615), CVec2(845, 695)), "tobik", CVec3(0.0f, 0.0f, 0.0f)},
    {CRect(CVec2(428, 482), CVec2(518, 543)), "korobka", CVec3(1.62f, 0.15f, 3.49f)},
};

const PointLightDesc CVP3Lock01::LIGHTS[3] = {
    {CVec3(0.28053f, 1.31825f, 1.40605f), 2.5f, 0xFDAC2C},
    {CVec3(4.28328f, 2.40856f, 5.06704f), 1.25f, 0xFCAA2A},
    {CVec3(2.9615f, 2.92682f, -0.26798f), 5.0f, 0xFFFFFF},
};

// The pair {nullptr, 0} is an empty table: this scene has active zones but no active objects.
const LocationDesc CVP3Lock01::DESC = {
    "loc01",
    nullptr,
    true,
    "loc02",
    "loc02_minigame_string",
    false,
    Table(ACTORS),
    Table(HIDDEN_OBJECTS),
    Table(OVERLAY_SPRITES),
    Table(ACTIVE_ZONES),
    {nullptr, 0},
    {CVec3(4.10771f, 2.46633f, -5.39432f), CVec3(3.24172f, 1.89913f, -1.835f), 0.6024178f, 1.9f, 12.0f},
};

LOCATION_TABLE_FITS(CVP3Lock01::ACTORS, CVP3Location::MAX_ACTORS);
LOCATION_TABLE_FITS(CVP3Lock01::HIDDEN_OBJECTS, CVP3Location::MAX_HIDDEN_OBJECTS);
LOCATION_TABLE_FITS(CVP3Lock01::OVERLAY_SPRITES, CVP3Location::MAX_OVERLAY_SPRITES);
LOCATION_TABLE_FITS(CVP3Lock01::ACTIVE_ZONES, CVP3Location::MAX_ACTIVE_OBJECTS);
// The extra 1 is the extinguisher's spray, which Load adds beside the table: 4 + 1 = 5 slots are
// needed.
static_assert(std::size(CVP3Lock01::EMITTERS) + 1 <= size_t(CVP3Location::MAX_EMITTERS),
              "emitters exceed the slots");

// The name argument is ignored, since the constructor takes its description from DESC.
CVP3Location* CreateLock01(const char*)
{
    return NEW CVP3Lock01();
}

// The base gets the address of m_MiniGame before that member is constructed, so the base
// constructor may keep the pointer but must not use the object. The null pointers let Unload run
// even if Load never did.
CVP3Lock01::CVP3Lock01()
    : CVP3LockBase(DESC, &m_MiniGame), m_pTutorialWnd(nullptr), m_pTutorialArrow(nullptr),
      m_ArrowAnchor(0.0f, 0.0f)
{
    // Until the extinguisher's bone places it (and for good without that bone) the spray stands
    // at the origin, not at an unset transform.
    m_EmitterMatrix.SetIdentity();
}

// Called here because a base destructor can no longer reach this class's override. After an
// earlier Unload the pointers are null and the deletes do nothing.
CVP3Lock01::~CVP3Lock01()
{
    Unload();
}

float CVP3Lock01::GetTutorialClock()
{
    return s_fTutorialClock;
}

CVec2 CVP3Lock01::ArrowPosition(const CVec2& anchor, float rotation, float clock)
{
    const float bob = ARROW_BOB * std::cos(ARROW_BOB_SPEED * clock);
    return anchor + CVec2(std::cos(rotation) * bob, std::sin(rotation) * bob);
}

// Only a failed script makes this return false, and then nothing below has been created. A missing
// arrow sheet or spray emitter is tolerated: the pointer is tested and loading goes on.
bool CVP3Lock01::Load()
{
    if (!LoadScript())
        return false;
    LoadWindows();
    m_pTutorialWnd = NEW CGuiWindow(TUTORIAL_WINDOW);
    m_pTutorialWnd->SetActive(true);
    SetHintColor(m_pTutorialWnd, HIDDEN_HINT);
    m_pTutorialWnd->Update(0.0f);
    HookMiniGame(false);
    for (const LocationEmitterDesc& e : EMITTERS)
        AddEmitter(e);
    // The spray is handed the address of the matrix member once; UpdateEmitterMatrix later
    // rewrites the member without calling the emitter again.
    if (CParticleEmitter* spray = AddEmitter(EXTINGUISHER_EMITTER))
        spray->SetTransform(&m_EmitterMatrix);
    LoadActors();
    LoadSceneObjects();
    if (CFramesHolder* sheet = CFramesHolder::Create(TUTORIAL_SHEET))
    {
        const OverlaySpriteDesc arrow = {ARROW_FRAME, CVec2(0.0f, 0.0f), 0.0f, nullptr};
        // The sprite gets its own copy of the sheet, which is why the original can be deleted
        // below.
        m_pTutorialArrow = NEW COverlaySprite(NEW CFramesHolder(*sheet), arrow);
        // A fade-out of zero length puts the arrow in the hidden state, from which TutorialShow
        // can start the fade-in.
        m_pTutorialArrow->StartEffect(COverlaySprite::EFFECT_DISAPPEAR, 0.0f, false, 0.0f);
        delete sheet;
    }
    SetInfoText();
    LoadItems();
    return true;
}

// The mini-game is unloaded first and the base last, while the parts they may use still exist.
// Nulling the pointers makes a second call harmless to them.
void CVP3Lock01::Unload()
{
    UnloadMiniGame();
    delete m_pTutorialArrow;
    m_pTutorialArrow = nullptr;
    delete m_pTutorialWnd;
    m_pTutorialWnd = nullptr;
    CVP3Location::Unload();
}

// If any link from actor to bone is missing, the matrix keeps its last value: the identity at
// first, later the last bone pose.
void CVP3Lock01::UpdateEmitterMatrix()
{
    CActor* actor = m_pActors[EXTINGUISHER_SLOT];
    CMeshInstance* mesh = actor ? actor->GetMeshInstance() : nullptr;
    CSkeleton* skeleton = mesh ? mesh->GetSkeleton() : nullptr;
    const Bone* bone = skeleton ? skeleton->GetBone(EXTINGUISHER_BONE) : nullptr;
    if (!bone)
        return;
    // The spray follows the bone and points along its first axis.
    m_EmitterMatrix = bone->modelMatrix;
    // Elements 0 to 2 overwrite 8 to 10, so the third axis becomes a copy of the first. From an
    // identity bone the third axis turns from (0, 0, 1) into (1, 0, 0). The result is no longer a
    // pure rotation and should not be inverted.
    m_EmitterMatrix.m[8] = m_EmitterMatrix.m[0];
    m_EmitterMatrix.m[9] = m_EmitterMatrix.m[1];
    m_EmitterMatrix.m[10] = m_EmitterMatrix.m[2];
}

void CVP3Lock01::UpdateTutorial(float dt)
{
    if (m_pTutorialWnd)
        m_pTutorialWnd->Update(dt);
    s_fTutorialClock += dt;
    // HINT_COLOR has a zero top byte, so the alpha can be OR-ed in below. Without an arrow it
    // stays 0 and the hint is fully transparent.
    uint32_t color = HINT_COLOR;
    if (m_pTutorialArrow)
    {
        m_pTutorialArrow->SetPosition(
            ArrowPosition(m_ArrowAnchor, m_pTutorialArrow->GetRotation(), s_fTutorialClock));
        m_pTutorialArrow->Update(dt);
        // Needs an alpha from 0 to 1. For example 0.5 gives 127 (0x7F), and the colour becomes
        // 0x7FFFFF80.
        color |= uint32_t(m_pTutorialArrow->GetVisibleAlpha() * 255.0f) << 24;
    }
    if (m_pTutorialWnd)
        SetHintColor(m_pTutorialWnd, color);
}

void CVP3Lock01::Update(float dt)
{
    if (IsSceneShown())
    {
        SetupCamera();
        if (!UpdateSceneWindow(dt))
            return;
        // Must come before UpdateEmitters, or the spray would use the bone pose stored a frame
        // earlier.
        UpdateEmitterMatrix();
        UpdateOverlaySprites(dt);
        if (!UpdateSceneObjects(dt))
            return;
        UpdateEmitters(dt, CRenderQueue::GetCamera());
        if (!ProcessClicks())
            return;
        UpdateTutorial(dt);
    }
    // Runs whether or not the scene is shown, so the mini-game goes on while the scene is hidden.
    if (!UpdateMiniGameCycle(dt))
        return;
    UpdateCursor(dt);
}

// The hint belongs to the scene part and is skipped with it. The arrow is drawn after its window
// so that it lies on top, and the mini-game's windows come later still.
void CVP3Lock01::Render()
{
    if (RenderScenePart())
    {
        if (m_pTutorialWnd)
            m_pTutorialWnd->Render();
        if (m_pTutorialArrow)
            m_pTutorialArrow->Render();
    }
    RenderMiniGameWindows();
    if (IsMiniGameShown())
        RenderMiniGameHud();
}

// Each pointer is optional, and a null one leaves that part of the hint as it was. The arrow needs
// both its start and its direction; the last two arguments are ignored.
void CVP3Lock01::TutorialShow(const char* textKey, const CVec2* point, const CVec2* arrowStart,
                              const CVec2* arrowDir, const CVec2*, const CVec2*)
{
    if (!m_pTutorialWnd)
        return;
    if (CCtrl* box = m_pTutorialWnd->FindControl("small"))
    {
        if (point)
        {
            CVec2 viewport;
            CRenderDevice::GetViewportSize(viewport);
            // Turns pixels into fractions of the viewport: in one of 1024 x 768, point (512, 192)
            // becomes (0.5, 0.25).
            box->SetAbsolutePosition(CVec2(point->x / viewport.x, point->y / viewport.y));
        }
        box->ClearFlag(CCtrl::FLAG_HIDDEN);
    }
    if (textKey)
        if (CTextCtrl* text = m_pTutorialWnd->FindControlAs<CTextCtrl>("small_text"))
            text->SetText(CVP3Localizer::Get(textKey));
    if (arrowStart && arrowDir && m_pTutorialArrow)
    {
        m_ArrowAnchor = *arrowStart;
        m_pTutorialArrow->SetPosition(m_ArrowAnchor);
        // A direction of no length (the arrow pointing at itself) keeps the arrow level.
        const float r = std::atan2(arrowDir->y, arrowDir->x);
        m_pTutorialArrow->SetRotation(std::isfinite(r) ? r : 0.0f);
        // An arrow already at full alpha does not fade in again when only the text or the target
        // changes.
        if (m_pTutorialArrow->GetVisibleAlpha() < 1.0f)
            m_pTutorialArrow->StartEffect(COverlaySprite::EFFECT_APPEAR, ARROW_APPEAR, false, 0.0f);
    }
}

// The box is hidden at once, while the text fades out with the arrow, whose alpha it takes in
// UpdateTutorial. The effect test keeps repeated calls from restarting a fade-out.
void CVP3Lock01::TutorialHide()
{
    if (!m_pTutorialWnd)
        return;
    if (CCtrl* box = m_pTutorialWnd->FindControl("small"))
        box->SetFlag(CCtrl::FLAG_HIDDEN);
    if (m_pTutorialArrow && m_pTutorialArrow->GetEffect() != COverlaySprite::EFFECT_DISAPPEAR)
        m_pTutorialArrow->StartEffect(COverlaySprite::EFFECT_DISAPPEAR, ARROW_DISAPPEAR, false, 0.0f);
}

void CVP3Lock01::SetupLights(RenderItem& item)
{
    // Static, so the lights outlive the call; every call fills the same three, one for each record
    // of LIGHTS.
    static COmniLight lights[3];
    PutPointLights(item, lights, LIGHTS, AMBIENT);
}
