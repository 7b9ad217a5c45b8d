#pragma once
// A text box: a UTF-16 text laid out in a rectangle of the screen (fractions of it) with an
// alignment, a wrap mode, spacing and colour and italic escapes, drawn as one batch of glyph quads
// from its own dynamic vertex buffer. The layout is rebuilt only after a change.

#include "engine/ecore/crect.h"
#include "engine/ecore/cvec2.h"
#include "platform/wintypes.h"

#include <cstdint>

class CFont;
class CVertexBuffer;

class CTextRenderer
{
public:
    static constexpr uint32_t MAX_LENGTH = 2048;
    static constexpr uint32_t VERTEX_COUNT = 6 * MAX_LENGTH;

    explicit CTextRenderer(CFont* font);
    ~CTextRenderer();
    CTextRenderer(const CTextRenderer&) = delete;
    CTextRenderer& operator=(const CTextRenderer&) = delete;

    // The font is not owned.
    void SetFont(CFont* font);
    CFont* GetFont() const { return m_pFont; }
    // At most 2048 characters; a longer text is cut.
    void SetText(const WCHAR* text);
    const WCHAR* GetText() const { return m_szText; }
    uint32_t GetLength() const { return m_uLength; }
    void SetColor(uint32_t color);
    void SetAlignment(uint32_t alignment);
    void SetWrapMode(uint32_t wrapMode);
    void SetPosition(const CVec2& position);
    void SetSize(const CVec2& size);
    // Pixels of the 1280 x 1024 reference screen; the line step takes the font's height as it is
    // now.
    void SetSpacing(const CVec2& px);
    const CVec2& GetSpacing() const { return m_Spacing; }

    // Lays the text out again when a font is set and something changed.
    void Update();
    void Render();

    const CRect& GetBounds() const { return m_Bounds; }
    uint32_t GetQuadCount() const { return m_uQuadCount; }
    bool IsDirty() const { return m_bDirty != 0; }
    const CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    CFont* m_pFont;
    uint32_t m_uColor;
    CVec2 m_Position;
    CVec2 m_Size;
    CVec2 m_Spacing;
    uint32_t m_uAlignment;
    uint32_t m_uWrapMode;
    uint8_t m_bDirty;
    WCHAR m_szText[MAX_LENGTH + 1];
    uint32_t m_uLength;
    CVertexBuffer* m_pVertexBuffer;
    uint32_t m_uQuadCount;
    CRect m_Bounds;
};
