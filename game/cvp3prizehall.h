#pragma once
// The trophy hall: a room with the 17 trophy pictures of the current player's trophies, the name
// of the trophy under the cursor beside it, and a close button. A game state of its own; Escape
// or the button leaves it for the state before.

#include "game/trophytable.h"

#include <cstdint>

class CGuiWindow;
class COverlaySprite;
class CSprite;
class CTooltip;

class CVP3PrizeHall
{
public:
    CVP3PrizeHall();
    ~CVP3PrizeHall();
    CVP3PrizeHall(const CVP3PrizeHall&) = delete;
    CVP3PrizeHall& operator=(const CVP3PrizeHall&) = delete;

    // The window, the room and the trophies (all hidden), the tooltip.
    void Init();
    void Release();

    // Trophy i shows when bit 16 - i is set.
    void SetMask(uint32_t mask);
    uint32_t GetMask() const;
    // The first trophy of exactly that name shows; nothing for null or an unknown name.
    void ShowItem(const char* name);

    void Update(float dt);
    void Render();

    COverlaySprite* GetTrophy(int i) const { return i >= 0 && i < TROPHY_COUNT ? m_pTrophies[i] : nullptr; }
    // The trophy under the cursor at the last update, -1 for none.
    int GetHovered() const { return m_iHovered; }
    const CTooltip* GetTooltip() const { return m_pTooltip; }
    CGuiWindow* GetWindow() const { return m_pWindow; }

private:
    void UpdateHover();

    CSprite* m_pBackground;
    COverlaySprite* m_pTrophies[TROPHY_COUNT];
    CTooltip* m_pTooltip;
    CGuiWindow* m_pWindow;
    int m_iHovered;
};
