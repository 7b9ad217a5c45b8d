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
    static const int SCENE_COUNT = 24;
    static const int LOADING_SCREEN_COUNT = 5;
    static const int MAX_LOGOS = 8;
    static const uint32_t MAX_PLAYERS = 6;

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

    // Counts every scene switch and return to the main menu. A caller that raises a script
    // event reads it before the call and returns at once when it changed.
    static uint32_t GetSceneChangeCount() { return s_uSceneChanges; }
    // True while a scene unloads or the game shuts down: no script event may be raised then.
    static bool IsTearingDown() { return s_bTearingDown; }

    // Players (the players file).
    static const char* GetSaveFolder();
    static void LoadPlayers();
    static void SavePlayers();
    static CPlayerInfo* GetPlayers() { return s_Players; }
    static uint32_t GetMaxPlayers() { return MAX_PLAYERS; }
    static CPlayerInfo* GetCurrentPlayer() { return s_pCurrentPlayer; }
    static uint32_t GetCurrentPlayerIndex();
    static void SetCurrentPlayer(uint32_t index);
    static uint32_t CountPlayers();
    static bool IsNameTaken(const char16_t* name);
    static uint32_t AddPlayer(const char16_t* name);
    static void DeleteCurrentPlayer();

private:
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
};
