#pragma once
// The window for typing a new player's name ("menu_new_user_name.wnd"), over the player page.
// Enter or its OK button adds the player and makes it current; a name that is empty or already
// taken cannot be confirmed.

#include "engine/gui/cguiwindow.h"
#include "platform/wintypes.h"

#include <cstdint>

class CNewUserName : public CGuiWindow
{
public:
    static const int MAX_NAME = 12;

    CNewUserName();

    bool Update(float dt) override;
    void OnCommand(const char* name) override;
    void OnActivate(bool active) override;

    const WCHAR* GetName() const { return m_Name; }
    // Not empty, no player has it, and there is room for another player.
    bool CanConfirm() const;

private:
    void Refresh();
    void Confirm();

    WCHAR m_Name[MAX_NAME + 1];
};
