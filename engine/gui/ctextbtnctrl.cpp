/*
 * Picks the text's colour from the disabled flag, the hover mark and the mouse button, then lets
 * the text control pass it to its renderer. The loaded text colour is kept as the normal one,
 * because m_uColor is rewritten on each update.
 */
#include "engine/gui/ctextbtnctrl.h"

#include "engine/ecore/cmouse.h"

CTextBtnCtrl::CTextBtnCtrl(const char* name)
    : CCtrl(name), CTextCtrl(name), m_uNormalColor(0xFFFFFFFFu), m_uHoverColor(0xFFFFFFFFu),
      m_uPressedColor(0xFFFFFFFFu), m_uDisabledColor(0xFFFFFFFFu)
{
    m_uType = TYPE_TEXT_BUTTON;
    ClearFlag(FLAG_IGNORES_MOUSE);
}

bool CTextBtnCtrl::Load_Bin(CFile* file)
{
    // 88 bytes of text record without the text, plus three colours of 4 bytes, make 100.
    if (!CCtrl::Load_Bin(file) || Remaining(file) < RECORD_SIZE || !LoadTextRecord(file))
        return false;
    if (!ReadU32(file, m_uHoverColor) || !ReadU32(file, m_uPressedColor) || !ReadU32(file, m_uDisabledColor))
        return false;
    m_uNormalColor = m_uColor;
    return true;
}

bool CTextBtnCtrl::Update(float dt)
{
    m_uColor = m_uNormalColor;
    if (IsFlagSet(FLAG_DISABLED))
        m_uColor = m_uDisabledColor;
    else if (m_bHovered)
        m_uColor = CMouse::IsButtonDown(0) ? m_uPressedColor : m_uHoverColor;
    CTextCtrl::Update(dt);
    return m_bHovered && CMouse::HasEvent(EVENT_LEFT_RELEASE);
}
