/*
 * Shows the player table that CGameApp holds and turns clicks and keys into changes of it.
 * Activation fills the player lines and sets the button states; a change made while the page
 * stands goes through Refresh, which simply activates it again. While the new-name window is open
 * it alone is updated, and the page reports nothing. Deletion is only asked for here, through the
 * shared message box; this page does not wait for the answer.
 */
#include "game/cchangeusermenu.h"

#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/ecore/strutils.h"
#include "engine/gui/ctextctrl.h"
#include "game/cdialogbox.h"
#include "game/cgameapp.h"
#include "game/cnewusername.h"
#include "game/cvp3localizer.h"
#include "game/gamesound.h"

#include <cstdio>

namespace
{
// Return and a click on the current player's line are stored under this name too, so the page's
// owner sees one name for these ways of closing.
const char* const kClose = "btn_close";

// "N. " and the name in italics; the current player's in the highlight colour.
void FormatPlayerLine(WCHAR* out, uint32_t capacity, int number, const WCHAR* name, bool current)
{
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), current ? "%i. ^999^I" : "%i. ^I", number);
    // The bound n + 1 < capacity keeps one place for the terminating 0: with 64 places at most 63
    // characters are written and a longer name is cut. The capacity must be at least 1.
    uint32_t n = 0;
    for (const char* p = prefix; *p && n + 1 < capacity; p++)
        out[n++] = WCHAR(*p);
    for (const WCHAR* p = name; p && *p && n + 1 < capacity; p++)
        out[n++] = *p;
    out[n] = 0;
}

// A name shorter than the prefix differs at its terminating 0, so the loop stops there and does
// not read past its end.
bool StartsWith(const char* name, const char* prefix)
{
    const int n = StrLen(prefix);
    for (int i = 0; i < n; i++)
        if (name[i] != prefix[i])
            return false;
    return true;
}
} // namespace

// The page owns the new-name window for its whole life; opening and closing it only switches its
// active flag.
CChangeUserMenu::CChangeUserMenu() : CMenuPage("menu_change_player.wnd"), m_pNewUserName(NEW CNewUserName)
{
    // Set once: the refills in OnActivate touch only the delete and new buttons.
    if (CCtrl* button = FindControl("btn_change_player"))
        button->SetFlag(FLAG_DISABLED);
}

CChangeUserMenu::~CChangeUserMenu()
{
    delete m_pNewUserName;
}

// Serves both the real activation and Refresh, so it must bear being called repeatedly with true.
void CChangeUserMenu::OnActivate(bool active)
{
    if (active)
    {
        if (CTextCtrl* title = FindControlAs<CTextCtrl>("$(PLAYERS)"))
            title->SetText(CVP3Localizer::Get("menu_players"));
        const CPlayerInfo* players = CGameApp::GetPlayers();
        const CPlayerInfo* current = CGameApp::GetCurrentPlayer();
        for (uint32_t i = 0; i < CGameApp::GetMaxPlayers(); i++)
        {
            char name[NAME_SIZE];
            // Control names count from 1 and slots from 0: slot 0 is "player1".
            std::snprintf(name, sizeof(name), "player%u", i + 1);
            CTextCtrl* line = FindControlAs<CTextCtrl>(name);
            // A window file with fewer lines than the table has slots simply shows fewer players.
            if (!line)
                continue;
            WCHAR text[64];
            // The current player is recognised by the address of its record, so two equal names
            // could not both be highlighted.
            FormatPlayerLine(text, 64, int(i + 1), players[i].GetName(), &players[i] == current);
            line->SetText(text);
            if (players[i].IsEmpty())
                line->SetFlag(FLAG_DISABLED);
            else
                line->ClearFlag(FLAG_DISABLED);
        }
        const uint32_t count = CGameApp::CountPlayers();
        if (CCtrl* button = FindControl("btn_delete_user"))
        {
            // The last player cannot be deleted; DeleteCurrentPlayer refuses it as well.
            if (count < 2)
                button->SetFlag(FLAG_DISABLED);
            else
                button->ClearFlag(FLAG_DISABLED);
        }
        if (CCtrl* button = FindControl("btn_new_user"))
        {
            if (count >= CGameApp::GetMaxPlayers())
                button->SetFlag(FLAG_DISABLED);
            else
                button->ClearFlag(FLAG_DISABLED);
        }
    }
    // The base class is told last, when texts and flags are already set, and also on deactivation.
    CMenuPage::OnActivate(active);
}

// SetCurrentPlayer also exchanges the trophies between the records and the hall; the refill then
// moves the highlight to the new line.
void CChangeUserMenu::SelectPlayer(uint32_t index)
{
    CGameApp::SetCurrentPlayer(index);
    Refresh();
}

void CChangeUserMenu::OnCommand(const char* name)
{
    PlayClickSound();
    const uint32_t count = CGameApp::CountPlayers();
    // Disabled text buttons still report clicks: the conditions that disable them are checked
    // here, so the table never holds more than six players or fewer than one.
    if (StartsWith(name, "btn_new_user"))
    {
        if (count < CGameApp::GetMaxPlayers())
            m_pNewUserName->SetActive(true);
        // Handled here, so the name is not stored and the page's owner does not see the click.
        return;
    }
    if (StartsWith(name, "btn_delete_user"))
    {
        CDialogBox* box = CGameApp::GetMessageBox();
        // The count is tested again because the click may come from a disabled button.
        if (count < 2 || !box || !GetMenuPlayer())
            return;
        WCHAR text[EXPANDED_SIZE];
        ExpandPlayerName(text, EXPANDED_SIZE, CVP3Localizer::Get("mb_text_delete_user"));
        box->Setup(text, CDialogBox::MODE_YES_NO);
        box->SetActive(true);
        return;
    }
    if (StartsWith(name, "player"))
    {
        // The slot comes from the control's name: anything but "player1" to "player6" of a
        // player that exists has no effect.
        const int slot = int(name[6]) - '1';
        const CPlayerInfo* current = CGameApp::GetCurrentPlayer();
        // The seventh character is the digit: "player3" gives slot 2, while a bare "player" gives
        // a negative one. Names that fit no existing player are stored like any other command, the
        // current player's line closes the page, and another player's line selects that player.
        if (slot < 0 || uint32_t(slot) >= CGameApp::GetMaxPlayers() || CGameApp::GetPlayers()[slot].IsEmpty())
            StoreActivated(name);
        else if (current && uint32_t(slot) == CGameApp::GetCurrentPlayerIndex())
            StoreActivated(kClose);
        else
            SelectPlayer(uint32_t(slot));
        return;
    }
    StoreActivated(name);
}

bool CChangeUserMenu::Update(float dt)
{
    if (m_pNewUserName->IsActive())
    {
        m_pNewUserName->Update(dt);
        if (m_pNewUserName->IsActive())
        {
            // A name stored before the window opened must not be reported while it covers the
            // page.
            m_szLastActivated[0] = 0;
            return false;
        }
        // The click or key that closed the window is not the page's: the page only catches up.
        CMouse::ConsumeEvent(CCtrl::EVENT_LEFT_RELEASE);
        // The window may have changed the table, so the lines and buttons are filled again before
        // the page goes on.
        Refresh();
        return CMenuPage::Update(dt);
    }
    if (CKeyboard::IsKeyPressed(VK_RETURN))
    {
        // The base update runs first, so the close name stored after it is the one that remains.
        CMenuPage::Update(dt);
        PlayClickSound();
        StoreActivated(kClose);
        return true;
    }
    // Bounded by the players that exist, also when there are none.
    const uint32_t count = CGameApp::CountPlayers();
    // The index must be above 0 before 1 is taken off, as it is unsigned and would wrap. A current
    // player is asked for separately, because the index reads 0 without one.
    if (CKeyboard::IsKeyPressed(VK_UP) && CGameApp::GetCurrentPlayer() && count > 0 &&
        CGameApp::GetCurrentPlayerIndex() > 0)
        SelectPlayer(CGameApp::GetCurrentPlayerIndex() - 1);
    // Works because players fill the slots from the front without gaps: with 3 players, index 2
    // gives 3 < 3 and the selection stays.
    if (CKeyboard::IsKeyPressed(VK_DOWN) && CGameApp::GetCurrentPlayer() &&
        CGameApp::GetCurrentPlayerIndex() + 1 < count)
        SelectPlayer(CGameApp::GetCurrentPlayerIndex() + 1);
    return CMenuPage::Update(dt);
}

void CChangeUserMenu::Render()
{
    CMenuPage::Render();
    // Drawn after the page, so it lies on top.
    if (m_pNewUserName->IsActive())
        m_pNewUserName->Render();
}
