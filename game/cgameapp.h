#pragma once
// The game application: creates every game object once, hands them out, holds the game state
// and runs the frame's update and drawing by state. Static members only; never instantiated.

#include "game/cplayerinfo.h"

#include <cstdint>

class CSoundManager;
class CGameCursor;
class CVP3DialogSystem;
class CVP3Inventory;
class CVP3Location;
class CVP3PrizeHall;
class CMainMenu;
class CGuiWindow;
class CDialogBox;
class CGameMenu;
class CHintEffect;
class CSprite;
class CGameWnd;

class CGameApp
{
public:
    enum
    {
        STATE_LOGOS = 0,
        STATE_MAIN_MENU = 1,
        STATE_TROPHY_HALL = 2,
        STATE_LOCATION = 3,
    };
    static constexpr int SCENE_COUNT = 24;
    static constexpr int LOADING_SCREEN_COUNT = 5;
    static constexpr int MAX_LOGOS = 8;
    static constexpr uint32_t MAX_PLAYERS = 6;
    static constexpr uint32_t INVALID_PLAYER = 0xFFFFFFFFu;
    static constexpr float MAX_FRAME_TIME = 0.04f; // seconds of game time per frame at most
    static constexpr float LOGO_TIME = 5.0f;       // seconds each logo shows

    static void Init();
    static void Frame(float dt);
    static void Process(float dt);
    static void Render();
    static void Shutdown();

    static void StartLocation(const char* name);
    static void GoToMainMenu();
    static void FinishGame();
    static void EnterTrophyHall();
    static void LeaveTrophyHall();
    static void QuitRequest();
    static void ProcessExitQuestion(const char* pressed);
    static void SetWindowed(bool windowed);
    static void SetGameCursor(bool on);
    static void IncrementMisclicks();
    static void ResetMisclicks();
    static void UpdateCursor(float dt);
    static void LoadLogos();
    // Opens the exit question in the game's message box, unless it is open already.
    static void OpenExitQuestion();
    // True while the message box or the in-game menu is active: the cursor draws no overlay.
    static bool IsModalWindowActive();

    // Accessors of the objects the application owns; null while they do not exist.
    static CSoundManager* GetSoundManager() { return s_pSoundManager; }
    static CGameCursor* GetCursor() { return s_pCursor; }
    static CVP3DialogSystem* GetDialogSystem() { return s_pDialogSystem; }
    static CVP3Inventory* GetInventory() { return s_pInventory; }
    static CVP3Location* GetCurrentLocation() { return s_pCurrentLocation; }
    static CVP3PrizeHall* GetPrizeHall() { return s_pPrizeHall; }
    static CDialogBox* GetMessageBox() { return s_pMessageBox; }
    static CGameMenu* GetGameMenu() { return s_pGameMenu; }
    static CHintEffect* GetHintEffect() { return s_pHintEffect; }
    static CMainMenu* GetMainMenu() { return s_pMainMenu; }
    static CGameWnd* GetGameWnd() { return s_pGameWnd; }
    static uint32_t GetState() { return s_uState; }
    static CVP3Location* GetScene(int index);
    // Tests: the scene of that index becomes the given object, which the application then owns
    // (the old one is deleted). Refused (false, the object not taken) for an index out of range
    // or while that scene is current.
    static bool ReplaceScene(int index, CVP3Location* scene);
    static void SetGameWnd(CGameWnd* wnd) { s_pGameWnd = wnd; }
    static bool IsQuitRequested() { return s_uQuit != 0; }
    static int32_t GetMisclicks() { return s_iMisclicks; }
    static CGuiWindow* GetLoadingScreen(int index);
    static CGuiWindow* GetCurrentLoadingScreen() { return s_pCurrentLoadingScreen; }
    static int32_t GetLogoCount() { return s_iLogoCount; }
    static float GetLogoTime() { return s_fLogoTime; }
    static CSprite* GetLogo(int index) { return index >= 0 && index < MAX_LOGOS ? s_pLogos[index] : nullptr; }
    static const uint32_t* GetFrameStats() { return s_uFrameStats; }
    // The folder whose "logo" subfolder holds the logos; null (the default) is the executable's.
    static void SetProgramFolder(const char* folder);

    // Counts every scene switch and return to the main menu. A caller that raises a script
    // event reads it before the call and returns at once when it changed.
    static uint32_t GetSceneChangeCount() { return s_uSceneChanges; }
    // True while a scene unloads or the game shuts down: no script event may be raised then.
    static bool IsTearingDown() { return s_bTearingDown; }

    // Players (the players file).
    // The save folder with a trailing separator, made when missing; null when its path is too
    // long for the buffer.
    static const char* GetSaveFolder();
    // The save folder followed by a file name; false (logged) when it does not fit.
    static bool GetSavePath(const char* fileName, char* out, uint32_t size);
    static void LoadPlayers();
    static void SavePlayers();
    static CPlayerInfo* GetPlayers() { return s_Players; }
    static uint32_t GetMaxPlayers() { return MAX_PLAYERS; }
    static CPlayerInfo* GetCurrentPlayer() { return s_pCurrentPlayer; }
    static uint32_t GetCurrentPlayerIndex();
    static void SetCurrentPlayer(uint32_t index);
    static uint32_t CountPlayers();
    static bool IsNameTaken(const char16_t* name);
    // INVALID_PLAYER, and no change, when the table is full or the name is null.
    static uint32_t AddPlayer(const char16_t* name);
    // Refused (logged) when only one player is left.
    static void DeleteCurrentPlayer();

private:
    static void DrawLoadingScreen(uint32_t index);
    static void UnloadCurrentLocation();
    static bool SwitchMode(bool windowed);
    static bool DeviceReady();
    static void DeleteLogos();
    static const char* CurrentSceneName();

    static uint32_t s_uState;
    static uint32_t s_uStateBeforeHall;
    static CSoundManager* s_pSoundManager;
    static CGameCursor* s_pCursor;
    static CVP3DialogSystem* s_pDialogSystem;
    static CVP3Inventory* s_pInventory;
    static CVP3Location* s_pCurrentLocation;
    static CVP3Location* s_pScenes[SCENE_COUNT];
    static CVP3PrizeHall* s_pPrizeHall;
    static CMainMenu* s_pMainMenu;
    static CGuiWindow* s_pLoadingScreens[LOADING_SCREEN_COUNT];
    static CGuiWindow* s_pCurrentLoadingScreen;
    static CDialogBox* s_pMessageBox;
    static CGameMenu* s_pGameMenu;
    static CHintEffect* s_pHintEffect;
    static uint8_t s_uQuit;
    static CPlayerInfo* s_pCurrentPlayer;
    static CPlayerInfo s_Players[MAX_PLAYERS];
    static int32_t s_iMisclicks;
    static CSprite* s_pLogos[MAX_LOGOS];
    static int32_t s_iLogoCount;
    static float s_fLogoTime;
    static CGameWnd* s_pGameWnd;
    static uint32_t s_uProfilerSlots[4];
    static uint32_t s_uFrameStats[2];
    static uint32_t s_uSceneChanges;
    static bool s_bTearingDown;
    static bool s_bInitialized;
    static uint32_t s_uLastRecoveryTry;
};
