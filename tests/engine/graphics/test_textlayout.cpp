/*
 * Checks text measuring, line breaking and quad building against a fake font with round widths.
 * Box positions and sizes are fractions of the screen; glyph texels become such fractions when
 * divided by 1280 across and 1024 down, while the finished vertices are in pixels of a 1024 by 768
 * target. Lines drives TextNextLine from line to line and Lay runs TextLayout once, so wrapping
 * and drawing are checked apart. Wrap mode 0 breaks at line feeds only, 1 between characters and 2
 * between words.
 */
#include "engine/graphics/textlayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Letters are 80 texels wide (1/16 of the screen), the space 40, 'W' 640 (half the screen); '#'
// has no picture (the average width, 60). Height 32 texels. UVs: code / 256 to (code + 1) / 256.
struct FakeFont
{
    uint32_t GetGlyphWidth(uint16_t c) const
    {
        if (c == u' ')
            return 40;
        if (c == u'W')
            return 640;
        if (c == u'#')
            return 60;
        return 80;
    }
    void GetGlyphUVMin(CVec2& out, uint16_t c) const
    {
        out = c == u'#' ? CVec2(0.0f, 0.0f) : CVec2(c / 256.0f, 0.25f);
    }
    void GetGlyphUVMax(CVec2& out, uint16_t c) const
    {
        out = c == u'#' ? CVec2(0.0f, 0.0f) : CVec2((c + 1) / 256.0f, 0.5f);
    }
    uint32_t GetHeight() const { return 32; }
};

constexpr float G = 80 / 1280.0f;  // a letter: 0.0625
constexpr float SP = 40 / 1280.0f; // the space: 0.03125
constexpr float L = 32 / 1024.0f;  // a line

TextBox Box(float width, uint32_t wrap, float height = 1.0f)
{
    TextBox b;
    b.position = CVec2(0.0f, 0.0f);
    b.size = CVec2(width, height);
    // spacing.y is the full step from one line to the next, not a gap: with L, the second line
    // starts one glyph height down.
    b.spacing = CVec2(0.0f, L);
    b.color = 0xFFFFFFFF;
    b.alignment = 0;
    b.wrapMode = wrap;
    return b;
}

// The lines NextLine breaks off, and their widths.
std::vector<std::u16string> Lines(const TextBox& box, const std::u16string& text,
                                  std::vector<float>* widths = nullptr)
{
    FakeFont font;
    std::vector<std::u16string> lines;
    const WCHAR* p = text.c_str();
    // Ends only because TextNextLine returns a later position on each call. That position starts
    // the next line, so line feeds and the spaces at a break stay in the piece before it.
    while (*p)
    {
        float w;
        const WCHAR* next = TextNextLine(font, box, p, &w);
        lines.emplace_back(p, next);
        if (widths)
            widths->push_back(w);
        p = next;
    }
    return lines;
}

struct Laid
{
    std::vector<TextVertex> v;
    uint32_t quads;
    CRect bounds;
    // Six vertices make a quad; at() throws on an index past the buffer.
    const TextVertex& Quad(uint32_t i, uint32_t k = 0) const { return v.at(i * 6 + k); }
};

Laid Lay(const TextBox& box, const std::u16string& text)
{
    FakeFont font;
    Laid l;
    // One quad more than the text needs, so there is storage for empty text too; the capacity
    // passed on is still one quad per character.
    l.v.resize(text.size() * 6 + 6);
    l.quads = TextLayout(font, box, text.c_str(), uint32_t(text.size()), l.v.data(), uint32_t(text.size()),
                         &l.bounds);
    return l;
}

using Strings = std::vector<std::u16string>;
} // namespace

TEST(TextLayout, MeasureWordRunsToASpaceOrControl)
{
    FakeFont font;
    uint32_t n = 0;
    EXPECT_FLOAT_EQ(TextMeasureWord(font, 0.01f, u"abc def", &n), 3 * G + 2 * 0.01f);
    EXPECT_EQ(n, 3u);
    // a, ^, C and b count; the tab ends the run.
    EXPECT_FLOAT_EQ(TextMeasureWord(font, 0.01f, u"a^Cb\tc", &n), 4 * G + 3 * 0.01f)
        << "escapes count as characters";
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(TextMeasureWord(font, 0.01f, u" x", &n), 0.0f);
    EXPECT_EQ(n, 0u);
}

TEST(TextLayout, WrapModesBreakLines)
{
    // Most edges lie 0.001 from a glyph boundary, where a letter is 0.0625. In "abcd ef", d and
    // the space use 0.094 of 0.1885, so ef at 0.125 goes to a new line; in "abcdef g", the rest
    // "ef g" takes 0.219 of 0.251 and stays whole.
    struct Case
    {
        const char* what;
        float width;
        uint32_t wrap;
        std::u16string text;
        Strings lines;
    } cases[] = {
        {"words: both fit exactly", 4 * G + SP, 2, u"ab cd", {u"ab cd"}},
        {"words: a little narrower, the space stays behind",
         4 * G + SP - 0.001f,
         2,
         u"ab cd",
         {u"ab ", u"cd"}},
        {"words: a word wider than the box breaks where it overflows",
         3 * G + 0.001f,
         2,
         u"abcdefgh",
         {u"abc", u"def", u"gh"}},
        {"words: after a long word the next one starts fresh",
         3 * G + 0.001f,
         2,
         u"abcd ef",
         {u"abc", u"d ", u"ef"}},
        {"words: the rest of a long word fits", 4 * G + 0.001f, 2, u"abcdef g", {u"abcd", u"ef g"}},
        {"words: line feeds break", 1.0f, 2, u"ab\ncd\n", {u"ab\n", u"cd\n"}},
        {"characters", 3 * G + 0.001f, 1, u"ab cdefg", {u"ab ", u"cde", u"fg"}},
        {"characters: a full line drops the space at the break",
         3 * G + 0.001f,
         1,
         u"abc def",
         {u"abc ", u"def"}},
        {"characters: as wide as the box stands alone", 0.5f, 1, u"Wab", {u"W", u"ab"}},
        {"none: only line feeds", 0.1f, 0, u"abcdefgh\nab", {u"abcdefgh\n", u"ab"}},
        {"escapes take no width", 2 * G + 0.001f, 1, u"a^900^C^Ib", {u"a^900^C^Ib"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(Box(c.width, c.wrap), c.text), c.lines) << c.what;
}

TEST(TextLayout, LineWidthsLeaveOutTheLastSpacing)
{
    TextBox box = Box(1.0f, 2);
    box.spacing.x = 1 / 128.0f;
    std::vector<float> widths;
    Lines(box, u"ab\nab", &widths);
    ASSERT_EQ(widths.size(), 2u);
    // The line feed adds neither width nor spacing: two glyphs, one gap.
    EXPECT_FLOAT_EQ(widths[0], 2 * G + box.spacing.x);
    EXPECT_FLOAT_EQ(widths[1], 2 * G + box.spacing.x);
    // A measure run "^ab1" counts as four glyphs.
    widths.clear();
    box.wrapMode = 0;
    Lines(box, u"^ab1", &widths);
    // TextLayout draws nothing for ^ab1, yet here its four characters count in full: 4 * 0.0625
    // plus three gaps.
    EXPECT_FLOAT_EQ(widths[0], 3 * G + 80 / 1280.0f + 3 * box.spacing.x);
}

TEST(TextLayout, NextLineAlwaysMovesOn)
{
    // Ordered comparisons with NaN are false, so the width cannot be relied on to place a break.
    // Each call must still take a character, or the loop in Lines would never finish.
    TextBox box = Box(std::nanf(""), 1);
    EXPECT_EQ(Lines(box, u"abc").size(), 3u);
    box.wrapMode = 2;
    EXPECT_EQ(Lines(box, u"ab cd").size(), 5u);
}

TEST(TextLayout, GlyphQuadsInRenderTargetPixels)
{
    TextBox box = Box(0.5f, 0);
    box.position = CVec2(0.25f, 0.5f);
    Laid l = Lay(box, u"ab");
    ASSERT_EQ(l.quads, 2u);
    const TextVertex& tl = l.Quad(1, 0);
    const TextVertex& br = l.Quad(1, 4);
    // (0.25 + 0.0625) * 1024 = 320 and the right edge is at 384; y runs from 384 to 408.
    EXPECT_FLOAT_EQ(tl.x, (0.25f + G) * 1024);
    EXPECT_FLOAT_EQ(tl.y, 0.5f * 768);
    EXPECT_FLOAT_EQ(br.x, (0.25f + 2 * G) * 1024);
    EXPECT_FLOAT_EQ(br.y, (0.5f + L) * 768);
    EXPECT_FLOAT_EQ(tl.u, u'b' / 256.0f);
    EXPECT_FLOAT_EQ(br.u, (u'b' + 1) / 256.0f);
    EXPECT_FLOAT_EQ(tl.v, 0.25f);
    EXPECT_FLOAT_EQ(br.v, 0.5f);
    EXPECT_EQ(tl.rhw, 1.0f);
    EXPECT_EQ(tl.z, 0.0f);
    // Two triangles: TL, TR, BL and TR, BR, BL.
    EXPECT_EQ(l.Quad(1, 3).x, l.Quad(1, 1).x);
    EXPECT_EQ(l.Quad(1, 5).y, l.Quad(1, 2).y);
    // The bounds stay in screen fractions, unlike the vertices.
    EXPECT_FLOAT_EQ(l.bounds.min.x, 0.25f);
    EXPECT_FLOAT_EQ(l.bounds.max.x, 0.25f + 2 * G);
    EXPECT_FLOAT_EQ(l.bounds.max.y, 0.5f + L);
}

TEST(TextLayout, Alignment)
{
    struct Case
    {
        uint32_t alignment;
        std::u16string text;
        float firstX;
    } cases[] = {
        {0, u"ab", 0}, {1, u"ab", 1 - 2 * G}, {1, u"ab\n", 1 - 2 * G}, {2, u"ab", (1 - 2 * G) / 2},
        {7, u"ab", 0},
    };
    for (const Case& c : cases)
    {
        TextBox box = Box(1.0f, 2);
        box.spacing.x = 1 / 128.0f;
        // 1 aligns right, 2 centres, and 7 lays out like 0, at the left. "ab" with its one gap is
        // 0.1328 wide, so right-aligned text starts at 0.8672, pixel 888, and centred text at
        // pixel 444.
        box.alignment = c.alignment;
        // The spacing after the last glyph does not count.
        float expected = c.alignment == 1   ? c.firstX - box.spacing.x
                         : c.alignment == 2 ? c.firstX - box.spacing.x / 2
                                            : c.firstX;
        Laid l = Lay(box, c.text);
        ASSERT_EQ(l.quads, 2u);
        EXPECT_FLOAT_EQ(l.Quad(0, 2).x, expected * 1024) << c.alignment;
    }
}

TEST(TextLayout, ColourAndItalicEscapes)
{
    TextBox box = Box(1.0f, 0);
    box.color = 0x80FFFFFF;
    Laid l = Lay(box, u"^900ab^Cc^Id^Ce^ab1f");
    ASSERT_EQ(l.quads, 6u);
    // Each digit times 28 is one colour channel, red first: 9 gives 252, or 0xFC. The alpha stays
    // that of the box colour.
    EXPECT_EQ(l.Quad(0).color, 0x80FC0000u) << "252, 0, 0 with the default alpha";
    EXPECT_EQ(l.Quad(1).color, 0x80FC0000u);
    // ^C goes back to the box colour.
    EXPECT_EQ(l.Quad(2).color, 0x80FFFFFFu);
    // "^I" shifts the top edge right by half a space.
    EXPECT_FLOAT_EQ(l.Quad(3, 0).x - l.Quad(3, 2).x, SP / 2 * 1024);
    EXPECT_FLOAT_EQ(l.Quad(4, 0).x, l.Quad(4, 2).x) << "^C ends the slant";
    EXPECT_EQ(l.Quad(5).color, 0x8000001Cu) << "^ab1: letters give 0, the digit 28";
}

TEST(TextLayout, EscapesAtTheEnd)
{
    TextBox box = Box(1.0f, 0);
    EXPECT_EQ(Lay(box, u"a^C").quads, 1u);
    EXPECT_EQ(Lay(box, u"a^").quads, 2u) << "a lone ^ is a glyph";
    // Only two characters follow the ^, so all four are drawn as glyphs.
    EXPECT_EQ(Lay(box, u"a^12").quads, 4u) << "three characters must follow";
}

TEST(TextLayout, NoWrapClipsAtTheRightEdgeButAdvances)
{
    TextBox box = Box(3 * G + G / 2, 0);
    Laid l = Lay(box, u"abcdef");
    // The edge is at 3.5 letters: d is halved, while e and f start beyond it and give no quads.
    ASSERT_EQ(l.quads, 4u);
    const TextVertex& d0 = l.Quad(3, 0);
    const TextVertex& d1 = l.Quad(3, 1);
    EXPECT_FLOAT_EQ(d1.x - d0.x, G / 2 * 1024) << "cut at the edge";
    EXPECT_FLOAT_EQ(d1.u - d0.u, 0.5f / 256.0f) << "texture coordinates cut in proportion";
}

TEST(TextLayout, LinesAreCutAtTheBoxBottomAndSkippedBelow)
{
    TextBox box = Box(1.0f, 2, 1.5f * L);
    box.color = 0xFFFFFFFF;
    Laid l = Lay(box, u"a\nb\nc^900\nd");
    ASSERT_EQ(l.quads, 2u);
    const TextVertex& top = l.Quad(1, 0);
    const TextVertex& bottom = l.Quad(1, 2);
    // The box ends half-way down line b, so 12 of its 24 pixels remain; v would run from 0.25 to
    // 0.5 and stops at 0.375.
    EXPECT_FLOAT_EQ(bottom.y - top.y, 0.5f * L * 768);
    EXPECT_FLOAT_EQ(bottom.v, 0.375f) << "half the glyph's rows";
    EXPECT_FLOAT_EQ(l.bounds.max.y, 1.5f * L);
}

TEST(TextLayout, MissingGlyphsUseTheAverageWidthAndTexelZero)
{
    Laid l = Lay(Box(1.0f, 0), u"#a");
    ASSERT_EQ(l.quads, 2u);
    // '#' still takes a quad and moves the pen: 60 texels put the a at pixel 48.
    EXPECT_EQ(l.Quad(0, 4).u, 0.0f);
    EXPECT_FLOAT_EQ(l.Quad(1, 2).x, 60 / 1280.0f * 1024);
}

TEST(TextLayout, QuadsStopAtTheCapacity)
{
    FakeFont font;
    // Room for exactly two quads, so a third would write past the vector.
    std::vector<TextVertex> v(2 * 6);
    CRect bounds;
    std::u16string text = u"abcdef";
    EXPECT_EQ(TextLayout(font, Box(1.0f, 0), text.c_str(), uint32_t(text.size()), v.data(), 2, &bounds), 2u);
}
