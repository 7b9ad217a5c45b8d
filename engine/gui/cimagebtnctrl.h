#pragma once
// A button of pictures: normal, hover, pressed and disabled frames and colours. It consumes the
// left press and release it acts on.

#include "engine/gui/cimagectrl.h"

#include <cstdint>

class CImageBtnCtrl : public CImageCtrl
{
public:
    static constexpr uint32_t RECORD_SIZE = 100;

    enum
    {
        STATE_NORMAL = 0,
        STATE_HOVER = 1,
        STATE_PRESSED = 2,
        STATE_DISABLED = 3,
    };

    explicit CImageBtnCtrl(const char* name);

    // Also the normal look.
    void SetFrame(uint32_t frame) override;
    void SetColor(uint32_t color) override;
    void SetHoverColor(uint32_t color) { m_uHoverColor = color; }
    void SetPressedColor(uint32_t color) { m_uPressedColor = color; }
    void SetDisabledColor(uint32_t color) { m_uDisabledColor = color; }
    void SetHoverFrame(uint32_t frame) { m_uHoverFrame = frame; }
    void SetPressedFrame(uint32_t frame) { m_uPressedFrame = frame; }
    void SetDisabledFrame(uint32_t frame) { m_uDisabledFrame = frame; }
    uint32_t GetPressedFrame() const { return m_uPressedFrame; }
    // Disabled, else the look by the frame shown: normal, hover, pressed, else disabled.
    uint32_t GetState() const;
    bool IsPressed() const { return m_bPressed != 0; }

    bool Load_Bin(CFile* file) override;
    bool Update(float dt) override;

protected:
    bool LoadButtonRecord(CFile* file);

    uint32_t m_uNormalFrame;
    uint32_t m_uHoverFrame;
    uint32_t m_uPressedFrame;
    uint32_t m_uDisabledFrame;
    uint32_t m_uNormalColor;
    uint32_t m_uHoverColor;
    uint32_t m_uPressedColor;
    uint32_t m_uDisabledColor;
    uint8_t m_bPressed;
};
