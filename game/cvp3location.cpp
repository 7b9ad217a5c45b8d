/*
 * Common behaviour of the scenes: it owns the scene's objects and windows, updates and queues them
 * for drawing, and turns mouse presses and animation events into script calls. Derived classes
 * fill the tables and call the protected steps from their own Update and Render. A script handler
 * may switch the scene in the middle of a step, so a step that raises events returns false and its
 * caller must then leave without touching this object. The mode decides which windows are active
 * and drives the mini-game cycle from scene to fade in, mini-game, fade out and back to scene.
 */
#include "game/cvp3location.h"

#include "engine/ecore/cmouse.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagectrl.h"
#include "game/cactiveobject.h"
#include "game/cactor.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/chidenobject.h"
#include "game/coverlaysprite.h"
#include "game/cscriptsystem.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3ininventoryitem.h"
#include "game/cvp3minigame.h"
#include "game/scriptevents.h"

#include <cstdio>
#include <cstring>

namespace
{
// The slots are nulled as well as freed, so lookups and loops skip them afterwards and a second
// unload deletes nothing twice. Deleting needs the full class definitions, hence the includes
// above.
template <class T, int N> void DeleteAll(T* (&table)[N])
{
    for (T*& p : table)
    {
        delete p;
        p = nullptr;
    }
}

// Emitters are looked up by file name. For them overload resolution prefers this plain function to
// the template below.
const char* NameOf(const CParticleEmitter* emitter)
{
    return emitter->GetFileName();
}
template <class T> const char* NameOf(const T* object)
{
    return object->GetName();
}

// The first object of exactly that name (case-sensitive) in table order.
template <class T, int N> T* FindByName(T* const (&table)[N], const char* name)
{
    if (!name)
        return nullptr;
    for (T* p : table)
    {
        const char* own = p ? NameOf(p) : nullptr;
        if (own && strcmp(own, name) == 0)
            return p;
    }
    return nullptr;
}
} // namespace

// The empty initialisers set every table slot to null, which the lookups, the loops and Unload
// rely on.
CVP3Location::CVP3Location(const char* name)
    : m_uMode(MODE_SCENE), m_pActors(), m_pHiddenObjects(), m_pOverlaySprites(), m_pActiveObjects(),
      m_pEmitters(), m_pSceneWnd(nullptr), m_pFadeWnd(nullptr), m_fFade(0.0f), m_pMiniGameWnd(nullptr),
      m_szName(), m_uInputLocked(0)
{
    if (name)
        snprintf(m_szName, sizeof m_szName, "%s", name);
}

// Frees nothing itself: objects and windows are deleted in Unload, which has to run before the
// location is destroyed.
CVP3Location::~CVP3Location()
{
}

void CVP3Location::Unload()
{
    CVP3Inventory* inventory = CGameApp::GetInventory();
    if (inventory)
        inventory->RemoveAllItems();
    CVP3DialogSystem* dialog = CGameApp::GetDialogSystem();
    if (dialog && dialog->IsActive())
        dialog->Stop();
    // Each window may be null here, which delete accepts. Clearing the pointers afterwards lets
    // SetMode, FindControl and the render steps skip them.
    delete m_pSceneWnd;
    delete m_pFadeWnd;
    delete m_pMiniGameWnd;
    m_pSceneWnd = m_pFadeWnd = m_pMiniGameWnd = nullptr;
    DeleteAll(m_pEmitters);
    DeleteAll(m_pActiveObjects);
    DeleteAll(m_pOverlaySprites);
    DeleteAll(m_pHiddenObjects);
    DeleteAll(m_pActors);
    if (inventory)
        inventory->ReleaseItems();
}

// The event comes last because its handler may switch the scene, after which nothing here may be
// touched.
void CVP3Location::Start()
{
    SetMode(MODE_SCENE);
    RaiseEvent(SCRIPT_EVENT_START, nullptr, 0);
}

// Only sets the flag. UpdateCursor, QueueActiveObjects and StopMiniGame read it, but the two click
// steps do not, so a derived update has to decide itself whether to call them.
void CVP3Location::LockInput(bool locked)
{
    m_uInputLocked = locked ? 1 : 0;
}

// Only begins the fade; UpdateMiniGameCycle starts the mini-game once the fade is full. The cursor
// is reset here because UpdateCursor does nothing outside scene mode, so a hover shape would
// otherwise stay.
void CVP3Location::StartMiniGame()
{
    SetMode(MODE_FADE_IN);
    if (CGameCursor* cursor = CGameApp::GetCursor())
        cursor->SetMode(CGameCursor::MODE_NORMAL);
}

void CVP3Location::TutorialShow(const char*, const CVec2*, const CVec2*, const CVec2*, const CVec2*,
                                const CVec2*)
{
}

void CVP3Location::TutorialHide()
{
}

bool CVP3Location::IsInventoryEnabled()
{
    return true;
}

// Both fades show the scene window with the fade window over it. In mini-game mode the scene
// window is off and the fade window stays on beside the mini-game's.
void CVP3Location::SetMode(uint32_t mode)
{
    // A window that failed to build, or one of an unloaded host, is skipped.
    const bool scene = mode != MODE_MINI_GAME;
    const bool fade = mode != MODE_SCENE;
    const bool miniGame = mode == MODE_MINI_GAME;
    if (m_pSceneWnd)
        m_pSceneWnd->SetActive(scene);
    if (m_pFadeWnd)
        m_pFadeWnd->SetActive(fade);
    if (m_pMiniGameWnd)
        m_pMiniGameWnd->SetActive(miniGame);
    m_uMode = mode;
}

CActor* CVP3Location::FindActor(const char* name) const
{
    return FindByName(m_pActors, name);
}

CHidenObject* CVP3Location::FindHiddenObject(const char* name) const
{
    return FindByName(m_pHiddenObjects, name);
}

COverlaySprite* CVP3Location::FindOverlaySprite(const char* name) const
{
    return FindByName(m_pOverlaySprites, name);
}

CActiveObject* CVP3Location::FindActiveObject(const char* name) const
{
    return FindByName(m_pActiveObjects, name);
}

CParticleEmitter* CVP3Location::FindEmitter(const char* name) const
{
    return FindByName(m_pEmitters, name);
}

CCtrl* CVP3Location::FindControl(const char* name) const
{
    return m_pSceneWnd && name ? m_pSceneWnd->FindControl(name) : nullptr;
}

// The format takes the location's name: "%s_Start" for a scene called "Park" calls "Park_Start".
// An event name too long for the buffer is not called at all, and the result is true since no
// handler ran.
bool CVP3Location::RaiseEvent(const char* format, const ScriptValue* values, uint32_t count)
{
    if (CGameApp::IsTearingDown())
        return false;
    char name[CScriptSystem::EVENT_NAME_SIZE];
    const int n = snprintf(name, sizeof name, format, m_szName);
    if (n < 0 || size_t(n) >= sizeof name)
        return true;
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    CScriptSystem::Call(name, values, count);
    // Reads static state only, because the handler may have caused this location to be deleted.
    return CGameApp::GetSceneChangeCount() == changes && !CGameApp::IsTearingDown();
}

CVec2 CVP3Location::GetCursorPoint()
{
    if (CGameCursor* cursor = CGameApp::GetCursor())
        return cursor->GetPosition();
    return CVec2(CMouse::GetX(), CMouse::GetY());
}

bool CVP3Location::UpdateActors(float dt)
{
    for (CActor* actor : m_pActors)
    {
        if (!actor)
            continue;
        uint32_t count = 0;
        const AnimationEvent* events = actor->Update(dt, &count);
        // A handler may update this actor again, which rewrites its events: raise a copy.
        AnimationEvent copy[CMotionCombine::MAX_EVENTS];
        // Clamped before the copy, so that the copy cannot overrun the local array.
        if (count > CMotionCombine::MAX_EVENTS)
            count = CMotionCombine::MAX_EVENTS;
        memcpy(copy, events, count * sizeof(AnimationEvent));
        // The name is copied too, so the arguments do not point into an actor that a handler may
        // remove.
        char actorName[CActor::NAME_SIZE];
        snprintf(actorName, sizeof actorName, "%s", actor->GetName());
        for (uint32_t i = 0; i < count; ++i)
        {
            const char* animation = copy[i].name ? copy[i].name : "";
            bool stayed = true;
            if (copy[i].type == AnimationEvent::TYPE_ENDED)
            {
                ScriptValue args[2] = {ScriptValue(actorName), ScriptValue(animation)};
                stayed = RaiseEvent(SCRIPT_EVENT_ANIMATION_END, args, 2);
            }
            else if (copy[i].type == AnimationEvent::TYPE_TAG)
            {
                ScriptValue args[3] = {ScriptValue(actorName), ScriptValue(animation),
                                       ScriptValue(float(copy[i].value))};
                stayed = RaiseEvent(SCRIPT_EVENT_ANIMATION_TAG, args, 3);
            }
            // The remaining events and actors belong to a scene that is no longer current, so the
            // walk ends here.
            if (!stayed)
                return false;
        }
    }
    return true;
}

void CVP3Location::UpdateHiddenObjects(float dt)
{
    for (CHidenObject* object : m_pHiddenObjects)
        if (object)
            object->Update(dt);
}

void CVP3Location::UpdateActiveObjects(float dt)
{
    const CVec2 p = GetCursorPoint();
    for (CActiveObject* object : m_pActiveObjects)
    {
        if (!object)
            continue;
        if (object->IsActive())
        {
            const bool over = object->HitTest(p);
            // The emitter follows the cursor: it is switched only when the hover state changes,
            // not on each update.
            if (over != object->IsEmitterActive())
                object->SetEmitterActive(over);
        }
        object->Update(dt);
    }
}

void CVP3Location::UpdateEmitters(float dt, CCamera* camera)
{
    for (CParticleEmitter* emitter : m_pEmitters)
        if (emitter)
            emitter->Update(dt, camera);
}

// Has to run before ProcessClick, which consumes any press. With an item in hand nothing is picked
// up and the press is left for ProcessClick. True means only that the scene is still the same, not
// that something was found.
bool CVP3Location::ProcessHiddenObjectClick()
{
    CGameCursor* cursor = CGameApp::GetCursor();
    CVP3Inventory* inventory = CGameApp::GetInventory();
    if ((cursor && cursor->GetItem()) || !inventory || !CMouse::HasEvent(CMouse::PRESS_BIT))
        return true;
    const CVec2 p = GetCursorPoint();
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    for (CHidenObject* object : m_pHiddenObjects)
    {
        if (!object || !object->IsIdle())
            continue;
        CVP3InInventoryItem* item = inventory->FindItem(object->GetItemName());
        if (!item)
        {
            // An object whose item is not in the inventory yet can be picked only if it adds the
            // item itself. The item is then added and looked up again, so that it can fly like the
            // others.
            if (!object->AddsOnFind() || !object->HitTest(p))
                continue;
            object->Take();
            inventory->AddItem(object->GetItemName(), false, false);
            item = inventory->FindItem(object->GetItemName());
        }
        else
        {
            if (!object->HitTest(p))
                continue;
            object->Take();
        }
        // Consumed so that ProcessClick does not also report the same press as a click on the
        // scene.
        CMouse::ConsumeEvent(CMouse::PRESS_BIT);
        CGameApp::ResetMisclicks();
        // Landing an earlier flight first raises its find event, which may switch the scene.
        if (item && (!item->FlyFrom(object->GetPosition()) || CGameApp::GetSceneChangeCount() != changes))
            return false;
    }
    return true;
}

// Consumes the press and raises exactly one event: for the first active object under the cursor in
// table order, or else for the scene with the point. Both pass the held item's name, or a default
// value when there is none.
bool CVP3Location::ProcessClick()
{
    if (!CMouse::HasEvent(CMouse::PRESS_BIT))
        return true;
    CMouse::ConsumeEvent(CMouse::PRESS_BIT);
    const CVec2 p = GetCursorPoint();
    CGameCursor* cursor = CGameApp::GetCursor();
    ScriptValue held;
    CVP3InInventoryItem* item = cursor ? cursor->GetItem() : nullptr;
    if (item && item->GetName())
        held = ScriptValue(item->GetName());
    for (CActiveObject* object : m_pActiveObjects)
    {
        if (!object || !object->IsActive() || !object->HitTest(p))
            continue;
        // A copy, so the argument stays valid if the handler deletes the object.
        char name[CActiveObject::NAME_SIZE];
        snprintf(name, sizeof name, "%s", object->GetName());
        ScriptValue args[2] = {ScriptValue(name), held};
        if (!RaiseEvent(SCRIPT_EVENT_ACTIVE_OBJECT_CLICK, args, 2))
            return false;
        // The item is dropped after the handler, whether or not the script used it, so the handler
        // still sees it in hand. After a scene switch the cursor is left alone.
        if (cursor)
            cursor->SetItem(nullptr);
        CGameApp::ResetMisclicks();
        return true;
    }
    ScriptValue args[3] = {ScriptValue(p.x), ScriptValue(p.y), held};
    if (!RaiseEvent(SCRIPT_EVENT_SCENE_CLICK, args, 3))
        return false;
    if (cursor)
        cursor->SetItem(nullptr);
    return true;
}

// Outside scene mode or with input locked the cursor keeps its shape, so the normal or wait shape
// set elsewhere is not overwritten.
void CVP3Location::UpdateCursor(float)
{
    CGameCursor* cursor = CGameApp::GetCursor();
    if (!cursor || m_uMode != MODE_SCENE || m_uInputLocked)
        return;
    const CVec2 p = GetCursorPoint();
    const bool holding = cursor->GetItem() != nullptr;
    uint32_t mode = CGameCursor::MODE_NORMAL;
    for (CActiveObject* object : m_pActiveObjects)
    {
        if (!object || !object->IsActive())
            continue;
        // With an item in hand only the objects it can be used on count.
        if (holding && object->GetCursorType() != CActiveObject::CURSOR_COGWHEEL)
            continue;
        if (object->HitTest(p))
        {
            // The object's cursor type is used directly as a cursor mode, so the two sets of
            // values must match. The first hit in table order decides.
            mode = object->GetCursorType();
            break;
        }
    }
    cursor->SetMode(mode);
}

void CVP3Location::QueueOverlaySprites()
{
    for (COverlaySprite* sprite : m_pOverlaySprites)
        if (sprite)
            sprite->Queue();
}

void CVP3Location::QueueHiddenObjects()
{
    for (CHidenObject* object : m_pHiddenObjects)
        if (object)
            object->Queue();
}

void CVP3Location::SetupLights(RenderItem&)
{
}

// One render item serves all the 3D objects: SetupLights prepares it once and the queue steps then
// replace only its object, so the lights must be set before them.
bool CVP3Location::RenderScenePart()
{
    if (!m_pSceneWnd || !m_pSceneWnd->IsActive())
        return false;
    QueueOverlaySprites();
    QueueHiddenObjects();
    m_pSceneWnd->Render();
    RenderItem item;
    SetupLights(item);
    QueueActors(item);
    QueueActiveObjects(item);
    QueueEmitters(item);
    CRenderQueue::RenderObjects();
    return true;
}

void CVP3Location::QueueActors(RenderItem& item)
{
    for (CActor* actor : m_pActors)
        if (actor && actor->IsVisible() && actor->GetMeshInstance())
        {
            item.object = actor->GetMeshInstance();
            CRenderQueue::AddRenderItem(item);
        }
}

// With input locked the emitters of active objects are not drawn, so nothing hints at a click that
// would not be taken.
void CVP3Location::QueueActiveObjects(RenderItem& item)
{
    if (m_uInputLocked)
        return;
    for (CActiveObject* object : m_pActiveObjects)
        if (object && object->GetEmitter())
        {
            item.object = object->GetEmitter();
            CRenderQueue::AddRenderItem(item);
        }
}

void CVP3Location::QueueEmitters(RenderItem& item)
{
    for (CParticleEmitter* emitter : m_pEmitters)
        if (emitter)
        {
            item.object = emitter;
            CRenderQueue::AddRenderItem(item);
        }
}

// The fade window is drawn first, so the mini-game appears on top of it.
void CVP3Location::RenderMiniGameWindows()
{
    if (m_pFadeWnd && m_pFadeWnd->IsActive())
        m_pFadeWnd->Render();
    if (m_pMiniGameWnd && m_pMiniGameWnd->IsActive())
        m_pMiniGameWnd->Render();
}

bool CVP3Location::UpdateMiniGameCycle(float dt, CVP3MiniGame& miniGame)
{
    if (m_pFadeWnd && m_pFadeWnd->IsActive())
    {
        // The fade is clamped to exactly 1 or 0, which the mode changes below test for: 0.95 plus
        // a dt of 0.1 gives 1.0. It is untouched during the mini-game, so the fade out starts from
        // full.
        if (m_uMode == MODE_FADE_IN)
            m_fFade = m_fFade + dt < 1.0f ? m_fFade + dt : 1.0f;
        else if (m_uMode == MODE_FADE_OUT)
            m_fFade = m_fFade - dt > 0.0f ? m_fFade - dt : 0.0f;
        // The fade becomes the alpha in the top byte over white: 0.5 gives 127, so the colour is
        // 0x7FFFFFFF.
        if (CImageCtrl* background = m_pFadeWnd->FindControlAs<CImageCtrl>("background"))
            background->SetColor((uint32_t(ClampByte(int(m_fFade * 255.0f))) << 24) | 0x00FFFFFFu);
        m_pFadeWnd->Update(dt);
    }
    // The mini-game runs inside its window, and its start runs its first update: its events may
    // switch the scene.
    const uint32_t changes = CGameApp::GetSceneChangeCount();
    if (m_pMiniGameWnd && m_pMiniGameWnd->IsActive())
    {
        m_pMiniGameWnd->Update(dt);
        // The change count is static, so it can be compared even if this location is already gone.
        if (CGameApp::GetSceneChangeCount() != changes)
            return false;
    }
    // The else-if chain allows one mode change per call, so a mini-game that finishes during its
    // own start is noticed on the next update.
    if (m_uMode == MODE_FADE_IN && m_fFade >= 1.0f)
    {
        SetMode(MODE_MINI_GAME);
        miniGame.Start();
        if (CGameApp::GetSceneChangeCount() != changes)
            return false;
    }
    else if (m_uMode == MODE_MINI_GAME && miniGame.IsFinished())
    {
        // The mode is set before the event, as this location may not be touched after a handler
        // that switches the scene.
        SetMode(MODE_FADE_OUT);
        if (!RaiseEvent(SCRIPT_EVENT_MINI_GAME_FINISH, nullptr, 0))
            return false;
    }
    else if (m_uMode == MODE_FADE_OUT && m_fFade <= 0.0f)
    {
        SetMode(MODE_SCENE);
        StopMiniGame(miniGame);
    }
    return true;
}

void CVP3Location::StopMiniGame(CVP3MiniGame& miniGame)
{
    miniGame.Stop();
    CGameCursor* cursor = CGameApp::GetCursor();
    // UpdateCursor leaves the cursor alone while input is locked, so the wait shape has to be set
    // here.
    if (cursor && m_uInputLocked)
        cursor->SetMode(CGameCursor::MODE_WAIT);
}
