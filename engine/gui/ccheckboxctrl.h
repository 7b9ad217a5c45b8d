#pragma once
// A check box: a picture and a text side by side in the control's rectangle; a left release over
// it flips it (the release is left to later readers).

#include "engine/gui/cctrl.h"
#include "platform/wintypes.h"

#include <cstdint>

class CSprite;
class CTextRenderer;

class CCheckBoxCtrl : public virtual CCtrl
{
public:
    // Record bytes after the header without the font name's m and the text's 2n.
    static constexpr uint32_t RECORD_SIZE = 153;
    static constexpr uint32_t MAX_FONT_NAME = 63;
    static constexpr uint32_t MAX_TEXT = 2048;

    explicit CCheckBoxCtrl(const char* name);
    ~CCheckBoxCtrl() override;

    bool IsChecked() const { return m_bChecked != 0; }
    // The look follows at the next update.
    void SetChecked(bool checked) { m_bChecked = checked ? 1 : 0; }
    CSprite* GetSprite() const { return m_pSprite; }
    CTextRenderer* GetTextRenderer() const { return m_pTextRenderer; }
    uint32_t GetShownFrame() const { return m_uShownFrame; }
    uint32_t GetShownSpriteColor() const { return m_uShownSpriteColor; }
    uint32_t GetShownTextColor() const { return m_uShownTextColor; }

    void Render() override;
    bool Load_Bin(CFile* file) override;
    // True when hovered and a left release is queued, also while disabled.
    bool Update(float dt) override;

protected:
    void ApplyState();
    void Place();

    CVec2 m_ImagePosition;
    CVec2 m_ImageSize;
    CVec2 m_TextPosition;
    CVec2 m_TextSize;
    CSprite* m_pSprite;
    CTextRenderer* m_pTextRenderer;
    uint8_t m_bChecked;
    uint32_t m_uShownFrame;
    uint32_t m_uShownSpriteColor;
    uint32_t m_uShownTextColor;
    uint32_t m_uUncheckedFrame;
    uint32_t m_uCheckedFrame;
    uint32_t m_uDisabledFrame;
    uint32_t m_uUncheckedColor;
    uint32_t m_uHoverColor;
    uint32_t m_uCheckedColor;
    uint32_t m_uDisabledColor;
};
