/*
 * Passes control between the menu pages and the message box. An active box takes the whole update;
 * otherwise one active page is updated, and the name of the control it reports decides what
 * happens next. A question put by Ask is answered in a later update through ProcessMessageBox,
 * which goes by the shown text and the pressed button. Starting the game can delete the pages, so
 * it comes last on its path.
 */
#include "game/cmainmenu.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/sound/csoundinstance.h"
#include "game/cchangeusermenu.h"
#include "game/ccreditsmenu.h"
#include "game/cdialogbox.h"
#include "game/cgameapp.h"
#include "game/cmenupage.h"
#include "game/coptionsmenu.h"
#include "game/cscriptsystem.h"
#include "game/ctitlemenu.h"
#include "game/cvp3localizer.h"
#include "game/gamesound.h"

namespace
{
// A null name, meaning that no control was activated, matches nothing.
bool Is(const char* name, const char* expected)
{
    return name && StrCompare(name, expected) == 0;
}

void Ask(const WCHAR* text, uint32_t mode)
{
    if (CDialogBox* box = CGameApp::GetMessageBox())
    {
        box->Setup(text, mode);
        box->SetActive(true);
    }
}

// A template because a reference to a CMenuPage pointer cannot bind to members of the derived page
// types. The reference lets it null the member itself, so a second Unload finds nothing to delete.
template <class T> void DeletePage(T*& page)
{
    if (!page)
        return;
    // Done while the object is whole: from a base destructor a virtual call would no longer reach
    // the page's own override.
    page->SetActive(false);
    delete page;
    page = nullptr;
}
} // namespace

CMainMenu::CMainMenu() : m_pTitle(nullptr), m_pOptions(nullptr), m_pChangeUser(nullptr), m_pCredits(nullptr)
{
}

CMainMenu::~CMainMenu()
{
    Unload();
}

void CMainMenu::Load()
{
    Unload();
    m_pTitle = NEW CTitleMenu;
    m_pOptions = NEW COptionsMenu;
    m_pChangeUser = NEW CChangeUserMenu;
    m_pCredits = NEW CCreditsMenu;
}

void CMainMenu::Unload()
{
    DeletePage(m_pCredits);
    DeletePage(m_pOptions);
    DeletePage(m_pTitle);
    DeletePage(m_pChangeUser);
}

void CMainMenu::ShowTitle()
{
    if (m_pTitle)
        m_pTitle->SetActive(true);
    if (CSoundInstance* music = PlayGameSound("10.ogg", 0.5f, true))
        music->SetMusic();
}

// Both pages must exist. Closing the old one first avoids a moment with two active.
void CMainMenu::Open(CMenuPage* from, CMenuPage* to)
{
    from->SetActive(false);
    to->SetActive(true);
}

void CMainMenu::StartGame()
{
    const CPlayerInfo* player = GetMenuPlayer();
    if (player)
        CScriptSystem::CallString("StartGame", player->GetLastLocation());
}

void CMainMenu::Update(float dt)
{
    CDialogBox* box = CGameApp::GetMessageBox();
    if (box && box->IsActive())
    {
        // A null press is ignored, so an unanswered box just holds the pages below still.
        ProcessMessageBox(box->GetPressed());
        return;
    }
    if (m_pTitle && m_pTitle->IsActive())
        UpdateTitle(dt);
    else if (m_pOptions && m_pOptions->IsActive())
        UpdateSubPage(m_pOptions, dt, "btn_close", true);
    else if (m_pCredits && m_pCredits->IsActive())
        UpdateSubPage(m_pCredits, dt, "btn_ok", true);
    // The player page clicks for its own controls.
    else if (m_pChangeUser && m_pChangeUser->IsActive())
        UpdateSubPage(m_pChangeUser, dt, "btn_close", false);
}

void CMainMenu::Render()
{
    CMenuPage* pages[] = {m_pTitle, m_pOptions, m_pCredits, m_pChangeUser};
    for (CMenuPage* page : pages)
        if (page && page->IsActive())
            page->Render();
}

void CMainMenu::UpdateTitle(float dt)
{
    if (!m_pTitle->Update(dt))
        return;
    // Points into the title page's own buffer, which deactivation empties, so it is not read again
    // once Open has run.
    const char* name = m_pTitle->GetLastActivated();
    if (Is(name, "btn_play"))
    {
        const CPlayerInfo* player = GetMenuPlayer();
        if (!player)
            return;
        if (!player->IsFinished())
        {
            // The location switch inside the call deletes the pages: nothing of them after it.
            StartGame();
            return;
        }
        // A finished player chooses first: ProcessMessageBox takes the answer as mb_btn_restart or
        // mb_btn_trophy.
        Ask(CVP3Localizer::Get("mb_text_restart_game"), CDialogBox::MODE_RESTART_TROPHY);
    }
    else if (Is(name, "btn_options"))
        Open(m_pTitle, m_pOptions);
    else if (Is(name, "btn_change_player"))
        Open(m_pTitle, m_pChangeUser);
    else if (Is(name, "btn_credits"))
        Open(m_pTitle, m_pCredits);
    else if (Is(name, "btn_trophies"))
        CGameApp::EnterTrophyHall();
    else if (Is(name, "btn_exit"))
        CGameApp::OpenExitQuestion();
    else
        return;
    PlayClickSound();
}

void CMainMenu::UpdateSubPage(CMenuPage* page, float dt, const char* closeName, bool click)
{
    if (!page->Update(dt) || !Is(page->GetLastActivated(), closeName))
        return;
    m_pTitle->SetActive(true);
    page->SetActive(false);
    if (click)
        PlayClickSound();
}

void CMainMenu::ProcessMessageBox(const char* pressed)
{
    CDialogBox* box = CGameApp::GetMessageBox();
    if (!box || !pressed)
        return;
    const WCHAR* shown = box->GetText();
    if (WStrCompare(shown, CVP3Localizer::Get("mb_text_exit")) == 0)
    {
        CGameApp::ProcessExitQuestion(pressed);
        return;
    }
    // The question is shown with the player's name filled in, so the text is expanded again to
    // recognise it. This has to be settled before the deletion below, which can change the current
    // player and with it the name.
    WCHAR deleteText[CMenuPage::EXPANDED_SIZE];
    ExpandPlayerName(deleteText, CMenuPage::EXPANDED_SIZE, CVP3Localizer::Get("mb_text_delete_user"));
    const bool deleteQuestion = WStrCompare(shown, deleteText) == 0;

    if (Is(pressed, "mb_btn_yes"))
    {
        if (deleteQuestion)
        {
            // The last player is never deleted.
            if (CGameApp::CountPlayers() > 1)
                CGameApp::DeleteCurrentPlayer();
            if (m_pChangeUser && m_pChangeUser->IsActive())
            {
                // Off and on again makes the page run its activation anew, now for the changed
                // players.
                m_pChangeUser->SetActive(false);
                m_pChangeUser->SetActive(true);
            }
            box->SetActive(false);
        }
    }
    else if (Is(pressed, "mb_btn_no"))
    {
        if (deleteQuestion)
            box->SetActive(false);
    }
    else if (Is(pressed, "mb_btn_restart"))
    {
        box->SetActive(false);
        // Nothing may touch the pages after this call.
        StartGame();
    }
    else if (Is(pressed, "mb_btn_trophy"))
    {
        box->SetActive(false);
        CGameApp::EnterTrophyHall();
    }
}
