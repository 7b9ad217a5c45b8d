/*
 * Starts the game, runs its frames and takes it down. GameStartup claims a named mutex, brings up
 * memory, settings, files, window and render device, and ends with CGameApp::Init. WinMain then
 * alternates RunFrame and GamePumpMessages until the window stops running, and GameShutdown undoes
 * the start. The mutex handle and the last frame time are shared by these steps, so RunFrame and
 * GameShutdown may follow only a GameStartup that returned GAME_STARTED.
 */
#include "game/game.h"

#include "engine/ecore/ccrashhandler.h"
#include "engine/ecore/cdatetime.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crandom.h"
#include "engine/ecore/ctimer.h"
#include "engine/ecore/cursors.h"
#include "engine/ecore/pakkeystream.h"
#include "engine/graphics/cauxgeom.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/ctexturesmanager.h"
#include "game/cgameapp.h"
#include "game/cgamecursor.h"
#include "game/cgamewnd.h"
#include "platform/objbase.h"

const char* const GAME_MUTEX_NAME = "VarkoPrell3";
const uint32_t GAME_ZONE_SIZE = 268435456u; // 256 MiB

namespace
{
HANDLE g_hMutex = nullptr;
uint32_t g_uLastFrameTime = 0;

void SettingsPath(char* out, uint32_t size)
{
    // An empty path means there is no settings file; both callers then skip the load or the save.
    if (!CGameApp::GetSavePath("game.ini", out, size))
        out[0] = 0;
}

void ReleaseInstance()
{
    if (!g_hMutex)
        return;
    ReleaseMutex(g_hMutex);
    // The mutex name disappears with its last handle, so a new instance can start only from here
    // on. Both ways down call this last.
    CloseHandle(g_hMutex);
    g_hMutex = nullptr;
}

void DeleteGameWindow()
{
    delete CGameApp::GetGameWnd();
    CGameApp::SetGameWnd(nullptr);
    DestroyCursors();
}
} // namespace

GameStartResult GameStartup()
{
    // A second instance leaves silently; so does one that loses the race to create the mutex.
    HANDLE other = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, GAME_MUTEX_NAME);
    if (other)
    {
        CloseHandle(other);
        return GAME_ALREADY_RUNNING;
    }
    g_hMutex = CreateMutexA(nullptr, FALSE, GAME_MUTEX_NAME);
    // CreateMutexA also returns a valid handle when the mutex exists, so only the error code, read
    // before any other call can change it, tells the two cases apart.
    if (g_hMutex && GetLastError() == ERROR_ALREADY_EXISTS)
    {
        CloseHandle(g_hMutex);
        g_hMutex = nullptr;
        return GAME_ALREADY_RUNNING;
    }

    CTimer::BeginPeriod();
    CCrashHandler::Initialize();
    if (!g_MemManager.Initialize(GAME_ZONE_SIZE))
        CLog::Print("%s: failed to allocate the memory zone", "WinMain");

    // The defaults come before the load; set afterwards, they would overwrite the player's saved
    // values.
    CIniConfig::SetValue("game_cursor", true);
    CIniConfig::SetValue("snd_volume", 0.75f);
    CIniConfig::SetValue("scr_windowed", false);
    CIniConfig::SetValue("mus_volume", 0.45f);
    char settings[MAX_PATH];
    SettingsPath(settings, sizeof(settings));
    if (settings[0])
        CIniConfig::Load(settings);

    InitPakKeystream(PAK_KEYSTREAM_SEED);
    // The data path is read from the settings, so they have to be loaded by now.
    CFileSystem::Initialize(CIniConfig::GetString("data_path"));
    CRandom::SetSeed(CDateTime::GetLocal().GetSecondsSince1970());
    CoInitialize(nullptr);

    const bool windowed = CIniConfig::GetBool("scr_windowed");
    CGameWnd* wnd = NEW CGameWnd();
    CGameApp::SetGameWnd(wnd);
    if (wnd)
        wnd->Create(windowed);

    static const uint32_t RESOURCE_CURSORS[] = {CGameCursor::TRANSPARENT_CURSOR};
    static const uint32_t SYSTEM_CURSORS[] = {32512, 32651, 32649, 32650}; // arrow, help, hand, app starting
    LoadResourceCursors(RESOURCE_CURSORS, 1);
    AddSystemCursors(SYSTEM_CURSORS, 4);
    SelectCursor(CGameCursor::TRANSPARENT_CURSOR);
    ShowCursor(TRUE);

    RenderDeviceSettings device = {uint8_t(windowed ? 1 : 0), RF_X8R8G8B8, RF_D24S8, 1};
    if (!wnd || !CRenderDevice::Initialize(wnd, device))
    {
        // The device has shown its box. Nothing was saved and the game never started.
        CRenderDevice::Shutdown();
        CoUninitialize();
        CFileSystem::Deinitialize();
        CIniConfig::Clear();
        DeleteGameWindow();
        CTimer::EndPeriod();
        g_MemManager.Deinitialize();
        CCrashHandler::Deinitialize();
        CLog::Close();
        ReleaseInstance();
        return GAME_DEVICE_FAILED;
    }
    // The magnify, minify and mip filter types are consecutive numbers, so the loop sets all three
    // for stage 0.
    for (uint32_t type = D3DTSS_MAGFILTER; type <= D3DTSS_MIPFILTER; ++type)
        CRenderDevice::SetTextureStageState(0, type, D3DTEXF_LINEAR);

    CFontsManager::Initialize();
    CRenderQueue::Initialize();
    CAuxGeom::Initialize();

    CGameApp::Init();
    // Taken after Init, so the loading time does not land in the first frame's step.
    g_uLastFrameTime = CTimer::GetTime();
    return GAME_STARTED;
}

bool GameIsRunning()
{
    CGameWnd* wnd = CGameApp::GetGameWnd();
    return wnd && wnd->IsRunning();
}

void GamePumpMessages()
{
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, so the loop never waits. WM_QUIT is
    // not looked at: the main loop ends through the window's own running state.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void RunFrame()
{
    const uint32_t now = CTimer::GetTime();
    // Unsigned, so a wrap of the millisecond counter still gives a small positive step.
    const float dt = float(uint32_t(now - g_uLastFrameTime)) * 0.001f;
    g_uLastFrameTime = now;
    CGameApp::Frame(dt);
    // The render clock advances once more by the whole step.
    CRenderQueue::AdvanceTime(dt);
}

void GameShutdown()
{
    // The game goes first, while the services it uses are still up; fonts and textures go before
    // the device.
    CGameApp::Shutdown();
    CAuxGeom::Shutdown();
    DeleteGameWindow();
    CRenderQueue::Shutdown();
    CFontsManager::Shutdown();
    CTexturesManager::Shutdown();
    CRenderDevice::Shutdown();
    CoUninitialize();
    CFileSystem::Deinitialize();
    char settings[MAX_PATH];
    SettingsPath(settings, sizeof(settings));
    // The save has to come before Clear, which empties the values it writes.
    if (settings[0])
        CIniConfig::Save(settings);
    CIniConfig::Clear();
    CTimer::EndPeriod();
    g_MemManager.Deinitialize();
    CCrashHandler::Deinitialize();
    CLog::Close();
    ReleaseInstance();
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (GameStartup() != GAME_STARTED)
        return 0;
    while (GameIsRunning())
    {
        RunFrame();
        GamePumpMessages();
        // Gives the processor away between frames and holds the loop to about 100 passes a second.
        Sleep(10);
    }
    GameShutdown();
    return 0;
}
