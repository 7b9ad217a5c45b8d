#pragma once
// A horizontal slider: a track and a thumb of one sheet; the value (0 to 1) follows a dragged
// thumb, or steps towards a left release on the track beside it.

#include "engine/gui/cctrl.h"

#include <cstdint>

class CSprite;

class CSliderCtrl : public virtual CCtrl
{
public:
    static constexpr uint32_t RECORD_SIZE = 136;

    explicit CSliderCtrl(const char* name);
    ~CSliderCtrl() override;

    float GetValue() const { return m_fValue; }
    // Clamped to 0 to 1.
    void SetValue(float value);
    bool IsDragging() const { return m_bDragging != 0; }
    CSprite* GetTrackSprite() const { return m_pTrackSprite; }
    CSprite* GetThumbSprite() const { return m_pThumbSprite; }
    const CVec2& GetThumbPosition() const { return m_ThumbPosition; }
    uint32_t GetShownColor() const { return m_uShownColor; }
    uint32_t GetShownThumbFrame() const { return m_uShownThumbFrame; }

    void Render() override;
    bool Load_Bin(CFile* file) override;
    // True while hovered or dragging, also while disabled.
    bool Update(float dt) override;

protected:
    void PlaceThumb();

    CSprite* m_pTrackSprite;
    CSprite* m_pThumbSprite;
    CVec2 m_TrackPosition;
    CVec2 m_TrackSize;
    CVec2 m_ThumbPosition;
    CVec2 m_ThumbSize;
    float m_fStep;
    float m_fValue;
    uint8_t m_bDragging;
    uint32_t m_uNormalColor;
    uint32_t m_uHoverColor;
    uint32_t m_uPressedColor;
    uint32_t m_uDisabledColor;
    uint32_t m_uShownColor;
    uint32_t m_uNormalThumbFrame;
    uint32_t m_uHoverThumbFrame;
    uint32_t m_uPressedThumbFrame;
    uint32_t m_uDisabledThumbFrame;
    uint32_t m_uTrackFrame;
    uint32_t m_uShownThumbFrame;
};
