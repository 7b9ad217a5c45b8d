#pragma once
// The game's top-level window: the only entry of keyboard and mouse input and of activation
// changes, and the owner of the running, active and minimised flags the main loop reads.

#include "engine/ecore/cbasecustomwnd.h"

#include <cstdint>

class CGameWnd : public CBaseCustomWnd
{
public:
    static const int CLIENT_WIDTH = 1024;
    static const int CLIENT_HEIGHT = 768;
    static const DWORD STYLE_WINDOWED =
        0x94CA0000u; // popup, visible, clip siblings, caption, system menu, minimise box
    static const DWORD STYLE_FULL_SCREEN = 0x94000000u; // popup, visible, clip siblings
    static const uint32_t ICON_ID = 101;

    CGameWnd();

    // Creates the window of class "MainWnd" in the style of the mode and centres it.
    bool Create(bool windowed);
    void CenterWindow();
    void SetCaption(const char16_t* caption);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FillWndClass(WNDCLASSEXW& wc) override;

    bool IsRunning() const { return m_uRunning != 0; }
    bool IsActive() const { return m_uActive != 0; }
    bool IsMinimized() const { return m_uMinimized != 0; }

private:
    uint8_t m_uRunning;
    uint8_t m_uActive;
    uint8_t m_uMinimized;
};
