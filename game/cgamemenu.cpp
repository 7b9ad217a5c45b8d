/*
 * Hands each command to the shared settings controls first and matches only what they leave
 * against the window's own buttons; activation refills those controls before the base class sees
 * it.
 */
#include "game/cgamemenu.h"

#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/strutils.h"
#include "game/cgameapp.h"
#include "game/csettingscontrols.h"
#include "game/gamesound.h"

CGameMenu::CGameMenu() : CGuiWindow("game_menu.wnd")
{
}

bool CGameMenu::Update(float dt)
{
    if (CKeyboard::IsKeyPressed(VK_ESCAPE))
    {
        SetActive(false);
        // Leaving before the base update keeps the controls from reacting in the frame that closes
        // the menu.
        return false;
    }
    return CGuiWindow::Update(dt);
}

void CGameMenu::OnCommand(const char* name)
{
    if (CSettingsControls::Apply(this, name))
        return;
    if (StrCompare(name, "btn_close") == 0)
    {
        PlayClickSound();
        SetActive(false);
    }
    else if (StrCompare(name, "btn_mainmenu") == 0)
    {
        // The return stops every sound: the click is cut short.
        PlayClickSound();
        SetActive(false);
        CGameApp::GoToMainMenu();
    }
}

void CGameMenu::OnActivate(bool active)
{
    if (active)
        CSettingsControls::Fill(this);
    CGuiWindow::OnActivate(active);
}
