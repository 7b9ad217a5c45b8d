/*
 * Loads, updates, draws and unloads a location from the tables of its description, with an
 * optional mini-game in a window of its own. Loading runs the script first, then makes the
 * windows, which later steps search for controls, then the actors, scene objects and items. Each
 * frame updates the scene, then the mini-game cycle, then the cursor. Steps that can run script
 * events report false when the scene was switched, and the callers pass that up so the rest of the
 * frame is skipped. The mini-game pointer may be null, so it is tested before use.
 */
#include "game/locations/cvp3lockbase.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/comnilight.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/renderitem.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "engine/gui/ctextctrl.h"
#include "game/cactor.h"
#include "game/cgameapp.h"
#include "game/cscriptsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3localizer.h"
#include "game/cvp3minigame.h"
#include "game/locations/minigameutil.h"

#include <cstdio>

CVP3LockBase::CVP3LockBase(const LocationDesc& desc, CVP3MiniGame* miniGame)
    : CVP3Location(desc.name), m_Desc(desc), m_pMiniGame(miniGame)
{
}

bool CVP3LockBase::Load()
{
    // A script that switches the scene ends loading here, before any window, actor or sprite is
    // made.
    if (!LoadScript())
        return false;
    LoadWindows();
    HookMiniGame(true);
    LoadActors();
    LoadSceneObjects();
    SetInfoText();
    LoadItems();
    return true;
}

void CVP3LockBase::Unload()
{
    // Comes before the base class unloads, while the mini-game can still be taken out of its
    // window.
    UnloadMiniGame();
    CVP3Location::Unload();
}

void CVP3LockBase::Update(float dt)
{
    // The short circuit matters: a false from the scene part skips the mini-game cycle and the
    // cursor too.
    if (!UpdateScenePart(dt) || !UpdateMiniGameCycle(dt))
        return;
    UpdateCursor(dt);
}

void CVP3LockBase::Render()
{
    RenderScenePart();
    RenderMiniGameWindows();
    if (IsMiniGameShown())
        RenderMiniGameHud();
}

void CVP3LockBase::RenderMiniGameHud()
{
    if (m_pMiniGame)
        m_pMiniGame->RenderClock();
}

// The description's file prefix replaces the location's name when it is set. With name "a", no
// prefix and suffix ".dat" the result is "a.dat". The buffer must hold FILE_NAME_SIZE characters;
// longer names are cut.
void CVP3LockBase::FileName(char* out, const char* suffix) const
{
    snprintf(out, FILE_NAME_SIZE, "%s%s", m_Desc.files ? m_Desc.files : m_Desc.name, suffix);
}

bool CVP3LockBase::LoadScript()
{
    char name[FILE_NAME_SIZE];
    snprintf(name, sizeof name, "%s.lua", m_Desc.name);
    // The counter is compared before and after the script, so equal values mean that the scene
    // stayed.
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    CScriptSystem::AddScriptFile(name);
    return CGameApp::GetSceneChangeCount() == changes;
}

void CVP3LockBase::LoadWindows()
{
    char name[FILE_NAME_SIZE];
    FileName(name, ".wnd");
    m_pSceneWnd = NEW CGuiWindow(name);
    // The scene window is made in any case; the other two need both a mini-game object and its
    // name in the description. Without them they are not created here, and the functions that use
    // the mini-game window test for that.
    if (!m_pMiniGame || !m_Desc.miniGame)
        return;
    snprintf(name, sizeof name, "%s_1.wnd", m_Desc.miniGame);
    m_pFadeWnd = NEW CGuiWindow(name);
    snprintf(name, sizeof name, "%s_2.wnd", m_Desc.miniGame);
    m_pMiniGameWnd = NEW CGuiWindow(name);
}

void CVP3LockBase::HookMiniGame(bool setWindow)
{
    if (!m_pMiniGame || !m_pMiniGameWnd)
        return;
    m_pMiniGame->SetParent(m_pMiniGameWnd->FindControl("game"));
    m_pMiniGame->SetSkipButton(m_pMiniGameWnd->FindControlAs<CImageBtnCtrl>("skip"));
    if (setWindow)
        m_pMiniGame->SetWindow(m_pMiniGameWnd);
    // A full window is only logged, and loading goes on.
    if (!m_pMiniGameWnd->AddControl(m_pMiniGame, nullptr, false))
        CLog::Print("%s: no room for the mini-game in the window of location '%s'",
                    "CVP3LockBase::HookMiniGame", m_szName);
}

void CVP3LockBase::LoadActors()
{
    // Rows beyond MAX_ACTORS are dropped without a message.
    for (uint32_t i = 0; i < m_Desc.actors.count && i < uint32_t(MAX_ACTORS); ++i)
        m_pActors[i] = CActor::LoadFromFile(m_Desc.actors.rows[i].file, m_Desc.actors.rows[i].name);
}

void CVP3LockBase::LoadSceneObjects()
{
    char name[FILE_NAME_SIZE];
    FileName(name, ".dat");
    CFramesHolder* sheet = CFramesHolder::Create(name);
    if (!sheet && (m_Desc.hidden.count || m_Desc.overlays.count))
        // Every hidden object and overlay sprite shows a frame of the sheet: none can be made.
        CLog::Print("%s: failed to load sheet '%s' of location '%s'", "CVP3LockBase::LoadSceneObjects", name,
                    m_szName);
    if (sheet)
        CreateSceneObjects(sheet);
    // Active objects need no sheet, so they are made even when it failed to load.
    CreateActiveObjects();
    // Each sprite got its own copy of the sheet, so the original can go; deleting null does
    // nothing.
    delete sheet;
}

void CVP3LockBase::CreateSceneObjects(CFramesHolder* sheet)
{
    for (uint32_t i = 0; i < m_Desc.hidden.count && i < uint32_t(MAX_HIDDEN_OBJECTS); ++i)
        m_pHiddenObjects[i] = NEW CHidenObject(NEW CFramesHolder(*sheet), i, m_Desc.hidden.rows[i]);
    for (uint32_t i = 0; i < m_Desc.overlays.count && i < uint32_t(MAX_OVERLAY_SPRITES); ++i)
        m_pOverlaySprites[i] = NEW COverlaySprite(NEW CFramesHolder(*sheet), m_Desc.overlays.rows[i]);
}

void CVP3LockBase::CreateActiveObjects()
{
    // Bound objects find their overlay sprites by name, so they come after them.
    uint32_t slot = 0;
    // Both lambdas advance the same slot counter. With 3 zones and 2 objects, zones take slots 0
    // to 2 and objects 3 and 4; with boundFirst, objects take 0 and 1 and zones 2 to 4. When the
    // array fills up, the group added second loses its last rows.
    auto zones = [&]
    {
        for (uint32_t i = 0; i < m_Desc.zones.count && slot < uint32_t(MAX_ACTIVE_OBJECTS); ++i)
            m_pActiveObjects[slot++] = NEW CActiveObject(m_Desc.zones.rows[i]);
    };
    auto objects = [&]
    {
        for (uint32_t i = 0; i < m_Desc.objects.count && slot < uint32_t(MAX_ACTIVE_OBJECTS); ++i)
            m_pActiveObjects[slot++] = NEW CActiveObject(m_Desc.objects.rows[i]);
    };
    if (m_Desc.boundFirst)
    {
        objects();
        zones();
    }
    else
    {
        zones();
        objects();
    }
}

void CVP3LockBase::SetInfoText()
{
    if (!m_pMiniGameWnd || !m_Desc.infoKey)
        return;
    if (CTextCtrl* info = m_pMiniGameWnd->FindControlAs<CTextCtrl>("info"))
        info->SetText(CVP3Localizer::Get(m_Desc.infoKey));
}

void CVP3LockBase::LoadItems()
{
    CVP3Inventory* inventory = CGameApp::GetInventory();
    if (!inventory || !m_Desc.hasItems)
        return;
    char name[FILE_NAME_SIZE];
    snprintf(name, sizeof name, "%s_inv_items", m_Desc.name);
    inventory->LoadItems(name);
}

CParticleEmitter* CVP3LockBase::AddEmitter(const char* file)
{
    // The slot is taken by reference, so the new emitter is stored in the array as well as
    // returned.
    for (CParticleEmitter*& slot : m_pEmitters)
        if (!slot)
        {
            slot = NEW CParticleEmitter();
            if (slot)
                slot->Load(file);
            return slot;
        }
    CLog::Print("%s: no slot left for emitter '%s' in location '%s'", "CVP3LockBase::AddEmitter", file,
                m_szName);
    // Callers must expect null when all slots are taken, as the overload below does.
    return nullptr;
}

CParticleEmitter* CVP3LockBase::AddEmitter(const LocationEmitterDesc& desc)
{
    CParticleEmitter* emitter = AddEmitter(desc.file);
    if (emitter)
        emitter->SetPosition(desc.position);
    return emitter;
}

void CVP3LockBase::UnloadMiniGame()
{
    if (!m_pMiniGame)
        return;
    // The window deletes the controls it holds, and the mini-game belongs to the location.
    if (m_pMiniGameWnd)
        m_pMiniGameWnd->RemoveControl(m_pMiniGame);
    m_pMiniGame->DetachFromWindow();
    // Stops a mini-game still in play, after it has been detached from the window.
    if (m_uMode == MODE_MINI_GAME)
        StopMiniGame();
}

void CVP3LockBase::SetupCamera()
{
    PlaceCamera(m_Desc.camera);
}

void CVP3LockBase::StopMiniGame()
{
    // The base class takes a reference, so the null test has to come before the dereference.
    if (m_pMiniGame)
        CVP3Location::StopMiniGame(*m_pMiniGame);
}

void CVP3LockBase::StartMiniGame()
{
    if (m_pMiniGame)
        CVP3Location::StartMiniGame();
}

void CVP3LockBase::SetMode(uint32_t mode)
{
    if (m_pMiniGame)
    {
        CVP3Location::SetMode(mode);
        return;
    }
    // Without a mini-game there are no windows to switch between: the mode is stored, and only
    // MODE_SCENE has a further effect.
    m_uMode = mode;
    if (mode == MODE_SCENE && m_pSceneWnd)
        m_pSceneWnd->SetActive(true);
}

bool CVP3LockBase::IsSceneShown() const
{
    return m_pSceneWnd && m_pSceneWnd->IsActive();
}

bool CVP3LockBase::IsMiniGameShown() const
{
    return m_pMiniGameWnd && m_pMiniGameWnd->IsActive();
}

bool CVP3LockBase::UpdateSceneWindow(float dt)
{
    // Updating the window can run a script event that switches the scene. The window must exist;
    // UpdateScenePart checks that through IsSceneShown.
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    m_pSceneWnd->Update(dt);
    return CGameApp::GetSceneChangeCount() == changes;
}

void CVP3LockBase::UpdateOverlaySprites(float dt)
{
    for (COverlaySprite* sprite : m_pOverlaySprites)
        if (sprite)
            sprite->Update(dt);
}

bool CVP3LockBase::UpdateSceneObjects(float dt)
{
    if (!UpdateActors(dt))
        return false;
    UpdateHiddenObjects(dt);
    UpdateActiveObjects(dt);
    return true;
}

bool CVP3LockBase::ProcessClicks()
{
    // Locked input is not a failure: true lets the frame go on, with the clicks ignored.
    if (IsInputLocked())
        return true;
    return ProcessHiddenObjectClick() && ProcessClick();
}

bool CVP3LockBase::UpdateScenePart(float dt)
{
    // A hidden scene also returns true, so that the mini-game cycle still runs.
    if (!IsSceneShown())
        return true;
    // The camera is placed first because the emitters are updated against it further down.
    SetupCamera();
    if (!UpdateSceneWindow(dt))
        return false;
    UpdateOverlaySprites(dt);
    if (!UpdateSceneObjects(dt))
        return false;
    UpdateEmitters(dt, CRenderQueue::GetCamera());
    return ProcessClicks();
}

bool CVP3LockBase::UpdateMiniGameCycle(float dt)
{
    return !m_pMiniGame || CVP3Location::UpdateMiniGameCycle(dt, *m_pMiniGame);
}

bool CVP3LockBase::RenderScenePart()
{
    if (!IsSceneShown())
        return false;
    QueueOverlaySprites();
    QueueHiddenObjects();
    m_pSceneWnd->Render();
    // One item serves all the queue calls below, so the lights set here apply to actors, active
    // objects and emitters alike.
    RenderItem item;
    SetupLights(item);
    QueueActors(item);
    QueueActiveObjects(item);
    QueueEmitters(item);
    // Draws what was queued, so it has to follow the queue calls.
    CRenderQueue::RenderObjects();
    return true;
}

void CVP3LockBase::PutLights(RenderItem& item, CBaseLightSource* const* lights, uint32_t count,
                             uint32_t ambient)
{
    // Every slot is written, which clears lights left from earlier use: with a count of 2, slots
    // from 2 on become null. Lights beyond LIGHT_COUNT are ignored. The ambient colour goes to the
    // render queue, not into the item.
    for (uint32_t i = 0; i < uint32_t(RenderItem::LIGHT_COUNT); ++i)
        item.light[i] = i < count ? lights[i] : nullptr;
    *CRenderQueue::GetAmbientColor() = CColor(ambient);
}

void CVP3LockBase::SetPointLight(COmniLight& light, const PointLightDesc& desc)
{
    light.SetPosition(desc.position);
    light.SetRange(desc.range);
    light.SetColor(desc.color);
}
