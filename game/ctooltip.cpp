/*
 * Lays out and draws a short text on a strip of three sprites. All three sprites get the same
 * position, and their hot points spread them to the left and right of it. Show measures the text
 * only when it differs from the last one, but places the strip on each call. Hide empties the
 * text, so the next Show with a real text measures again. Sprites are placed in pixels and the
 * text in fractions of the screen, so Show converts between the two.
 */
#include "game/ctooltip.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cfont.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"

namespace
{
const char* const SHEET = "inventory.dat";
const char* const FONT = "arial_b_15";
const uint32_t TEXT_COLOR = 0xFFFFF1B9u;
const uint32_t END_FRAME = 18;
const uint32_t MIDDLE_FRAME = 19;
const float SCREEN_W = 1024.0f;
const float SCREEN_H = 768.0f;
const float CURSOR_GAP = 32.0f;

void SetFrameSize(CSprite* sprite)
{
    // A frame the sheet does not have gives a zero size instead of a null access.
    const FrameRect* r = sprite->GetFramesHolder()->GetFrameRect(sprite->GetFrame());
    sprite->SetSize(r ? CVec2(float(r->width), float(r->height)) : CVec2(0.0f, 0.0f));
}
} // namespace

CTooltip::CTooltip() : m_pText(NEW CTextRenderer(CFontsManager::GetFont(FONT))), m_pSprites{}
{
    m_pText->SetSize(CVec2(1.0f, 1.0f));
    m_pText->SetColor(TEXT_COLOR);
    // Each sprite keeps its own copy of the sheet.
    CFramesHolder* sheet = CFramesHolder::Create(SHEET);
    // If the sheet did not load, the sprites get empty holders rather than null ones.
    for (CSprite*& sprite : m_pSprites)
        sprite = NEW CSprite(sheet ? NEW CFramesHolder(*sheet) : NEW CFramesHolder(nullptr, 0, nullptr));
    delete sheet;
    m_pSprites[LEFT]->SetFrame(END_FRAME);
    m_pSprites[MIDDLE]->SetFrame(MIDDLE_FRAME);
    m_pSprites[RIGHT]->SetFrame(END_FRAME);
    m_pSprites[RIGHT]->SetFlags(CBaseSprite::FLAG_MIRROR_X);
    for (CSprite* sprite : m_pSprites)
    {
        SetFrameSize(sprite);
        sprite->SetColor(CColor(0u));
    }
    // The left end's hot point is its own right edge, so it finishes where the middle piece
    // begins.
    m_pSprites[LEFT]->SetHotPoint(CVec2(m_pSprites[LEFT]->GetSize().x, 2.0f));
    m_pSprites[MIDDLE]->SetHotPoint(CVec2(0.0f, 2.0f));
}

CTooltip::~CTooltip()
{
    for (CSprite* sprite : m_pSprites)
        delete sprite;
    delete m_pText;
}

void CTooltip::Hide()
{
    m_pText->SetText(u"");
    for (CSprite* sprite : m_pSprites)
        sprite->SetColor(CColor(0u));
}

void CTooltip::Show(const WCHAR* text, const CVec2& point)
{
    CSprite* left = m_pSprites[LEFT];
    CSprite* middle = m_pSprites[MIDDLE];
    CSprite* right = m_pSprites[RIGHT];
    if (WStrCompare(text, m_pText->GetText()) != 0)
    {
        m_pText->SetText(text);
        // The update must come before the measuring, since the quads and bounds have to belong to
        // the new text. Bounds 0.125 wide give 0.125 * 1024 = 128 pixels.
        m_pText->Update();
        const float width = m_pText->GetQuadCount() ? m_pText->GetBounds().GetSize().x * SCREEN_W : 0.0f;
        middle->SetSize(CVec2(width, middle->GetSize().y));
        right->SetHotPoint(CVec2(-width, 2.0f));
    }
    const CFont* font = m_pText->GetFont();
    float x = point.x + CURSOR_GAP;
    float y = point.y - (font ? float(font->GetHeight()) : 0.0f);
    // Measured from x rightwards; the left end lies before x. With a 100 pixel text and a 12 pixel
    // end, x = 950 would reach 1062, so x becomes 1024 - 112 = 912.
    const float strip = middle->GetSize().x + right->GetSize().x;
    if (x < 0.0f)
        x = 0.0f;
    else if (x + strip > SCREEN_W)
        x = SCREEN_W - strip;
    if (y < 0.0f)
        y = 0.0f;
    else if (y + left->GetSize().y > SCREEN_H)
        y = SCREEN_H - left->GetSize().y;
    for (CSprite* sprite : m_pSprites)
    {
        sprite->SetPosition(CVec2(x, y));
        sprite->SetColor(CColor(0xFFFFFFFFu));
    }
    m_pText->SetPosition(CVec2(x / SCREEN_W, y / SCREEN_H));
    m_pText->Update();
}

void CTooltip::Update(float dt)
{
    for (CSprite* sprite : m_pSprites)
        sprite->Update(dt);
}

void CTooltip::Render()
{
    for (CSprite* sprite : m_pSprites)
        sprite->Render();
    m_pText->Render();
}
