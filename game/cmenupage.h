#pragma once
// One page of the main menu: a window over a storm background whose lightning flashes at random
// with thunder, a welcome line for the current player, and the name of the control that the
// player activated in the last update.

#include "engine/gui/cguiwindow.h"
#include "platform/wintypes.h"

#include <cstdint>

class CImageCtrl;
class CPlayerInfo;

// The current player; null when there is none or its record is empty.
const CPlayerInfo* GetMenuPlayer();

// Copies text into out (capacity units, always terminated) with every "$(PLAYER_NAME)" replaced
// by the current player's name (by nothing without a current player).
void ExpandPlayerName(WCHAR* out, uint32_t capacity, const WCHAR* text);

class CMenuPage : public CGuiWindow
{
public:
    static const uint32_t EXPANDED_SIZE = 1024;

    explicit CMenuPage(const char* fileName);

    // The lightning, then the window's update; true when a control was activated.
    bool Update(float dt) override;
    void OnCommand(const char* name) override;
    void OnActivate(bool active) override;

    // The control activated in the last update; null when none.
    const char* GetLastActivated() const { return m_szLastActivated[0] ? m_szLastActivated : nullptr; }

    // A grey colour whose four bytes all follow the flash curve at t seconds after the timer ran
    // out (t negative); a double flash has a short first flash before the main one.
    static uint32_t LightningColor(float t, bool doubleFlash);
    void StartLightning();
    float GetLightningTimer() const { return m_fLightningTimer; }
    bool IsDoubleFlash() const { return m_bDoubleFlash != 0; }
    CImageCtrl* GetLightning() const { return m_pLightning; }

protected:
    void StoreActivated(const char* name);
    void UpdateLightning(float dt);

    // A copy: the window hands the name over in a buffer of its own.
    char m_szLastActivated[NAME_SIZE];
    CImageCtrl* m_pBackgroundLit;
    CImageCtrl* m_pLightning;
    float m_fLightningTimer;
    uint8_t m_bDoubleFlash;
};
