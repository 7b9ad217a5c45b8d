#pragma once
// A bitmap font: a sprite sheet whose frames are glyph pictures, and the glyph table that its
// symbol table (.sym) makes, mapping each UTF-16 code to a frame.

#include "engine/graphics/cframesholder.h"
#include "engine/graphics/symboltable.h"

#include <cstdint>

class CFont : public CFramesHolder
{
public:
    static constexpr int NAME_SIZE = 64;

    // The font of "<name>.sym", "<name>.dat" and the texture of name; null when any is missing
    // or unusable. Only the font cache calls it; name must be shorter than NAME_SIZE.
    static CFont* Create(const char* name);

    // Frame index of the code's picture, -1 when the font has none.
    int32_t GetGlyph(uint16_t code) const
    {
        return m_pGlyphs[code] == FONT_NO_GLYPH ? -1 : int32_t(m_pGlyphs[code]);
    }
    // Texels: the frame's width, the average width without a picture.
    uint32_t GetGlyphWidth(uint16_t code) const;
    // (0, 0) without a picture.
    void GetGlyphUVMin(CVec2& out, uint16_t code) const;
    void GetGlyphUVMax(CVec2& out, uint16_t code) const;
    uint32_t GetHeight() const { return m_uHeight; }
    uint32_t GetAverageWidth() const { return m_uAverageWidth; }
    // The name as asked for: the font's key in the cache, compared byte for byte.
    const char* GetName() const { return m_szName; }

private:
    CFont(CTexture* texture, uint32_t frameCount, FrameRect* frames, const char* name);

    uint32_t m_uHeight;
    char m_szName[NAME_SIZE];
    uint16_t m_pGlyphs[FONT_GLYPH_TABLE_SIZE];
    uint32_t m_uAverageWidth;
};
