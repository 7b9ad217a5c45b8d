#pragma once
// The title page: play, options, players, trophies, credits and exit.

#include "game/cmenupage.h"

class CTitleMenu : public CMenuPage
{
public:
    CTitleMenu() : CMenuPage("menu_title.wnd") {}
};
