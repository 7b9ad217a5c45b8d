/*
 * Holds the game's shared objects and drives them through one state: logos, main menu, trophy hall
 * or location. Frame updates the scripts and the current state, draws if the window and device
 * allow it, and carries out a requested quit last. StartLocation and GoToMainMenu switch scenes,
 * even from inside an update, so a change counter tells the callers above them that their scene is
 * gone. The player table is loaded at start, saved on scene starts and on quitting, and kept in
 * step with the trophies in the prize hall.
 */
#include "game/cgameapp.h"

#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/cprofiler.h"
#include "engine/ecore/ctimer.h"
#include "engine/ecore/cursors.h"
#include "engine/ecore/mathutils.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cauxgeom.h"
#include "engine/graphics/cbaserenderresource.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "engine/sound/csoundmanager.h"
#include "game/cdialogbox.h"
#include "game/cgamecursor.h"
#include "game/cgamemenu.h"
#include "game/cgamewnd.h"
#include "game/chinteffect.h"
#include "game/cmainmenu.h"
#include "game/cvp3prizehall.h"
#include "game/cscriptsystem.h"
#include "game/cvp3dialogsystem.h"
#include "game/cvp3ininventory.h"
#include "game/cvp3localizer.h"
#include "game/cvp3location.h"
#include "game/locations/scenetable.h"
#include "platform/shlobj.h"

#include <cstring>

uint32_t CGameApp::s_uState = CGameApp::STATE_LOGOS;
// The state LeaveTrophyHall returns to.
uint32_t CGameApp::s_uStateBeforeHall = CGameApp::STATE_LOGOS;
CSoundManager* CGameApp::s_pSoundManager = nullptr;
CGameCursor* CGameApp::s_pCursor = nullptr;
CVP3DialogSystem* CGameApp::s_pDialogSystem = nullptr;
CVP3Inventory* CGameApp::s_pInventory = nullptr;
CVP3Location* CGameApp::s_pCurrentLocation = nullptr;
CVP3Location* CGameApp::s_pScenes[CGameApp::SCENE_COUNT] = {};
CVP3PrizeHall* CGameApp::s_pPrizeHall = nullptr;
CMainMenu* CGameApp::s_pMainMenu = nullptr;
CGuiWindow* CGameApp::s_pLoadingScreens[CGameApp::LOADING_SCREEN_COUNT] = {};
// Points into s_pLoadingScreens and owns nothing.
CGuiWindow* CGameApp::s_pCurrentLoadingScreen = nullptr;
CDialogBox* CGameApp::s_pMessageBox = nullptr;
CGameMenu* CGameApp::s_pGameMenu = nullptr;
CHintEffect* CGameApp::s_pHintEffect = nullptr;
uint8_t CGameApp::s_uQuit = 0;
int32_t CGameApp::s_iMisclicks = 0;
CSprite* CGameApp::s_pLogos[CGameApp::MAX_LOGOS] = {};
int32_t CGameApp::s_iLogoCount = 0;
float CGameApp::s_fLogoTime = 0.0f;
CGameWnd* CGameApp::s_pGameWnd = nullptr;
uint32_t CGameApp::s_uProfilerSlots[4] = {};
uint32_t CGameApp::s_uFrameStats[2] = {};
// Raised by each accepted StartLocation and GoToMainMenu. Code that calls into scripts or scenes
// saves it before and compares it after, to notice a switch made meanwhile.
uint32_t CGameApp::s_uSceneChanges = 0;
// While set, StartLocation, GoToMainMenu and FinishGame refuse, so a script run by an unloading
// scene cannot start another one.
bool CGameApp::s_bTearingDown = false;
bool CGameApp::s_bInitialized = false;
// Time of the last try for a new device; 0 means none yet.
uint32_t CGameApp::s_uLastRecoveryTry = 0;

static_assert(CGameApp::SCENE_COUNT == 24, "the sequence has 24 scenes");

namespace
{
// Indexes into s_uProfilerSlots; the order must match PROFILER_NAMES.
enum
{
    SLOT_FRAME_TIME = 0,
    SLOT_RENDER = 1,
    SLOT_PROCESS = 2,
    SLOT_PRESENT = 3,
};
const char* const PROFILER_NAMES[4] = {"FrameTime", "Render", "Process", "Present"};

const char* const LOADING_SCREEN_FILES[CGameApp::LOADING_SCREEN_COUNT] = {
    "loading_screen.wnd", "loading_screen_1.wnd", "loading_screen_2.wnd", "loading_screen_3.wnd",
    "loading_screen_4.wnd"};

const uint8_t VK_ESCAPE_KEY = 27;
const uint8_t MOUSE_LEFT_RELEASE = 0;    // a left-button release in the mouse's event queue
const uint32_t RECOVERY_INTERVAL = 1000; // milliseconds between tries for a new device

// Both volumes are fractions.
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Holds a valid path only while the flag below is set.
char g_szProgramFolder[MAX_PATH];
bool g_bProgramFolderSet = false;

// The folder of the executable: the module file name up to its last separator.
bool ExecutableFolder(char* out, uint32_t size)
{
    DWORD n = GetModuleFileNameA(nullptr, out, size);
    // When the buffer is too small, the call returns its full size, so n == size means a cut path
    // and is refused.
    if (n == 0 || n >= size)
        return false;
    // Ends at the last separator, of either kind: "C:\games\a.exe" becomes "C:\games".
    char* cut = nullptr;
    for (char* p = out; *p; ++p)
        if (*p == '\\' || *p == '/')
            cut = p;
    if (!cut)
        return false;
    *cut = 0;
    return true;
}

// Byte-wise ascending, bytes as unsigned values, a prefix first.
bool NameBefore(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0; // strcmp compares as unsigned char
}
} // namespace

// ---- Accessors ----------------------------------------------------------------------------

CVP3Location* CGameApp::GetScene(int index)
{
    return index >= 0 && index < SCENE_COUNT ? s_pScenes[index] : nullptr;
}

// Takes over the new scene and deletes the old one. The current scene is refused, since
// s_pCurrentLocation would point at a deleted object. On false the passed scene stays with the
// caller.
bool CGameApp::ReplaceScene(int index, CVP3Location* scene)
{
    if (index < 0 || index >= SCENE_COUNT || (s_pCurrentLocation && s_pCurrentLocation == s_pScenes[index]))
        return false;
    delete s_pScenes[index];
    s_pScenes[index] = scene;
    return true;
}

CGuiWindow* CGameApp::GetLoadingScreen(int index)
{
    return index >= 0 && index < LOADING_SCREEN_COUNT ? s_pLoadingScreens[index] : nullptr;
}

// Sets where LoadLogos looks for the logo folder. Null or a name that is too long goes back to the
// executable's own folder.
void CGameApp::SetProgramFolder(const char* folder)
{
    // Cleared first, so a refused name does not leave the earlier folder in use.
    g_bProgramFolderSet = false;
    if (!folder)
        return;
    size_t n = std::strlen(folder);
    if (n >= sizeof(g_szProgramFolder))
    {
        CLog::Print("%s: folder name too long", "CGameApp::SetProgramFolder");
        return;
    }
    std::memcpy(g_szProgramFolder, folder, n + 1);
    g_bProgramFolderSet = true;
}

// Handed to the script system in Init as its source for the scene name; null without a scene.
const char* CGameApp::CurrentSceneName()
{
    return s_pCurrentLocation ? s_pCurrentLocation->GetName() : nullptr;
}

// ---- Start-up and shutdown ------------------------------------------------------------------

void CGameApp::Init()
{
    // The state is reset before anything is created. The order below matters, as later objects and
    // calls use the earlier ones.
    s_uState = STATE_LOGOS;
    s_uStateBeforeHall = STATE_LOGOS;
    s_pCurrentLocation = nullptr;
    s_pCurrentLoadingScreen = nullptr;
    s_iMisclicks = 0;
    s_bTearingDown = false;
    s_uLastRecoveryTry = 0;
    s_bInitialized = true;

    for (int i = 0; i < 4; ++i)
        s_uProfilerSlots[i] = CProfiler::Register(PROFILER_NAMES[i]);

    // The strings come first: the caption, and later the default player's name, are taken from
    // them.
    CVP3Localizer::Initialize("strings.csv");
    if (s_pGameWnd)
        s_pGameWnd->SetCaption(CVP3Localizer::Get("app_name"));

    for (int i = 0; i < LOADING_SCREEN_COUNT; ++i)
        s_pLoadingScreens[i] = NEW CGuiWindow(LOADING_SCREEN_FILES[i]);

    s_pMessageBox = NEW CDialogBox();
    // Both windows must start closed, as an active one holds up the location's updates.
    if (s_pMessageBox)
        s_pMessageBox->SetActive(false);
    s_pGameMenu = NEW CGameMenu();
    if (s_pGameMenu)
        s_pGameMenu->SetActive(false);

    s_pSoundManager = NEW CSoundManager();
    if (s_pSoundManager)
    {
        s_pSoundManager->SetMusicVolume(Clamp01(CIniConfig::GetFloat("mus_volume")));
        // Values from the configuration are cut to 0..1, so 1.5 plays as 1.
        s_pSoundManager->SetSoundVolume(Clamp01(CIniConfig::GetFloat("snd_volume")));
    }

    if (CPerspectiveCamera* camera = CRenderQueue::GetCamera())
    {
        camera->SetPosition(CVec3(1.0f, 1.0f, 1.0f));
        camera->SetTarget(CVec3(0.0f, 0.0f, 0.0f));
        camera->SetFov(1.0471976f);
        camera->SetController(nullptr);
    }
    CCamera::SetNearPlane(0.1f);
    CCamera::SetFarPlane(100.0f);

    s_pCursor = NEW CGameCursor();
    // Needs the cursor made just before. It also writes the same setting back.
    SetGameCursor(CIniConfig::GetBool("game_cursor"));

    s_pDialogSystem = NEW CVP3DialogSystem();
    s_pInventory = NEW CVP3Inventory();
    s_pHintEffect = NEW CHintEffect();

    for (int i = 0; i < SCENE_COUNT; ++i)
    {
        const SceneTableEntry& entry = g_SceneTable[i];
        // An entry without a creator leaves a null scene; StartLocation logs that and goes to the
        // main menu.
        s_pScenes[i] = entry.pCreate ? entry.pCreate(entry.pszName) : nullptr;
    }
    s_pCurrentLocation = nullptr;

    // The hall must exist before LoadPlayers, which puts the current player's trophies into it.
    s_pPrizeHall = NEW CVP3PrizeHall();
    if (s_pPrizeHall)
        s_pPrizeHall->Init();

    LoadPlayers();

    // The sources and bindings are set before the script system starts.
    CScriptSystem::SetSceneNameSource(&CurrentSceneName);
    CScriptSystem::SetSceneChangeSource(&GetSceneChangeCount);
    CScriptSystem::SetBindings(CScriptSystem::GetBindingTable());
    CScriptSystem::Init();
    CScriptSystem::AddScriptFile("global.lua");

    s_pMainMenu = NEW CMainMenu();

    // Loads the menu already now, behind the logos. LoadLogos below puts the state back to
    // STATE_LOGOS, so when the logos end only the state has to change. Swapping the two calls
    // would skip the logos.
    GoToMainMenu();
    s_uQuit = 0;
    LoadLogos();
}

// Runs from the end of Frame after a quit request. Pointers are nulled as their objects go, so the
// null checks elsewhere hold during and after it.
void CGameApp::Shutdown()
{
    if (!s_bInitialized)
        return; // a second call finds nothing to delete
    s_bInitialized = false;
    // Scenes unload in their destructors; the flag keeps their scripts from switching to a scene
    // that is being deleted.
    s_bTearingDown = true;

    delete s_pPrizeHall;
    s_pPrizeHall = nullptr;
    for (int i = 0; i < SCENE_COUNT; ++i)
    {
        // Each scene's destructor unloads it.
        delete s_pScenes[i];
        s_pScenes[i] = nullptr;
    }
    s_pCurrentLocation = nullptr;
    delete s_pMainMenu;
    s_pMainMenu = nullptr;
    delete s_pSoundManager;
    s_pSoundManager = nullptr;
    delete s_pGameMenu;
    s_pGameMenu = nullptr;
    delete s_pMessageBox;
    s_pMessageBox = nullptr;
    if (s_pCurrentLoadingScreen)
        s_pCurrentLoadingScreen->SetActive(false);
    // Cleared before the screens are deleted, as it points at one of them.
    s_pCurrentLoadingScreen = nullptr;
    for (int i = 0; i < LOADING_SCREEN_COUNT; ++i)
    {
        delete s_pLoadingScreens[i];
        s_pLoadingScreens[i] = nullptr;
    }
    delete s_pHintEffect;
    s_pHintEffect = nullptr;
    // Items leave with their scene; any left over go now, so the last reference deletes it.
    if (s_pInventory)
    {
        s_pInventory->ReleaseItems();
        s_pInventory->Release(nullptr);
    }
    s_pInventory = nullptr;
    delete s_pDialogSystem;
    s_pDialogSystem = nullptr;
    delete s_pCursor;
    s_pCursor = nullptr;
    DeleteLogos();
    CScriptSystem::Shutdown();
    CVP3Localizer::Clear();

    s_bTearingDown = false;
    // The window object itself is deleted by the entry point after the loop.
    if (s_pGameWnd && s_pGameWnd->GetHwnd())
        PostMessageA(s_pGameWnd->GetHwnd(), WM_DESTROY, 0, 0);
    else
        PostQuitMessage(0);
}

// ---- The frame --------------------------------------------------------------------------------

bool CGameApp::DeviceReady()
{
    // An existing device is restored without delay; the wait below is for a device that is gone.
    if (CRenderDevice::IsInitialized())
        return CRenderDevice::RestoreLostDevice();
    // A recovery that found no device is tried again, at most once a second, until one comes.
    uint32_t now = CTimer::GetTime();
    // The unsigned difference stays right when the timer wraps: from 4294967000 to 200 it is 496
    // ms, still below the interval.
    if (s_uLastRecoveryTry != 0 && uint32_t(now - s_uLastRecoveryTry) < RECOVERY_INTERVAL)
        return false;
    // A time of exactly 0 is stored as 1, because 0 stands for no try yet.
    s_uLastRecoveryTry = now ? now : 1;
    return CRenderDevice::RestoreLostDevice();
}

// Runs one frame: scripts, state, input, drawing, then a pending quit.
void CGameApp::Frame(float dt)
{
    // A long pause, such as a scene load, counts as one frame of at most MAX_FRAME_TIME, so timers
    // and movement do not jump.
    if (dt > MAX_FRAME_TIME)
        dt = MAX_FRAME_TIME;
    CProfiler::Begin(s_uProfilerSlots[SLOT_FRAME_TIME]);
    {
        CProfileScope process(s_uProfilerSlots[SLOT_PROCESS]);
        // Scripts go first, so a scene they switch to is already the one Process works on.
        CScriptSystem::Update(dt);
        Process(dt);
        CRenderQueue::AdvanceTime(dt);
        // Mouse and keyboard move on only after Process, which reads this frame's events.
        CMouse::Update();
        CKeyboard::Update();
    }
    if (CPerspectiveCamera* camera = CRenderQueue::GetCamera())
        camera->Update();

    // A device lost for good is still asked for again, so drawing resumes once one comes back.
    const bool device = CRenderDevice::IsInitialized() || CRenderDevice::IsLost();
    // A minimized or inactive window is not drawn, though the game above was still updated.
    if (device && s_pGameWnd && !s_pGameWnd->IsMinimized() && s_pGameWnd->IsActive())
    {
        CProfileScope render(s_uProfilerSlots[SLOT_RENDER]);
        if (DeviceReady())
        {
            CRenderDevice::Clear(3, 0, 1.0f, 0);
            CRenderDevice::BeginScene();
            // Opened before Render, so helper geometry added while drawing belongs to this frame;
            // it is drawn after the scene and so over it.
            CAuxGeom::BeginFrame();
            Render();
            CAuxGeom::Update();
            CAuxGeom::Render(nullptr);
            CRenderDevice::EndScene();
            s_uFrameStats[0] = CRenderDevice::GetDrawCallCount();
            s_uFrameStats[1] = CRenderDevice::GetTriangleCount();
            // This scope lies inside the render scope, so the time of Present is counted in both.
            CProfileScope present(s_uProfilerSlots[SLOT_PRESENT]);
            CRenderDevice::Present(nullptr);
        }
    }
    CProfiler::End(s_uProfilerSlots[SLOT_FRAME_TIME]);
    CProfiler::Update();

    // Quitting waits until here, because Shutdown deletes the very objects that Process and Render
    // work with.
    if (s_uQuit)
    {
        s_uQuit = 0;
        Shutdown();
    }
}

void CGameApp::UpdateCursor(float dt)
{
    if (!s_pCursor)
        return;
    // Without a window both stay 0, so no position counts as inside and the cursor is hidden.
    int width = 0, height = 0;
    if (s_pGameWnd)
        s_pGameWnd->GetClientSize(width, height);
    const int x = CMouse::GetX(), y = CMouse::GetY();
    const bool inside = x >= 0 && x < width && y >= 0 && y < height;
    // Outside the client area the cursor is hidden and keeps its last position, but is still
    // updated.
    s_pCursor->Visible() = inside ? 1 : 0;
    if (inside)
        s_pCursor->SetPosition(CVec2(float(x), float(y)));
    s_pCursor->Update(dt);
}

// Updates whatever the current state shows. An open window is modal: it is updated and the things
// beneath it stand still.
void CGameApp::Process(float dt)
{
    UpdateCursor(dt);
    switch (s_uState)
    {
    case STATE_LOGOS:
    {
        s_fLogoTime += dt;
        // One logo per 5 seconds: 7.5 s gives 1.5 and so logo 1.
        int i = int(s_fLogoTime * 0.2f);
        if (CMouse::HasEvent(MOUSE_LEFT_RELEASE))
        {
            // Skips to the start of the next logo.
            CMouse::ConsumeEvent(MOUSE_LEFT_RELEASE);
            ++i;
            // A click at 7.5 s raises i from 1 to 2 and sets the time to 10 s. On the last logo
            // this reaches the total time, and the branch below ends the logos in the same frame.
            s_fLogoTime = float(i) * LOGO_TIME;
        }
        // Without logo files the count is 0, and the first update goes straight to the menu.
        if (s_fLogoTime < float(s_iLogoCount) * LOGO_TIME)
        {
            const float local = s_fLogoTime - LOGO_TIME * float(i);
            uint8_t alpha = 255;
            // Half a second of fading at each end: 0.25 s after the start and 0.25 s before the
            // end both give 128. At 4.5 s the product is 256, one more than a byte holds, hence
            // ClampByte.
            if (local < 0.5f)
                alpha = ClampByte(int(local * 512.0f));
            else if (local >= 4.5f)
                alpha = ClampByte(int((LOGO_TIME - local) * 512.0f));
            if (i >= 0 && i < MAX_LOGOS && s_pLogos[i])
            {
                s_pLogos[i]->SetColor(CColor(alpha, 255, 255, 255));
                s_pLogos[i]->Update(dt);
            }
            // The exit question cannot open during the logos.
            if (s_pMessageBox && s_pMessageBox->IsActive())
                s_pMessageBox->SetActive(false);
        }
        else
        {
            // The menu was loaded in Init, so changing the state is enough.
            s_uState = STATE_MAIN_MENU;
            DeleteLogos();
        }
        break;
    }
    case STATE_MAIN_MENU:
    {
        // The main menu answers the message box's questions itself.
        const uint32_t changes = s_uSceneChanges;
        if (s_pMainMenu)
            s_pMainMenu->Update(dt);
        // A game started from the menu: the rest of this frame belongs to the location.
        if (s_uSceneChanges != changes || s_uState != STATE_MAIN_MENU)
            break;
        // The box is updated after the menu, which reads its answer on a later pass; after a
        // switch it is left alone.
        if (s_pMessageBox && s_pMessageBox->IsActive())
            s_pMessageBox->Update(dt);
        break;
    }
    case STATE_TROPHY_HALL:
        if (s_pMessageBox && s_pMessageBox->IsActive())
        {
            s_pMessageBox->Update(dt);
            // The press is passed on in the same frame; null means no button yet.
            ProcessExitQuestion(s_pMessageBox->GetPressed());
            break;
        }
        if (s_pPrizeHall)
            s_pPrizeHall->Update(dt);
        if (s_pDialogSystem)
            s_pDialogSystem->Update(dt);
        break;
    case STATE_LOCATION:
    {
        // The order of the checks is the order of the layers: message box, then game menu, then
        // the location.
        if (s_pMessageBox && s_pMessageBox->IsActive())
        {
            s_pMessageBox->Update(dt);
            ProcessExitQuestion(s_pMessageBox->GetPressed());
            break;
        }
        if (s_pGameMenu && s_pGameMenu->IsActive())
        {
            s_pGameMenu->Update(dt);
            break;
        }
        const uint32_t changes = s_uSceneChanges;
        // A script event raised by one of these updates can switch the scene or the state; the
        // rest of this frame's location work then belongs to the unloaded scene and is skipped.
        auto changed = [changes]() { return s_uSceneChanges != changes || s_uState != STATE_LOCATION; };
        // A location can turn the inventory off; Render applies the same test, so it is not
        // updated unseen or drawn without updates.
        if (s_pInventory && (!s_pCurrentLocation || s_pCurrentLocation->IsInventoryEnabled()))
            s_pInventory->Update(dt);
        if (changed())
            break;
        if (s_pHintEffect)
            s_pHintEffect->Update(dt);
        if (s_pDialogSystem)
            s_pDialogSystem->Update(dt);
        if (changed())
            break;
        if (s_pCurrentLocation)
            s_pCurrentLocation->Update(dt);
        if (changed())
            break;
        // Reached only with no box or menu open. The menu is drawn in this frame already, but gets
        // its first update in the next one.
        if (CKeyboard::IsKeyPressed(VK_ESCAPE_KEY) && s_pGameMenu)
            s_pGameMenu->SetActive(true);
        break;
    }
    default:
        break;
    }
}

// Draws back to front, each object over the one before it.
void CGameApp::Render()
{
    switch (s_uState)
    {
    case STATE_LOGOS:
    {
        // Computed as in Process, so the logo drawn is the one whose alpha was just set.
        int i = int(s_fLogoTime * 0.2f);
        if (i >= 0 && i < MAX_LOGOS && s_pLogos[i])
            s_pLogos[i]->Render();
        break;
    }
    case STATE_MAIN_MENU:
        if (s_pMainMenu)
            s_pMainMenu->Render();
        if (s_pMessageBox && s_pMessageBox->IsActive())
            s_pMessageBox->Render();
        break;
    case STATE_TROPHY_HALL:
        if (s_pPrizeHall)
            s_pPrizeHall->Render();
        if (s_pMessageBox && s_pMessageBox->IsActive())
            s_pMessageBox->Render();
        break;
    case STATE_LOCATION:
        if (s_pCurrentLocation)
            s_pCurrentLocation->Render();
        if (s_pInventory && (!s_pCurrentLocation || s_pCurrentLocation->IsInventoryEnabled()))
            s_pInventory->Render();
        if (s_pHintEffect)
            s_pHintEffect->Render();
        if (s_pDialogSystem)
            s_pDialogSystem->Render();
        if (s_pGameMenu && s_pGameMenu->IsActive())
            s_pGameMenu->Render();
        if (s_pMessageBox && s_pMessageBox->IsActive())
            s_pMessageBox->Render();
        break;
    default:
        break;
    }
    // Last, so the cursor lies over everything in every state.
    if (s_pCursor)
        s_pCursor->Render();
}

// ---- Scene switches ---------------------------------------------------------------------------

void CGameApp::DrawLoadingScreen(uint32_t index)
{
    // The transparent cursor: the system pointer disappears while the load runs.
    SelectCursor(CGameCursor::TRANSPARENT_CURSOR);
    // Sounds of the scene being left are stopped before they are released, ahead of the unload.
    if (s_pSoundManager)
    {
        s_pSoundManager->StopAll();
        s_pSoundManager->ReleaseAll();
    }
    if (s_pCurrentLoadingScreen)
        s_pCurrentLoadingScreen->SetActive(false);
    // An index outside the table shows no screen; the load itself still goes on.
    s_pCurrentLoadingScreen = index < uint32_t(LOADING_SCREEN_COUNT) ? s_pLoadingScreens[index] : nullptr;
    if (!s_pCurrentLoadingScreen)
        return;
    s_pCurrentLoadingScreen->SetActive(true);
    // Updated by hand, because Frame does not run while the load holds the program.
    s_pCurrentLoadingScreen->Update(0.1f);
    if (!CRenderDevice::IsInitialized())
        return;
    // Drawn twice, so it stands on the screen whichever buffer is shown while the load runs.
    for (int frame = 0; frame < 2; ++frame)
    {
        CRenderDevice::Clear(3, 0, 0.0f, 0);
        CRenderDevice::BeginScene();
        s_pCurrentLoadingScreen->Render();
        CRenderDevice::EndScene();
        CRenderDevice::Present(nullptr);
    }
}

// The pointer is left as it is: StartLocation clears it, GoToMainMenu keeps it. A scene left for
// the menu is therefore unloaded again by the next StartLocation, so Unload must bear a second
// call.
void CGameApp::UnloadCurrentLocation()
{
    if (!s_pCurrentLocation)
        return;
    const bool wasTearingDown = s_bTearingDown;
    s_bTearingDown = true;
    s_pCurrentLocation->Unload();
    // The earlier value is put back rather than false, so an outer teardown keeps its protection.
    s_bTearingDown = wasTearingDown;
}

// Unloads the present scene and the menu, then loads and starts the named scene. An unknown name,
// a null name or a missing scene object ends in the main menu.
void CGameApp::StartLocation(const char* name)
{
    static const char* const FUNC = "CGameApp::StartLocation";
    if (s_bTearingDown)
    {
        CLog::Print("%s: refused while a scene unloads", FUNC);
        return;
    }
    // Counted before the work starts, so every caller further up sees the switch even if the load
    // fails.
    ++s_uSceneChanges;
    // The screen comes up before the unload, so the player does not watch the old scene go.
    DrawLoadingScreen(GetLoadingGroup(name));
    UnloadCurrentLocation();
    if (s_pMainMenu)
        s_pMainMenu->Unload();

    // Cleared now, so if the search fails GoToMainMenu does not unload the same scene again.
    s_pCurrentLocation = nullptr;
    // The table and s_pScenes share their indexes, so the place of the name is the place of the
    // scene.
    int found = -1;
    for (int i = 0; i < SCENE_COUNT && name; ++i)
        if (std::strcmp(g_SceneTable[i].pszName, name) == 0)
        {
            found = i;
            break;
        }
    if (found < 0 || !s_pScenes[found])
    {
        if (found < 0)
            CLog::Print("%s: can't find location '%s'", FUNC, name ? name : "");
        else
            CLog::Print("%s: location '%s' has no scene object", FUNC, name);
        GoToMainMenu();
        return;
    }
    // The scene is current before its Load runs: bound objects look themselves up in it.
    s_pCurrentLocation = s_pScenes[found];
    // Taken after this call's own increment, so a difference can only come from a switch made
    // inside Load.
    const uint32_t changes = s_uSceneChanges;
    s_pCurrentLocation->Load();
    // The inner switch has already set the scene, the state and the saved location; going on would
    // overwrite them.
    if (s_uSceneChanges != changes)
        return; // the load's script switched the scene itself
    // Recorded only after a completed load, so the profile does not name a scene that was not
    // reached.
    if (s_pCurrentPlayer)
        s_pCurrentPlayer->SetLastLocation(s_pCurrentLocation->GetName());
    SavePlayers();
    // Set before Start, so a switch or a change of state made by Start is not overwritten.
    s_uState = STATE_LOCATION;
    s_pCurrentLocation->Start();
}

// Unloads the location and brings up the menu. The counter tells running updates to stop, as in
// StartLocation.
void CGameApp::GoToMainMenu()
{
    if (s_bTearingDown)
    {
        CLog::Print("%s: refused while a scene unloads", "CGameApp::GoToMainMenu");
        return;
    }
    ++s_uSceneChanges;
    DrawLoadingScreen(0);
    // The scene object stays current, unloaded.
    UnloadCurrentLocation();
    if (s_pMainMenu)
    {
        s_pMainMenu->Load();
        s_pMainMenu->ShowTitle();
    }
    s_uState = STATE_MAIN_MENU;
    // The menu starts with the normal cursor mode, whatever mode the location left.
    if (s_pCursor)
        s_pCursor->SetMode(CGameCursor::MODE_NORMAL);
}

// Marks the player's game as finished and points the profile back to the first scene of the table.
// Nothing is written here; the change reaches the file with the next SavePlayers.
void CGameApp::FinishGame()
{
    if (s_bTearingDown)
    {
        CLog::Print("%s: refused while a scene unloads", "CGameApp::FinishGame");
        return;
    }
    GoToMainMenu();
    if (s_pCurrentPlayer)
    {
        s_pCurrentPlayer->SetLastLocation(g_SceneTable[0].pszName);
        s_pCurrentPlayer->SetFinished(true);
    }
}

// The location stays loaded and the change counter is not raised; a running location update
// notices the new state instead. Must not be called from within the hall, or the hall would become
// its own return state.
void CGameApp::EnterTrophyHall()
{
    s_uStateBeforeHall = s_uState;
    s_uState = STATE_TROPHY_HALL;
}

void CGameApp::LeaveTrophyHall()
{
    s_uState = s_uStateBeforeHall;
}

// ---- Exit, misclicks, settings -------------------------------------------------------------------

void CGameApp::OpenExitQuestion()
{
    // An open box is left alone, as another question may still be waiting for its answer.
    if (!s_pMessageBox || s_pMessageBox->IsActive())
        return;
    s_pMessageBox->Setup(CVP3Localizer::Get("mb_text_exit"), CDialogBox::MODE_YES_NO);
    s_pMessageBox->SetActive(true);
}

bool CGameApp::IsModalWindowActive()
{
    return (s_pMessageBox && s_pMessageBox->IsActive()) || (s_pGameMenu && s_pGameMenu->IsActive());
}

void CGameApp::ProcessExitQuestion(const char* pressed)
{
    // Nothing to do until a button has been pressed.
    if (!pressed || !s_pMessageBox)
        return;
    // The questions are told apart by the text shown.
    const bool exitQuestion = WStrCompare(s_pMessageBox->GetText(), CVP3Localizer::Get("mb_text_exit")) == 0;
    // Another question belongs to whoever opened it, who also closes the box. The exit text must
    // therefore be shown exactly as the localizer returns it.
    if (!exitQuestion)
        return;
    // Yes leaves the box open, since the game ends with this frame; no only closes it.
    if (std::strcmp(pressed, "mb_btn_yes") == 0)
        QuitRequest();
    else if (std::strcmp(pressed, "mb_btn_no") == 0)
        s_pMessageBox->SetActive(false);
}

// Saves at once but only marks the quit; Frame shuts down when its own work is done.
void CGameApp::QuitRequest()
{
    SavePlayers();
    s_uQuit = 1;
}

void CGameApp::IncrementMisclicks()
{
    ++s_iMisclicks;
    // Four misclicks pass; the fifth starts the cursor's penalty and the count begins again at 0.
    if (s_iMisclicks > 4)
    {
        if (s_pCursor)
            s_pCursor->StartPenalty();
        s_iMisclicks = 0;
    }
}

void CGameApp::ResetMisclicks()
{
    s_iMisclicks = 0;
}

void CGameApp::SetGameCursor(bool on)
{
    // The two settings are opposites: the game's cursor on means the system's cursor off.
    if (s_pCursor)
        s_pCursor->SetUseWindowsCursor(!on);
    CIniConfig::SetValue("game_cursor", on);
}

// Tears down from the inside out, resources, device, window, and builds up in the reverse order.
// On false a window may exist without a device; a following call starts over and deletes it.
bool CGameApp::SwitchMode(bool windowed)
{
    CBaseRenderResource::ReleaseAll();
    CRenderDevice::Shutdown();
    if (s_pGameWnd)
    {
        s_pGameWnd->Show(false);
        delete s_pGameWnd;
    }
    s_pGameWnd = NEW CGameWnd();
    if (!s_pGameWnd)
        return false;
    if (!s_pGameWnd->Create(windowed))
        return false;
    s_pGameWnd->SetCaption(CVP3Localizer::Get("app_name"));
    RenderDeviceSettings settings = {uint8_t(windowed ? 1 : 0), RF_X8R8G8B8, RF_D16, 1};
    if (!CRenderDevice::Initialize(s_pGameWnd, settings))
        return false;
    // A new device starts with its default filters, so linear filtering is set again for stage 0.
    for (uint32_t type = D3DTSS_MAGFILTER; type <= D3DTSS_MIPFILTER; ++type)
        CRenderDevice::SetTextureStageState(0, type, D3DTEXF_LINEAR);
    // Needs the new device and therefore comes last.
    CBaseRenderResource::RecreateAll();
    return true;
}

// Tries the wanted mode, then the opposite one, and quits if neither gives a device. The setting
// is changed along with each try, so it names the mode that is in use.
void CGameApp::SetWindowed(bool windowed)
{
    const bool before = CIniConfig::GetBool("scr_windowed");
    CIniConfig::SetValue("scr_windowed", windowed);
    // Before there is a window only the setting changes.
    if (!s_pGameWnd)
        return;
    if (SwitchMode(windowed))
        return;
    // The other mode once; never back and forth.
    CIniConfig::SetValue("scr_windowed", !windowed);
    if (SwitchMode(!windowed))
        return;
    CLog::Print("%s: no device in either mode, quitting", "CGameApp::SetWindowed");
    // The mode that worked before is what the next start tries.
    CIniConfig::SetValue("scr_windowed", before);
    QuitRequest();
}

// ---- Logos ------------------------------------------------------------------------------------------

void CGameApp::DeleteLogos()
{
    // The pointers are nulled, so drawing skips them and a second call deletes nothing.
    for (int i = 0; i < MAX_LOGOS; ++i)
    {
        delete s_pLogos[i];
        s_pLogos[i] = nullptr;
    }
}

// Finds the .jpg files of the logo folder, sorts them by name and makes a centred sprite of each.
void CGameApp::LoadLogos()
{
    DeleteLogos();
    s_iLogoCount = 0;
    s_fLogoTime = 0.0f;

    char folder[MAX_PATH];
    bool haveFolder;
    if (g_bProgramFolderSet)
    {
        std::memcpy(folder, g_szProgramFolder, sizeof(folder));
        haveFolder = true;
    }
    else
        haveFolder = ExecutableFolder(folder, sizeof(folder));

    char names[MAX_LOGOS][MAX_PATH];
    int count = 0;
    char saved[MAX_PATH];
    DWORD savedLength = GetCurrentDirectoryA(sizeof(saved), saved);
    // A result of 0 is a failure, and one not below the buffer size is a needed length, not a
    // path; in both cases there is nothing to go back to.
    const bool restore = savedLength > 0 && savedLength < sizeof(saved);
    // The second step is relative to the first: "logo" is looked up inside the folder just
    // entered.
    if (haveFolder && SetCurrentDirectoryA(folder) && SetCurrentDirectoryA("logo"))
    {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA("*.jpg", &data);
        if (find != INVALID_HANDLE_VALUE)
        {
            do
            {
                // In a do-while loop continue goes to the condition, so the search moves on and
                // the folder takes no place.
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                StrCopyN(names[count], data.cFileName, MAX_PATH);
                ++count;
            } while (count < MAX_LOGOS && FindNextFileA(find, &data));
            // The count is tested before the next file is fetched, so names[count] stays inside
            // the array.
            FindClose(find);
        }
    }
    if (restore)
        SetCurrentDirectoryA(saved);

    // Bubble sort, as few names as there are.
    for (int pass = 0; pass < count; ++pass)
        for (int j = 0; j + 1 < count - pass; ++j)
            if (NameBefore(names[j + 1], names[j]))
            {
                // The order in which files are found depends on the file system, so the sort makes
                // the sequence of logos dependable.
                char swap[MAX_PATH];
                std::memcpy(swap, names[j], MAX_PATH);
                std::memcpy(names[j], names[j + 1], MAX_PATH);
                std::memcpy(names[j + 1], swap, MAX_PATH);
            }

    for (int i = 0; i < count; ++i)
    {
        // Loaded by its bare name from the data folder; a logo that fails keeps its 5 s, empty.
        CFramesHolder* sheet = CFramesHolder::Create(names[i]);
        if (!sheet)
            continue;
        CSprite* sprite = NEW CSprite(sheet);
        if (!sprite)
        {
            // No sprite took the sheet over, so it is deleted here.
            delete sheet;
            continue;
        }
        CVec2 size(0.0f, 0.0f);
        // A sheet without a first frame keeps the size 0.
        if (const FrameRect* r = sheet->GetFrameRect(0))
            size = CVec2(float(r->width), float(r->height));
        sprite->SetFrame(0);
        sprite->SetSize(size);
        // The hot point is the middle of the picture, so placing it at the middle of the client
        // area centres a logo of any size.
        sprite->SetHotPoint(CVec2(size.x * 0.5f, size.y * 0.5f));
        sprite->SetPosition(CVec2(float(CGameWnd::CLIENT_WIDTH / 2), float(CGameWnd::CLIENT_HEIGHT / 2)));
        sprite->Update(0.0f);
        s_pLogos[i] = sprite;
    }
    // Counts the files found, including those that failed to load, as the indexes and times are
    // based on it.
    s_iLogoCount = count;
    s_uState = STATE_LOGOS;
}

// ---- Players ------------------------------------------------------------------------------------------

CPlayerInfo CGameApp::s_Players[CGameApp::MAX_PLAYERS];
CPlayerInfo* CGameApp::s_pCurrentPlayer = nullptr;

namespace
{
const char* const PLAYERS_FILE = "vp3.sav";
const char* const PLAYERS_TEMP_FILE = "vp3.sav.tmp";
const uint8_t PLAYERS_VERSION = 1;
// A version byte, the index of the current player, then the records: 242 - 2 leaves 240 bytes, 40
// for each of six players.
const uint32_t PLAYERS_FILE_SIZE = 2 + CPlayerInfo::RECORD_SIZE * CGameApp::MAX_PLAYERS;
static_assert(PLAYERS_FILE_SIZE == 242, "the players file is 242 bytes");

// GetSaveFolder returns this buffer, and the next call writes it anew.
char g_szSaveFolder[MAX_PATH];

// Compares exactly, case included, over at most NAME_LENGTH characters, so a stored name without a
// terminator inside that length is still handled.
bool SameName(const char16_t* a, const char16_t* b)
{
    for (int i = 0; i < CPlayerInfo::NAME_LENGTH; ++i)
    {
        if (a[i] != b[i])
            return false;
        if (a[i] == 0)
            return true;
    }
    return true;
}
} // namespace

// Builds and creates the "vp3" folder under the user's local application data, or under the
// current directory if that is unknown. Null when the path does not fit.
const char* CGameApp::GetSaveFolder()
{
    char base[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base)))
    {
        DWORD n = GetCurrentDirectoryA(sizeof(base), base);
        // If even the current directory fails, the base is empty and the folder becomes "\vp3\".
        if (n == 0 || n >= sizeof(base))
            base[0] = 0;
    }
    // The suffix brings its own separator, so one at the end of the base is dropped: "C:\" gives
    // "C:\vp3\".
    size_t length = std::strlen(base);
    if (length > 0 && (base[length - 1] == '\\' || base[length - 1] == '/'))
        base[--length] = 0;
    static const char SUFFIX[] = "\\vp3\\";
    // sizeof(SUFFIX) counts the terminating 0, 6 in all, so a base of 254 characters just fits
    // into 260.
    if (length + sizeof(SUFFIX) > sizeof(g_szSaveFolder))
    {
        CLog::Print("%s: the save folder's path is too long", "CGameApp::GetSaveFolder");
        g_szSaveFolder[0] = 0;
        return nullptr;
    }
    std::memcpy(g_szSaveFolder, base, length);
    std::memcpy(g_szSaveFolder + length, SUFFIX, sizeof(SUFFIX));
    CreateDirectoryA(g_szSaveFolder, nullptr); // already there is the usual case
    return g_szSaveFolder;
}

bool CGameApp::GetSavePath(const char* fileName, char* out, uint32_t size)
{
    const char* folder = GetSaveFolder();
    if (!folder || !fileName || !out)
        return false;
    size_t a = std::strlen(folder), b = std::strlen(fileName);
    // The 1 is for the terminating 0, which the last copy brings along from the file name.
    if (a + b + 1 > size)
    {
        CLog::Print("%s: the path of '%s' is too long", "CGameApp::GetSavePath", fileName);
        return false;
    }
    std::memcpy(out, folder, a);
    std::memcpy(out + a, fileName, b + 1);
    return true;
}

void CGameApp::LoadPlayers()
{
    for (CPlayerInfo& player : s_Players)
        player.Clear();
    // Must be null before the file is read: SetCurrentPlayer writes the hall's trophies into the
    // player it leaves, which would spoil a record just loaded.
    s_pCurrentPlayer = nullptr;

    char path[MAX_PATH];
    HANDLE file = INVALID_HANDLE_VALUE;
    if (GetSavePath(PLAYERS_FILE, path, sizeof(path)))
        file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (file != INVALID_HANDLE_VALUE)
    {
        uint8_t version = 0;
        DWORD got = 0;
        // A file of another version is treated like a missing one and ends in the default player
        // below.
        if (ReadFile(file, &version, 1, &got, nullptr) && got == 1 && version == PLAYERS_VERSION)
        {
            uint8_t index = 0;
            if (!ReadFile(file, &index, 1, &got, nullptr) || got != 1)
                index = 0;
            // The records follow one another in the file, so they must be read in table order.
            for (CPlayerInfo& player : s_Players)
                player.Read(file);
            uint32_t current = index;
            if (current >= MAX_PLAYERS)
                current = 0;
            if (s_Players[current].IsEmpty())
            {
                // The index points at no one: the first player there is.
                for (uint32_t i = 0; i < MAX_PLAYERS; ++i)
                    if (!s_Players[i].IsEmpty())
                    {
                        current = i;
                        break;
                    }
            }
            // Still empty means the file held no player at all.
            if (!s_Players[current].IsEmpty())
                SetCurrentPlayer(current);
        }
        CloseHandle(file);
    }
    if (!s_pCurrentPlayer)
    {
        // No usable file: one player of the default name.
        for (CPlayerInfo& player : s_Players)
            player.Clear();
        s_Players[0].SetName(CVP3Localizer::Get("actor_name"));
        // Also puts the new player's trophies into the hall.
        SetCurrentPlayer(0);
    }
}

void CGameApp::SavePlayers()
{
    static const char* const FUNC = "CGameApp::SavePlayers";
    char path[MAX_PATH], temp[MAX_PATH];
    if (!GetSavePath(PLAYERS_FILE, path, sizeof(path)) || !GetSavePath(PLAYERS_TEMP_FILE, temp, sizeof(temp)))
    {
        CLog::Print("%s: failed to open file '%s'", FUNC, PLAYERS_FILE);
        return;
    }
    // The hall holds the live trophies of the current player.
    if (s_pCurrentPlayer && s_pPrizeHall)
        s_pCurrentPlayer->SetTrophyMask(s_pPrizeHall->GetMask());

    // The whole file is put together in memory and written in one call.
    uint8_t bytes[PLAYERS_FILE_SIZE];
    bytes[0] = PLAYERS_VERSION;
    // Record i starts at 2 + 40 * i, so the third one lies at byte 82.
    bytes[1] = uint8_t(GetCurrentPlayerIndex());
    for (uint32_t i = 0; i < MAX_PLAYERS; ++i)
        s_Players[i].Serialize(bytes + 2 + i * CPlayerInfo::RECORD_SIZE);

    // Written beside the old file and put in its place only when complete, so a full disk never
    // costs the profiles saved before.
    HANDLE file = CreateFileA(temp, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        CLog::Print("%s: failed to open file '%s'", FUNC, PLAYERS_FILE);
        return;
    }
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, sizeof(bytes), &written, nullptr) && written == sizeof(bytes);
    // CloseHandle stands first, so the file is closed even after a failed write, and a failure of
    // the closing itself counts as well.
    ok = CloseHandle(file) && ok;
    if (ok)
        ok = MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok)
    {
        CLog::Print("%s: failed to write file '%s'", FUNC, PLAYERS_FILE);
        // Only the unfinished copy is removed; the earlier players file was not touched.
        DeleteFileA(temp);
    }
}

// Derived from the place of the record in the table. 0 also stands for no current player, so
// callers who care must ask GetCurrentPlayer.
uint32_t CGameApp::GetCurrentPlayerIndex()
{
    return s_pCurrentPlayer ? uint32_t(s_pCurrentPlayer - s_Players) : 0;
}

// An index outside the table is logged and the current player stays. An empty slot is not refused,
// so callers check for that.
void CGameApp::SetCurrentPlayer(uint32_t index)
{
    if (index >= MAX_PLAYERS)
    {
        CLog::Print("%s: no player %u", "CGameApp::SetCurrentPlayer", index);
        return;
    }
    // The hall's trophies go into the old record and the new record's are shown.
    if (s_pCurrentPlayer && s_pPrizeHall)
        s_pCurrentPlayer->SetTrophyMask(s_pPrizeHall->GetMask());
    s_pCurrentPlayer = &s_Players[index];
    if (s_pPrizeHall)
        s_pPrizeHall->SetMask(s_pCurrentPlayer->GetTrophyMask());
}

uint32_t CGameApp::CountPlayers()
{
    uint32_t n = 0;
    for (const CPlayerInfo& player : s_Players)
        if (!player.IsEmpty())
            ++n;
    return n;
}

bool CGameApp::IsNameTaken(const char16_t* name)
{
    if (!name)
        return false;
    for (const CPlayerInfo& player : s_Players)
        if (!player.IsEmpty() && SameName(player.GetName(), name))
            return true;
    return false;
}

// Adds a player without making it the current one, and returns its index or INVALID_PLAYER.
uint32_t CGameApp::AddPlayer(const char16_t* name)
{
    if (!name)
        return INVALID_PLAYER;
    const uint32_t count = CountPlayers();
    if (count >= MAX_PLAYERS)
    {
        CLog::Print("%s: the players table is full", "CGameApp::AddPlayer");
        return INVALID_PLAYER;
    }
    // The players lie without gaps, so the count is the first empty slot: with 3 players the new
    // one gets index 3. Clearing it keeps nothing of an earlier owner.
    s_Players[count].Clear();
    s_Players[count].SetName(name);
    return CountPlayers() - 1;
}

// Removes the current player, closes the gap and picks a neighbour as the new current one. At
// least one player remains.
void CGameApp::DeleteCurrentPlayer()
{
    if (!s_pCurrentPlayer || CountPlayers() <= 1)
    {
        CLog::Print("%s: the last player is kept", "CGameApp::DeleteCurrentPlayer");
        return;
    }
    // Remembered before the records move, since the pointer's slot will then hold someone else.
    const uint32_t index = GetCurrentPlayerIndex();
    s_pCurrentPlayer->Clear();
    // Of A, B and C with B deleted, A stays, C moves from 2 to 1, and the number kept ends as 2.
    uint32_t to = 0;
    for (uint32_t from = 0; from < MAX_PLAYERS; ++from)
        if (!s_Players[from].IsEmpty())
        {
            if (from != to)
                s_Players[to] = s_Players[from];
            ++to;
        }
    // The slots behind the last kept player still hold moved records and would count twice.
    for (uint32_t i = to; i < MAX_PLAYERS; ++i)
        s_Players[i].Clear();
    // The next player has moved into the old place: C after deleting B. If the last one was
    // deleted that place is empty, and the player before it is taken.
    s_pCurrentPlayer = &s_Players[s_Players[index].IsEmpty() ? to - 1 : index];
    // The pointer and the mask are set directly, because SetCurrentPlayer would first write the
    // deleted player's trophies from the hall into the record that moved into its place.
    if (s_pPrizeHall)
        s_pPrizeHall->SetMask(s_pCurrentPlayer->GetTrophyMask());
}
