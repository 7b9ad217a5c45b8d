/*
 * Keeps the options page in step with the settings: activation fills its controls, and a command
 * goes to CSettingsControls before StoreActivated gets its name.
 */
#include "game/coptionsmenu.h"

#include "game/csettingscontrols.h"

COptionsMenu::COptionsMenu() : CMenuPage("menu_options.wnd")
{
    if (CCtrl* button = FindControl("btn_change_player"))
        button->SetFlag(FLAG_DISABLED);
}

void COptionsMenu::OnCommand(const char* name)
{
    CSettingsControls::Apply(this, name);
    StoreActivated(name);
}

void COptionsMenu::OnActivate(bool active)
{
    if (!active)
    {
        CGuiWindow::OnActivate(active);
        return;
    }
    CSettingsControls::Fill(this);
    CMenuPage::OnActivate(active);
}
