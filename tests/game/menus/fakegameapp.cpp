// Definitions of the application's members that the menus use; the state logic is left to the
// tests, which drive the menu objects directly.
#include "fakegameapp.h"

#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/sound/csoundmanager.h"
#include "game/cdialogbox.h"
#include "game/cgameapp.h"
#include "game/cgamemenu.h"
#include "game/cmainmenu.h"

#include <algorithm>

namespace fakeapp
{
// The list is a local static, built on the first call, and is handed out by reference, so tests
// and the application's members append to and clear the same one.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}
// Compares the whole string, argument included: "SetWindowed 0" and "SetWindowed 1" are counted
// apart, and "SetWindowed" alone matches neither.
int Count(const std::string& call)
{
    return int(std::count(Calls().begin(), Calls().end(), call));
}
} // namespace fakeapp

uint32_t CGameApp::s_uState = 0;
uint32_t CGameApp::s_uStateBeforeHall = 0;
CSoundManager* CGameApp::s_pSoundManager = nullptr;
CDialogBox* CGameApp::s_pMessageBox = nullptr;
CGameMenu* CGameApp::s_pGameMenu = nullptr;
CMainMenu* CGameApp::s_pMainMenu = nullptr;
CPlayerInfo* CGameApp::s_pCurrentPlayer = nullptr;
CPlayerInfo CGameApp::s_Players[CGameApp::MAX_PLAYERS];
uint8_t CGameApp::s_uQuit = 0;
uint32_t CGameApp::s_uSceneChanges = 0;

void CGameApp::Init()
{
    // Emptied before the menus are built, so whatever is recorded from here on belongs to the new
    // test.
    fakeapp::Calls().clear();
    s_pSoundManager = NEW CSoundManager;
    s_pMessageBox = NEW CDialogBox;
    s_pMessageBox->SetActive(false);
    s_pGameMenu = NEW CGameMenu;
    s_pGameMenu->SetActive(false);
    s_pMainMenu = NEW CMainMenu;
    for (CPlayerInfo& p : s_Players)
        p.Clear();
    s_pCurrentPlayer = nullptr;
    s_uQuit = 0;
}

// Deletes in the reverse order of Init, so the sound manager outlives the menus and the message
// box.
void CGameApp::Shutdown()
{
    delete s_pMainMenu;
    s_pMainMenu = nullptr;
    delete s_pGameMenu;
    s_pGameMenu = nullptr;
    delete s_pMessageBox;
    s_pMessageBox = nullptr;
    delete s_pSoundManager;
    s_pSoundManager = nullptr;
}

void CGameApp::GoToMainMenu()
{
    // Init does not restart this count, so a scene change shows as a difference between two
    // readings.
    s_uSceneChanges++;
    fakeapp::Calls().push_back("GoToMainMenu");
}

void CGameApp::EnterTrophyHall()
{
    fakeapp::Calls().push_back("EnterTrophyHall");
}

void CGameApp::QuitRequest()
{
    s_uQuit = 1;
    fakeapp::Calls().push_back("QuitRequest");
}

void CGameApp::SetWindowed(bool windowed)
{
    CIniConfig::SetValue("scr_windowed", windowed);
    fakeapp::Calls().push_back(std::string("SetWindowed ") + (windowed ? "1" : "0"));
}

void CGameApp::SetGameCursor(bool on)
{
    CIniConfig::SetValue("game_cursor", on);
    fakeapp::Calls().push_back(std::string("SetGameCursor ") + (on ? "1" : "0"));
}

uint32_t CGameApp::GetCurrentPlayerIndex()
{
    // The index is the distance from the table's start; 0 means either the first player or no
    // current player.
    return s_pCurrentPlayer ? uint32_t(s_pCurrentPlayer - s_Players) : 0;
}

void CGameApp::SetCurrentPlayer(uint32_t index)
{
    if (index < MAX_PLAYERS)
        s_pCurrentPlayer = &s_Players[index];
}

uint32_t CGameApp::CountPlayers()
{
    uint32_t n = 0;
    for (const CPlayerInfo& p : s_Players)
        n += p.IsEmpty() ? 0 : 1;
    return n;
}

bool CGameApp::IsNameTaken(const char16_t* name)
{
    if (!name)
        return false;
    for (const CPlayerInfo& p : s_Players)
        if (!p.IsEmpty() && WStrCompare(p.GetName(), name) == 0)
            return true;
    return false;
}

uint32_t CGameApp::AddPlayer(const char16_t* name)
{
    // Players are kept packed from slot 0, so the count is also the first free slot: with two
    // players the new one goes to slot 2, and 2 is returned. With a null name or a full table
    // nothing is added, but the call is still recorded.
    const uint32_t count = CountPlayers();
    if (name && count < MAX_PLAYERS)
    {
        s_Players[count].Clear();
        s_Players[count].SetName(name);
    }
    fakeapp::Calls().push_back("AddPlayer");
    return CountPlayers() - 1;
}

void CGameApp::DeleteCurrentPlayer()
{
    if (!s_pCurrentPlayer)
        return;
    // Taken before the packing below, which can move another player into this slot.
    const uint32_t index = GetCurrentPlayerIndex();
    s_pCurrentPlayer->Clear();
    uint32_t to = 0;
    // Closes the gap and keeps the order: with A, B, C and B deleted, C is copied from slot 2 to
    // slot 1 and "to" ends at 2.
    for (uint32_t from = 0; from < MAX_PLAYERS; from++)
        if (!s_Players[from].IsEmpty())
        {
            if (to != from)
                s_Players[to] = s_Players[from];
            to++;
        }
    // Clears the tail, where the old copies of moved players remain (C in slot 2 above).
    for (; to < MAX_PLAYERS; to++)
        s_Players[to].Clear();
    uint32_t count = CountPlayers();
    // The player who moved into the slot becomes current. Deleting the last of three gives index 2
    // and count 2, so slot 1 is chosen; an empty table gives the empty slot 0, not null.
    s_pCurrentPlayer = &s_Players[index < count ? index : (count ? count - 1 : 0)];
    fakeapp::Calls().push_back("DeleteCurrentPlayer");
}

CPlayerInfo::CPlayerInfo()
{
    Clear();
}

void CPlayerInfo::Clear()
{
    MemSet(m_Name, 0, sizeof(m_Name));
    MemSet(m_szLastLocation, 0, sizeof(m_szLastLocation));
    m_uTrophyMask = 0;
    m_uFinished = 0;
}

void CPlayerInfo::SetName(const char16_t* name)
{
    // Copies at most NAME_LENGTH - 1 characters to leave room for the terminator; a null name
    // gives an empty one.
    int n = 0;
    for (; name && name[n] && n < NAME_LENGTH - 1; n++)
        m_Name[n] = name[n];
    m_Name[n] = 0;
}

void CPlayerInfo::SetLastLocation(const char* name)
{
    StrCopyN(m_szLastLocation, name, LOCATION_LENGTH);
}
