/*
 * Shows a text with one set of buttons and remembers which button was pressed. Setup chooses text
 * and buttons, activation clears the last press, and OnCommand records the next one for the owner
 * to poll.
 */
#include "game/cdialogbox.h"

#include "engine/gui/ctextctrl.h"
#include "game/gamesound.h"

namespace
{
const char* const kTextControl = "$(MB_TEXT)";

// The buttons in mode order: mode m shows the names of its row.
const char* const kButtons[CDialogBox::BUTTON_COUNT] = {
    "mb_btn_ok2", "mb_btn_ok", "mb_btn_cancel", "mb_btn_yes", "mb_btn_no", "mb_btn_restart", "mb_btn_trophy"};
struct ModeButtons
{
    int first;
    int count;
};
// First button and count: mode 2 is {3, 2}, the names at 3 and 4, yes and no. The rows follow the
// order of the MODE_ values.
const ModeButtons kModes[] = {{0, 1}, {1, 2}, {3, 2}, {5, 2}};
} // namespace

CDialogBox::CDialogBox() : CGuiWindow("messagebox.wnd"), m_pszPressed(nullptr)
{
}

void CDialogBox::Setup(const WCHAR* text, uint32_t mode)
{
    // All are hidden first, so none stays from the previous question.
    for (const char* name : kButtons)
        if (CCtrl* button = FindControl(name))
            button->SetFlag(FLAG_HIDDEN);
    if (mode < sizeof(kModes) / sizeof(kModes[0]))
        for (int i = 0; i < kModes[mode].count; i++)
            if (CCtrl* button = FindControl(kButtons[kModes[mode].first + i]))
                button->ClearFlag(FLAG_HIDDEN);
    if (CTextCtrl* label = FindControlAs<CTextCtrl>(kTextControl))
        label->SetText(text);
}

const WCHAR* CDialogBox::GetText() const
{
    const CTextCtrl* label = FindControlAs<CTextCtrl>(kTextControl);
    return label ? label->GetText() : nullptr;
}

void CDialogBox::OnCommand(const char* name)
{
    // The window hands over a copy of the name: keep the control's own.
    const CCtrl* control = FindControl(name);
    m_pszPressed = control ? control->GetName() : nullptr;
    PlayClickSound();
}

void CDialogBox::OnActivate(bool active)
{
    // Cleared on closing too, so an old answer cannot meet the next question.
    m_pszPressed = nullptr;
    CGuiWindow::OnActivate(active);
}
