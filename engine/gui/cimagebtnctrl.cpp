/*
 * Each update picks one of four frame and colour pairs, hands it to the image control's update and
 * then checks for a click. m_uFrame and m_uColor hold only the look shown now, so the normal look
 * is kept apart and restored first. m_bHovered is read here, not set.
 */
#include "engine/gui/cimagebtnctrl.h"

#include "engine/ecore/cmouse.h"

CImageBtnCtrl::CImageBtnCtrl(const char* name)
    : CCtrl(name), CImageCtrl(name), m_uNormalFrame(0), m_uHoverFrame(0), m_uPressedFrame(0),
      m_uDisabledFrame(0), m_uNormalColor(0xFFFFFFFFu), m_uHoverColor(0xFFFFFFFFu),
      m_uPressedColor(0xFFFFFFFFu), m_uDisabledColor(0xFFFFFFFFu), m_bPressed(0)
{
    m_uType = TYPE_IMAGE_BUTTON;
    ClearFlag(FLAG_IGNORES_MOUSE);
}

void CImageBtnCtrl::SetFrame(uint32_t frame)
{
    m_uFrame = frame;
    m_uNormalFrame = frame;
}

void CImageBtnCtrl::SetColor(uint32_t color)
{
    m_uColor = color;
    m_uNormalColor = color;
}

// The state is worked out from the shown frame, so equal frames give the earlier answer: with
// normal and hover both 0, an enabled hovered button reports STATE_NORMAL.
uint32_t CImageBtnCtrl::GetState() const
{
    if (IsFlagSet(FLAG_DISABLED))
        return STATE_DISABLED;
    if (m_uFrame == m_uNormalFrame)
        return STATE_NORMAL;
    if (m_uFrame == m_uHoverFrame)
        return STATE_HOVER;
    if (m_uFrame == m_uPressedFrame)
        return STATE_PRESSED;
    return STATE_DISABLED;
}

bool CImageBtnCtrl::LoadButtonRecord(CFile* file)
{
    // The 100 bytes are the 76 of the image record plus six 4-byte fields.
    if (Remaining(file) < RECORD_SIZE || !LoadImageRecord(file))
        return false;
    if (!ReadU32(file, m_uHoverFrame) || !ReadU32(file, m_uHoverColor) || !ReadU32(file, m_uPressedFrame) ||
        !ReadU32(file, m_uPressedColor) || !ReadU32(file, m_uDisabledFrame) ||
        !ReadU32(file, m_uDisabledColor))
        return false;
    m_uNormalFrame = m_uFrame;
    m_uNormalColor = m_uColor;
    return true;
}

bool CImageBtnCtrl::Load_Bin(CFile* file)
{
    return CCtrl::Load_Bin(file) && LoadButtonRecord(file);
}

bool CImageBtnCtrl::Update(float dt)
{
    m_uFrame = m_uNormalFrame;
    m_uColor = m_uNormalColor;
    if (IsFlagSet(FLAG_DISABLED))
    {
        m_uFrame = m_uDisabledFrame;
        m_uColor = m_uDisabledColor;
        CImageCtrl::Update(dt);
        return false;
    }
    if (m_bHovered)
    {
        // Only a press made while hovered arms the button; leaving clears m_bPressed, so a release
        // elsewhere does nothing.
        if (CMouse::HasEvent(EVENT_LEFT_PRESS))
        {
            m_bPressed = 1;
            CMouse::ConsumeEvent(EVENT_LEFT_PRESS);
        }
        m_uFrame = m_bPressed ? m_uPressedFrame : m_uHoverFrame;
        m_uColor = m_bPressed ? m_uPressedColor : m_uHoverColor;
    }
    else
        m_bPressed = 0;
    CImageCtrl::Update(dt);
    if (m_bPressed && CMouse::HasEvent(EVENT_LEFT_RELEASE))
    {
        CMouse::ConsumeEvent(EVENT_LEFT_RELEASE);
        m_bPressed = 0;
        return true;
    }
    return false;
}
