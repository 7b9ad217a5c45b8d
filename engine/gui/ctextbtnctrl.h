#pragma once
// A text that acts as a button: its colour follows the mouse, and it reports every left release
// over it without consuming it.

#include "engine/gui/ctextctrl.h"

#include <cstdint>

class CTextBtnCtrl : public CTextCtrl
{
public:
    static constexpr uint32_t RECORD_SIZE = 100;

    explicit CTextBtnCtrl(const char* name);

    void SetNormalColor(uint32_t color) { m_uNormalColor = color; }
    void SetHoverColor(uint32_t color) { m_uHoverColor = color; }
    void SetPressedColor(uint32_t color) { m_uPressedColor = color; }
    void SetDisabledColor(uint32_t color) { m_uDisabledColor = color; }

    bool Load_Bin(CFile* file) override;
    // Also reports a release while disabled.
    bool Update(float dt) override;

protected:
    uint32_t m_uNormalColor;
    uint32_t m_uHoverColor;
    uint32_t m_uPressedColor;
    uint32_t m_uDisabledColor;
};
