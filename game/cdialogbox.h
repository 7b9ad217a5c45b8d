#pragma once
// The game's message box ("messagebox.wnd"): a text and one of four button sets. It only records
// which button was pressed and stays open; its owner polls the press and closes it.

#include "engine/gui/cguiwindow.h"
#include "platform/wintypes.h"

#include <cstdint>

class CDialogBox : public CGuiWindow
{
public:
    enum
    {
        MODE_OK = 0,
        MODE_OK_CANCEL = 1,
        MODE_YES_NO = 2,
        MODE_RESTART_TROPHY = 3,
    };
    static const int BUTTON_COUNT = 7;

    CDialogBox();

    // Shows the buttons of the mode (none for another mode) and the text (empty for null). The
    // owner then activates the box.
    void Setup(const WCHAR* text, uint32_t mode);
    // The pressed button's own name since the last activation, null when none.
    const char* GetPressed() const { return m_pszPressed; }
    // Null when the window has no text control for it.
    const WCHAR* GetText() const;

    void OnCommand(const char* name) override;
    void OnActivate(bool active) override;

private:
    const char* m_pszPressed;
};
