#pragma once
// A control that follows the cursor while it is dragged, keeping its grab offset.

#include "engine/gui/cctrl.h"

class CDragCtrl : public virtual CCtrl
{
public:
    explicit CDragCtrl(const char* name);

    bool IsDragging() const { return m_bDragging != 0; }
    // The grab offset is added to the cursor (fractions) to place the control.
    void BeginDrag(const CVec2& grabOffset);
    void EndDrag() { m_bDragging = 0; }
    const CVec2& GetGrabOffset() const { return m_GrabOffset; }

    // Draws nothing of its own.
    void Render() override;
    // Moves the control while dragging; never reports activation.
    bool Update(float dt) override;

protected:
    uint8_t m_bDragging;
    CVec2 m_GrabOffset;
};
