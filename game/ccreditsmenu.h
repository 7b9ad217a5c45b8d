/*
 * Ties menu_credits.wnd to a page that fills its texts on activation.
 */
#pragma once
// The credits page.

#include "game/cmenupage.h"

class CCreditsMenu : public CMenuPage
{
public:
    CCreditsMenu() : CMenuPage("menu_credits.wnd") {}

    void OnActivate(bool active) override;
};
