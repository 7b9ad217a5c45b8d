#pragma once
// The in-game menu ("game_menu.wnd"): sound and music volumes, full screen and the drawn game
// cursor during a location, and the way back to the main menu. Escape or its close button
// closes it.

#include "engine/gui/cguiwindow.h"

class CGameMenu : public CGuiWindow
{
public:
    CGameMenu();

    // Escape closes the menu (false); otherwise the window's update.
    bool Update(float dt) override;
    void OnCommand(const char* name) override;
    // Every activation shows the settings as they are now.
    void OnActivate(bool active) override;
};
