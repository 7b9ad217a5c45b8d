/*
 * On activation, looks up each text control in a table and fills it with the localized string of
 * its key; a control the window lacks is skipped.
 */
#include "game/ccreditsmenu.h"

#include "engine/gui/ctextctrl.h"
#include "game/cvp3localizer.h"

namespace
{
struct Line
{
    const char* control;
    const char* key;
};
const Line kLines[] = {
    {"$(TITLE)", "mb_credits_title"},
    {"$(CREDITS_1)", "mb_credits_1"},
    {"$(CREDITS_2)", "mb_credits_2"},
};
} // namespace

void CCreditsMenu::OnActivate(bool active)
{
    if (active)
        for (const Line& line : kLines)
            if (CTextCtrl* text = FindControlAs<CTextCtrl>(line.control))
                text->SetText(CVP3Localizer::Get(line.key));
    CGuiWindow::OnActivate(active);
}
