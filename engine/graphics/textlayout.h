#pragma once
// The device-free half of the text renderer: line breaking, escapes, alignment, clipping and the
// glyph quads of a text box. Box values are fractions of the screen; glyph metrics are texels read
// as pixels of a 1280 x 1024 reference screen; vertices come out in pixels of the 1024 x 768
// render target.
//
// Font is any type with the font's glyph calls:
//   uint32_t GetGlyphWidth(uint16_t code) const;           texels, the average width without a picture
//   void GetGlyphUVMin(CVec2& out, uint16_t code) const;   (0, 0) without a picture
//   void GetGlyphUVMax(CVec2& out, uint16_t code) const;
//   uint32_t GetHeight() const;                            texels

#include "engine/ecore/crect.h"
#include "engine/ecore/cvec2.h"
#include "platform/wintypes.h"

#include <cstdint>

constexpr float TEXT_REFERENCE_WIDTH = 1280.0f;
constexpr float TEXT_REFERENCE_HEIGHT = 1024.0f;
constexpr float TEXT_TARGET_WIDTH = 1024.0f;
constexpr float TEXT_TARGET_HEIGHT = 768.0f;
constexpr uint32_t TEXT_VERTICES_PER_GLYPH = 6;

// The pre-transformed vertex of glyph quads (position with rhw, diffuse, one texture pair).
struct TextVertex
{
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(TextVertex) == 28, "the vertex format 0x144 is 28 bytes");

struct TextBox
{
    CVec2 position;     // top-left corner
    CVec2 size;         // width for wrapping and alignment, height for clipping
    CVec2 spacing;      // x after each character, y the line step
    uint32_t color;     // the default colour, ARGB
    uint32_t alignment; // 0 left, 1 right, 2 centred, others left
    uint32_t wrapMode;  // 0 none, 1 at any character, others at word ends
};

namespace textlayout_detail
{
inline bool IsDigit(WCHAR c)
{
    return c >= u'0' && c <= u'9';
}

// Applies the escape at p (within the text's end) to colour and italic; returns the units it takes,
// 0 when p holds none. Drawing reads "^" and any three characters as a colour.
inline uint32_t ApplyEscape(const WCHAR* p, const WCHAR* end, uint32_t defaultColor, float spaceWidth,
                            uint32_t* color, float* italic)
{
    if (p[0] != u'^' || end - p < 2)
        return 0;
    if (p[1] == u'C')
    {
        *color = defaultColor;
        *italic = 0;
        return 2;
    }
    if (p[1] == u'I')
    {
        *italic = spaceWidth * 0.5f;
        return 2;
    }
    if (end - p < 4)
        return 0;
    auto level = [](WCHAR c) { return IsDigit(c) ? uint32_t(c - u'0') * 28u : 0u; };
    *color = (defaultColor & 0xFF000000u) | level(p[1]) << 16 | level(p[2]) << 8 | level(p[3]);
    return 4;
}
} // namespace textlayout_detail

// The word at p: the run of characters of code 33 and above; its width in screen fractions with
// the spacing between its characters. count gets the run's length.
template <typename Font>
float TextMeasureWord(const Font& font, float spacingX, const WCHAR* p, uint32_t* count)
{
    float width = 0;
    uint32_t n = 0;
    while (p[n] >= 33)
    {
        width += float(font.GetGlyphWidth(uint16_t(p[n]))) / TEXT_REFERENCE_WIDTH + spacingX;
        n++;
    }
    if (n)
        width -= spacingX;
    *count = n;
    return width;
}

// Breaks one line off the text at p (ending at a zero unit) and returns where the next line
// starts; width gets the line's width without the spacing after its last character. Always takes
// at least one unit, so that an odd box never stalls the layout.
template <typename Font>
const WCHAR* TextNextLine(const Font& font, const TextBox& box, const WCHAR* p, float* width)
{
    using textlayout_detail::IsDigit;
    const float W = box.size.x, S = box.spacing.x;
    const WCHAR* const start = p;
    float w = 0;
    bool full = false;
    const WCHAR* wordEnd = nullptr; // the end of the measured word while inside it
    float wordWidth = 0;
    for (;;)
    {
        WCHAR c = *p;
        if (c == 0)
            break;
        if (c == u'\n')
        {
            p++;
            break;
        }
        if (c < 0x20)
        {
            p++;
            continue;
        }
        if (c == u'^' && (p[1] == u'C' || p[1] == u'I'))
        {
            p += 2;
            continue;
        }
        if (c == u'^' && IsDigit(p[1]) && IsDigit(p[2]) && IsDigit(p[3]))
        {
            p += 4;
            continue;
        }
        const float g = float(font.GetGlyphWidth(uint16_t(c))) / TEXT_REFERENCE_WIDTH;
        if (box.wrapMode == 0)
        {
            w += g + S;
            p++;
            continue;
        }
        if (box.wrapMode != 1)
        {
            if (wordEnd && p >= wordEnd)
                wordEnd = nullptr;
            if (!wordEnd)
            {
                uint32_t n = 0;
                float ww = TextMeasureWord(font, S, p, &n);
                if (ww > 0)
                {
                    wordEnd = p + n;
                    wordWidth = ww;
                }
            }
            if (wordEnd && w + wordWidth <= W)
            {
                w += wordWidth + S;
                p = wordEnd;
                wordEnd = nullptr;
                continue;
            }
            if (wordEnd && wordWidth <= W)
            {
                full = true;
                break;
            }
            if (c == u' ')
                wordEnd = nullptr;
        }
        // One character at a time.
        w += g;
        if (g >= W)
        {
            p++;
            full = true;
            break;
        }
        if (w < W)
        {
            w += S;
            p++;
            continue;
        }
        if (c == u' ')
            p++;
        w -= g + S;
        full = true;
        break;
    }
    if (!full && w >= S)
        w -= S;
    if (p == start && *p != 0)
        p++;
    *width = w;
    return p;
}

// Lays out the text (length units) in the box: six vertices per drawn glyph into out, at most
// maxQuads glyphs; returns the number of glyphs written and grows bounds over them.
template <typename Font>
uint32_t TextLayout(const Font& font, const TextBox& box, const WCHAR* text, uint32_t length, TextVertex* out,
                    uint32_t maxQuads, CRect* bounds)
{
    using textlayout_detail::ApplyEscape;
    const WCHAR* const end = text + length;
    const float L = float(font.GetHeight()) / TEXT_REFERENCE_HEIGHT;
    const float spaceWidth = float(font.GetGlyphWidth(u' ')) / TEXT_REFERENCE_WIDTH;
    const float left = box.position.x, right = box.position.x + box.size.x;
    const float top = box.position.y, bottom = box.position.y + box.size.y;
    uint32_t quads = 0;
    uint32_t color = box.color;
    float italic = 0;
    float penY = box.position.y;
    bounds->Reset();

    const WCHAR* p = text;
    while (p < end && *p != 0)
    {
        float lineWidth = 0;
        const WCHAR* next = TextNextLine(font, box, p, &lineWidth);
        if (next > end)
            next = end;
        if (!(penY <= bottom && penY + L >= top))
        {
            // Not drawn, but its escapes still carry on.
            while (p < next)
            {
                uint32_t n = ApplyEscape(p, end, box.color, spaceWidth, &color, &italic);
                p += n ? n : 1;
            }
            p = next;
            continue;
        }
        float h = L, cutAbove = 0, cutBelow = 0;
        if (penY < top)
        {
            cutAbove = top - penY;
            h -= cutAbove;
            penY = top;
        }
        if (penY + h > bottom)
        {
            cutBelow = penY + h - bottom;
            h -= cutBelow;
        }
        float penX = left;
        if (box.alignment == 1)
            penX = left + box.size.x - lineWidth;
        else if (box.alignment == 2)
            penX = left + (box.size.x - lineWidth) * 0.5f;

        while (p < next)
        {
            WCHAR c = *p;
            if (c < 0x20)
            {
                p++;
                continue;
            }
            if (uint32_t n = ApplyEscape(p, end, box.color, spaceWidth, &color, &italic))
            {
                p += n;
                continue;
            }
            p++;
            const float gw = float(font.GetGlyphWidth(uint16_t(c))) / TEXT_REFERENCE_WIDTH;
            float drawn = gw;
            if (penX < right && penX + italic + gw > left)
            {
                CVec2 uvMin, uvMax;
                font.GetGlyphUVMin(uvMin, uint16_t(c));
                font.GetGlyphUVMax(uvMax, uint16_t(c));
                const float du = uvMax.x - uvMin.x, dv = uvMax.y - uvMin.y;
                float u0 = uvMin.x;
                if (penX < left)
                {
                    float cut = left - penX;
                    drawn -= cut;
                    if (gw > 0)
                        u0 += du * cut / gw;
                    penX = left;
                }
                if (penX + drawn + italic > right)
                    drawn = right - penX - italic;
                const float u1 = gw > 0 ? u0 + du * drawn / gw : u0;
                const float v0 = uvMin.y + (L > 0 ? dv * cutAbove / L : 0);
                const float v1 = uvMax.y - (L > 0 ? dv * cutBelow / L : 0);
                // A glyph cut down to nothing (italic at the right edge) is not worth a quad.
                if (drawn > 0 && quads < maxQuads)
                {
                    auto vertex = [&](float x, float y, float u, float v) {
                        return TextVertex{
                            x * TEXT_TARGET_WIDTH, y * TEXT_TARGET_HEIGHT, 0.0f, 1.0f, color, u, v};
                    };
                    TextVertex* q = out + quads * TEXT_VERTICES_PER_GLYPH;
                    q[0] = vertex(penX + italic, penY, u0, v0);
                    q[1] = vertex(penX + drawn + italic, penY, u1, v0);
                    q[2] = vertex(penX, penY + h, u0, v1);
                    q[3] = q[1];
                    q[4] = vertex(penX + drawn, penY + h, u1, v1);
                    q[5] = q[2];
                    quads++;
                    auto grow = [&](float x, float y)
                    {
                        if (x < bounds->min.x)
                            bounds->min.x = x;
                        if (y < bounds->min.y)
                            bounds->min.y = y;
                        if (x > bounds->max.x)
                            bounds->max.x = x;
                        if (y > bounds->max.y)
                            bounds->max.y = y;
                    };
                    grow(penX + drawn + italic, penY);
                    grow(penX, penY + h);
                }
            }
            penX += drawn + box.spacing.x;
        }
        p = next;
        penY += box.spacing.y - cutAbove;
    }
    return quads;
}
