/*
 * Holds a text renderer and feeds it the rectangle and colour on each update, while text and font
 * go to it at once. Loading reads the whole record before it changes the control. A colour set
 * between updates shows after the next Update.
 */
#include "engine/gui/ctextctrl.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/ctextrenderer.h"

CTextCtrl::CTextCtrl(const char* name)
    : CCtrl(name), m_pTextRenderer(NEW CTextRenderer(nullptr)), m_pFont(nullptr), m_uColor(0xFFFFFFFFu)
{
    m_uType = TYPE_TEXT;
    SetFlag(FLAG_IGNORES_MOUSE);
}

CTextCtrl::~CTextCtrl()
{
    delete m_pTextRenderer;
}

void CTextCtrl::SetText(const WCHAR* text)
{
    static const WCHAR empty[1] = {0};
    if (m_pTextRenderer)
        m_pTextRenderer->SetText(text ? text : empty);
}

const WCHAR* CTextCtrl::GetText() const
{
    static const WCHAR empty[1] = {0};
    return m_pTextRenderer ? m_pTextRenderer->GetText() : empty;
}

void CTextCtrl::SetFont(const char* name)
{
    // The font comes from the cache and is not deleted by this control.
    m_pFont = name && name[0] ? CFontsManager::GetFont(name) : nullptr;
    if (m_pTextRenderer)
        m_pTextRenderer->SetFont(m_pFont);
}

bool CTextCtrl::LoadTextRecord(CFile* file)
{
    if (Remaining(file) < RECORD_SIZE)
        return false;
    char font[NAME_SIZE];
    uint32_t n = 0;
    // n comes from the file, so the length test below doubles it in 64 bits: 0x80000000 * 2 would
    // wrap to 0 in 32 bits and pass.
    if (!ReadName(file, font) || !ReadU32(file, n))
        return false;
    // The text and the 20 bytes after it must be there before anything is kept.
    if (uint64_t(Remaining(file)) < uint64_t(n) * 2 + (RECORD_SIZE - NAME_SIZE - 4))
        return false;
    WCHAR text[MAX_TEXT + 1];
    if (!ReadText(file, n, text, MAX_TEXT + 1))
        return false;
    uint32_t color = 0, alignment = 0, wrap = 0;
    CVec2 spacing;
    if (!ReadU32(file, color) || !ReadU32(file, alignment) || !ReadU32(file, wrap) ||
        !ReadVec2(file, spacing))
        return false;
    // Nothing before this point alters the control, so a short record leaves it as it was. A count
    // of 0 keeps the present text.
    SetFont(font);
    if (n > 0)
        SetText(text);
    m_uColor = color;
    m_pTextRenderer->SetAlignment(alignment);
    m_pTextRenderer->SetWrapMode(wrap);
    // Last, so that the line step takes the font's height.
    m_pTextRenderer->SetSpacing(spacing);
    return true;
}

bool CTextCtrl::Load_Bin(CFile* file)
{
    return CCtrl::Load_Bin(file) && LoadTextRecord(file);
}

bool CTextCtrl::Update(float)
{
    if (!m_pTextRenderer)
        return false;
    CVec2 absolute;
    GetAbsolutePosition(absolute);
    // Unlike an image, the text gets its rectangle in viewport fractions, not pixels.
    m_pTextRenderer->SetPosition(absolute);
    m_pTextRenderer->SetSize(m_Size);
    m_pTextRenderer->SetColor(m_uColor);
    m_pTextRenderer->Update();
    return false;
}

void CTextCtrl::Render()
{
    if (!BeginRender())
        return;
    if (m_pTextRenderer)
        m_pTextRenderer->Render();
}
