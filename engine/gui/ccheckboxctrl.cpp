/*
 * Loads a check box record, flips the state on a release over the control and turns the state into
 * a picture and a text. ApplyState and Update choose the frame and colours into the m_uShown
 * fields, and Place carries these and the layout over to the sprite and the text renderer. Render
 * draws what the last Place left, so a change of state, position or size shows only after the next
 * Update.
 */
#include "engine/gui/ccheckboxctrl.h"

#include "engine/ecore/cfile.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"

CCheckBoxCtrl::CCheckBoxCtrl(const char* name)
    : CCtrl(name), m_ImagePosition(0.0f, 0.0f), m_ImageSize(0.25f, 1.0f), m_TextPosition(0.25f, 0.0f),
      m_TextSize(0.75f, 1.0f), m_pSprite(nullptr), m_pTextRenderer(NEW CTextRenderer(nullptr)), m_bChecked(0),
      m_uShownFrame(0), m_uShownSpriteColor(0xFFFFFFFFu), m_uShownTextColor(0xFFFFFFFFu),
      m_uUncheckedFrame(0), m_uCheckedFrame(0), m_uDisabledFrame(0), m_uUncheckedColor(0xFFFFFFFFu),
      m_uHoverColor(0xFFFFFFFFu), m_uCheckedColor(0xFFFFFFFFu), m_uDisabledColor(0xFFFFFFFFu)
{
    m_uType = TYPE_CHECK_BOX;
}

CCheckBoxCtrl::~CCheckBoxCtrl()
{
    delete m_pSprite;
    delete m_pTextRenderer;
}

void CCheckBoxCtrl::ApplyState()
{
    // Only checked and unchecked are told apart here; Update lays the hover and disabled looks
    // over this result.
    m_uShownFrame = m_bChecked ? m_uCheckedFrame : m_uUncheckedFrame;
    m_uShownSpriteColor = m_uShownTextColor = m_bChecked ? m_uCheckedColor : m_uUncheckedColor;
}

bool CCheckBoxCtrl::Load_Bin(CFile* file)
{
    // RECORD_SIZE is the smallest possible record: 64 bytes of sheet name, 28 of frames and
    // colours, 1 of state, 32 of layout, 4 of flags and padding, 8 for the two lengths and 16 at
    // the end make 153.
    if (!CCtrl::Load_Bin(file) || Remaining(file) < RECORD_SIZE)
        return false;
    char sheet[NAME_SIZE];
    uint8_t spriteFlags = 0;
    if (!ReadName(file, sheet) || !ReadU32(file, m_uUncheckedFrame) || !ReadU32(file, m_uCheckedFrame) ||
        !ReadU32(file, m_uDisabledFrame) || !ReadU32(file, m_uUncheckedColor) ||
        !ReadU32(file, m_uHoverColor) || !ReadU32(file, m_uCheckedColor) ||
        !ReadU32(file, m_uDisabledColor) || !ReadU8(file, m_bChecked) || !ReadVec2(file, m_ImagePosition) ||
        !ReadVec2(file, m_ImageSize) || !ReadVec2(file, m_TextPosition) || !ReadVec2(file, m_TextSize) ||
        !ReadU8(file, spriteFlags) || !Skip(file, 3))
        return false;

    // Both lengths are checked against what is left; longer fields than the control keeps are
    // cut and the rest skipped, so the fields after them come from their own offsets.
    uint32_t m = 0;
    // The 20 bytes are what must still follow the font name: the text length (4), alignment and
    // wrap (8) and spacing (8). The sum is made in 64 bits, because a length near the 32-bit limit
    // would wrap to a small number and pass.
    if (!ReadU32(file, m) || uint64_t(Remaining(file)) < uint64_t(m) + 20)
        return false;
    char font[MAX_FONT_NAME + 1];
    // A name of 70 bytes keeps 63 and skips 7, which leaves room for the terminator.
    const uint32_t keptM = m < MAX_FONT_NAME ? m : MAX_FONT_NAME;
    if ((keptM && !file->Read(font, keptM)) || !Skip(file, m - keptM))
        return false;
    font[keptM] = 0;
    uint32_t n = 0;
    if (!ReadU32(file, n) || uint64_t(Remaining(file)) < uint64_t(n) * 2 + 16)
        return false;
    WCHAR text[MAX_TEXT + 1];
    if (!ReadText(file, n, text, MAX_TEXT + 1))
        return false;
    uint32_t alignment = 0, wrap = 0;
    CVec2 spacing;
    if (!ReadU32(file, alignment) || !ReadU32(file, wrap) || !ReadVec2(file, spacing))
        return false;

    // A record that ends early has returned by now: plain fields may be partly overwritten, but
    // the sprite and the text renderer are still untouched.
    ApplyState();
    if (sheet[0])
    {
        CFramesHolder* holder = CFramesHolder::Create(sheet);
        if (holder)
            m_pSprite = NEW CSprite(holder);
    }
    if (m_pSprite)
        m_pSprite->SetFlags(spriteFlags);
    if (font[0])
        m_pTextRenderer->SetFont(CFontsManager::GetFont(font));
    if (n > 0)
        m_pTextRenderer->SetText(text);
    m_pTextRenderer->SetAlignment(alignment);
    m_pTextRenderer->SetWrapMode(wrap);
    m_pTextRenderer->SetSpacing(spacing);
    Place();
    return true;
}

void CCheckBoxCtrl::Place()
{
    CVec2 a, v;
    GetAbsolutePosition(a);
    GetViewportPixels(v);
    const CVec2& s = m_Size;
    if (m_pSprite)
    {
        m_pSprite->SetFrame(m_uShownFrame);
        m_pSprite->SetColor(CColor(m_uShownSpriteColor));
        // The sprite is placed in viewport pixels, while the text renderer below gets fractions.
        // For a control at x 0.5 and 0.2 wide, an image position of 0.25 and a viewport of 800
        // pixels, x is (0.5 + 0.2 * 0.25) * 800 = 440.
        m_pSprite->SetPosition(
            CVec2((a.x + s.x * m_ImagePosition.x) * v.x, (a.y + s.y * m_ImagePosition.y) * v.y));
        m_pSprite->SetSize(CVec2(s.x * m_ImageSize.x * v.x, s.y * m_ImageSize.y * v.y));
    }
    m_pTextRenderer->SetPosition(CVec2(a.x + s.x * m_TextPosition.x, a.y + s.y * m_TextPosition.y));
    m_pTextRenderer->SetSize(CVec2(s.x * m_TextSize.x, s.y * m_TextSize.y));
    m_pTextRenderer->SetColor(m_uShownTextColor);
}

bool CCheckBoxCtrl::Update(float dt)
{
    const bool released = CMouse::HasEvent(EVENT_LEFT_RELEASE);
    if (!IsFlagSet(FLAG_DISABLED))
    {
        // The flip comes before ApplyState, so the new state is already shown by this update.
        if (released && m_bHovered)
            m_bChecked = m_bChecked ? 0 : 1;
        ApplyState();
        // Hovering replaces the colours only; the frame still tells checked from unchecked.
        if (m_bHovered)
            m_uShownSpriteColor = m_uShownTextColor = m_uHoverColor;
    }
    else
    {
        // One look serves both states while disabled. m_bChecked is left alone, so the old state
        // returns when the control is enabled again.
        m_uShownFrame = m_uDisabledFrame;
        m_uShownSpriteColor = m_uShownTextColor = m_uDisabledColor;
    }
    Place();
    if (m_pSprite)
        m_pSprite->Update(dt);
    m_pTextRenderer->Update();
    return m_bHovered && released;
}

void CCheckBoxCtrl::Render()
{
    if (!BeginRender())
        return;
    if (m_pSprite)
        m_pSprite->Render();
    m_pTextRenderer->Render();
}
