#pragma once
// The name shown beside the cursor over an inventory item or a trophy: a text in "arial_b_15" on
// a strip of three sprites of "inventory.dat" (the ends frame 18, the right one mirrored, and the
// middle frame 19 as wide as the text), 32 pixels right of the point and one line above it, kept
// inside the 1024 x 768 screen.

#include "engine/ecore/cvec2.h"
#include "platform/wintypes.h"

#include <cstdint>

class CSprite;
class CTextRenderer;

class CTooltip
{
public:
    enum
    {
        LEFT = 0,
        MIDDLE = 1,
        RIGHT = 2,
    };

    CTooltip();
    ~CTooltip();
    CTooltip(const CTooltip&) = delete;
    CTooltip& operator=(const CTooltip&) = delete;

    // The text beside the point (render-target pixels).
    void Show(const WCHAR* text, const CVec2& point);
    // An empty text on invisible sprites.
    void Hide();
    // The sprites' animations.
    void Update(float dt);
    // The strip, then the text.
    void Render();

    const CTextRenderer* GetText() const { return m_pText; }
    const CSprite* GetSprite(uint32_t i) const { return i < 3 ? m_pSprites[i] : nullptr; }

private:
    CTextRenderer* m_pText;
    CSprite* m_pSprites[3];
};
