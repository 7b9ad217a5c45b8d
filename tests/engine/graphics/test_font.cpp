// Fonts from their symbol tables and sheets, the font cache, and the text box's layout with a
// real font, read back from its vertex buffer.

#include "engine/graphics/cfont.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/ctextrenderer.h"
#include "engine/graphics/ctexturesmanager.h"
#include "engine/graphics/cvertexbuffer.h"
#include "sprite_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using vp3tools::SheetDesc;
using vp3tools::SheetFrame;

namespace
{
// Loads fonts without a device. TearDown drops the font cache and then expects no texture to be
// left, so each test here also checks that its fonts, loaded or refused, gave their textures back.
class FontTest : public SpriteDataTest
{
protected:
    void TearDown() override
    {
        CFontsManager::Shutdown();
        EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u) << "fonts release their textures";
        SpriteDataTest::TearDown();
    }
    // Letters a and b 80 texels wide (64 target pixels), i and j 40, all 32 high (24 pixels). The
    // space has no picture (spaces separate the groups): the average width, 60 (48 pixels).
    void WriteSerif(const std::string& name = "serif")
    {
        // The average is (80 + 80 + 40 + 40) / 4 = 60, which the layout tests use as the advance
        // of a space.
        WriteFont(name, {{u"a", 80, 32}, {u"b", 80, 32}, {u"i", 40, 32}, {u"j", 40, 32}});
    }
};

// Width of an a or b as a fraction of the 1280 reference width, 0.0625. On a target 1024 pixels
// wide that is 64 pixels.
constexpr float G = 80 / 1280.0f;
} // namespace

TEST_F(FontTest, GroupsDrawTheFrameThatCarriesTheirNumber)
{
    // A and B share nothing; "xyz" share the third frame; frames stand in the file out of order.
    WriteFile("mix.sym", vp3tools::WriteSymbolTable(std::vector<std::u16string>{u"B", u"A", u"xyz"}));
    SheetDesc d;
    // GetGlyph gives the position of a frame in this list, not the number in its name. The first
    // group, B, wants the frame named 0000, which stands second, so its glyph is 1.
    d.frames = {{0, 0, 10, 20, "0001.tga"}, {12, 0, 6, 14, "0000.tga"}, {20, 0, 8, 16, "0002.tga"}};
    WriteSheetFile("mix.dat", d);
    WriteTexture("mix.tga", Picture(32, 32));
    ASSERT_TRUE(Init());
    CFont* font = CFontsManager::GetFont("mix");
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->GetName(), "mix");
    EXPECT_EQ(font->GetGlyph(u'B'), 1) << "group 0 is the frame named 0000";
    EXPECT_EQ(font->GetGlyph(u'A'), 0);
    EXPECT_EQ(font->GetGlyph(u'y'), 2);
    EXPECT_EQ(font->GetGlyph(u'C'), -1);
    EXPECT_EQ(font->GetHeight(), 20u) << "the height of the lowest code, A";
    // (10 + 6 + 3 x 8) / 5 characters.
    EXPECT_EQ(font->GetAverageWidth(), 8u);
    EXPECT_EQ(font->GetGlyphWidth(u'B'), 6u);
    EXPECT_EQ(font->GetGlyphWidth(u'C'), 8u);
    CVec2 a, b;
    font->GetGlyphUVMin(a, u'B');
    font->GetGlyphUVMax(b, u'B');
    // The frame of B starts at x 12 and is 6 wide in a 32 texel atlas, so u runs from 12 / 32 to
    // 18 / 32.
    EXPECT_FLOAT_EQ(a.x, 12 / 32.0f);
    EXPECT_FLOAT_EQ(b.x, 18 / 32.0f);
    EXPECT_FLOAT_EQ(b.y, 14 / 32.0f);
    font->GetGlyphUVMin(a, u'C');
    font->GetGlyphUVMax(b, u'C');
    // An unknown character gets an empty UV rectangle but still the average width, so it takes up
    // room without showing a picture.
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(b.x, 0.0f);
    EXPECT_EQ(b.y, 0.0f);
}

TEST_F(FontTest, UnusableFontsAreRefusedAndOnlyTheVersionIsLogged)
{
    // One broken font: what goes into its files, whether it has a texture, and whether the refusal
    // is expected to be logged. Empty groups or frames mean that the .sym or .dat file is not
    // written at all.
    struct Case
    {
        const char* name;
        std::vector<std::u16string> groups;
        std::vector<SheetFrame> frames;
        uint16_t version;
        bool texture;
        bool logged;
    };
    const std::vector<SheetFrame> two = {{0, 0, 4, 4, "0000.tga"}, {4, 0, 4, 4, "0001.tga"}};
    // Apart from the missing files and the version, the cases break the match of groups and
    // frames. threegroups has more groups than frames, shortname a frame without a number,
    // bignumber the number 2 where only 0 and 1 exist. In nogroup1 both frames claim 0 and leave
    // group 1 without one, and blank holds only spaces, which separate groups, so it has none.
    Case cases[] = {
        {"threegroups", {u"a", u"b", u"c"}, two, 2, true, false},
        {"shortname", {u"a", u"b"}, {{0, 0, 4, 4, "0000.tga"}, {4, 0, 4, 4, ".tga"}}, 2, true, false},
        {"bignumber", {u"a", u"b"}, {{0, 0, 4, 4, "0000.tga"}, {4, 0, 4, 4, "0002.tga"}}, 2, true, false},
        {"nogroup1", {u"a", u"b"}, {{0, 0, 4, 4, "0000.tga"}, {4, 0, 4, 4, "0000.tga"}}, 2, true, false},
        {"notexture", {u"a", u"b"}, two, 2, false, false},
        {"version1", {u"a", u"b"}, two, 1, true, true},
        {"nosym", {}, two, 2, true, false},
        {"nodat", {u"a"}, {}, 2, true, false},
        {"blank", {u"   "}, two, 2, true, false},
    };
    for (const Case& c : cases)
    {
        std::string name = c.name;
        if (!c.groups.empty())
            WriteFile(name + ".sym", vp3tools::WriteSymbolTable(c.groups));
        if (!c.frames.empty())
        {
            SheetDesc d;
            d.version = c.version;
            d.frames = c.frames;
            WriteSheetFile(name + ".dat", d);
        }
        if (c.texture)
            WriteTexture(name + ".tga", Picture(8, 4));
    }
    std::vector<uint8_t> shortDat = vp3tools::WriteSheet(SheetDesc{2, two, {}, {}, {}});
    shortDat.resize(77);
    WriteFile("short.sym", vp3tools::WriteSymbolTable(std::u16string(u"a")));
    WriteFile("short.dat", shortDat);
    WriteTexture("short.tga", Picture(8, 4));
    ASSERT_TRUE(Init());
    for (const Case& c : cases)
    {
        // Cleared for each font, so that the version message of one case cannot count for the
        // next.
        m_Log.Clear();
        EXPECT_EQ(CFontsManager::GetFont(c.name), nullptr) << c.name;
        std::string line =
            std::string("CFont::Create: unsupported version of framesholder '") + c.name + ".dat'";
        EXPECT_EQ(m_Log.Contains(line), c.logged) << c.name;
        // The number of lines is checked only where the texture exists, because a missing texture
        // may bring a message of its own.
        if (c.texture)
        {
            EXPECT_EQ(m_Log.Lines().size(), c.logged ? 1u : 0u) << c.name;
        }
    }
    EXPECT_EQ(CFontsManager::GetFont("short"), nullptr);
    EXPECT_EQ(CFontsManager::GetFontCount(), 0u);
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u);
}

TEST_F(FontTest, ASymbolTableOfMoreThan511UnitsIsCut)
{
    // One group of 600 characters: the first 511 are read.
    std::u16string many;
    // The codes run from 33 to 632, so there is no space among them to split the group and no
    // surrogate.
    for (int i = 0; i < 600; i++)
        many.push_back(char16_t(u'!' + i));
    WriteFile("long.sym", vp3tools::WriteSymbolTable(many));
    WriteSheetFile("long.dat", SheetDesc{2, {{0, 0, 4, 4, "0000.tga"}}, {}, {}, {}});
    WriteTexture("long.tga", Picture(4, 4));
    ASSERT_TRUE(Init());
    CFont* font = CFontsManager::GetFont("long");
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(m_Log.Contains("CFont_LoadSymbolTable: too many symbols in symbol table"));
    // Index 510 is the last of the 511 units read and index 511 the first one cut.
    EXPECT_EQ(font->GetGlyph(uint16_t(u'!' + 510)), 0);
    EXPECT_EQ(font->GetGlyph(uint16_t(u'!' + 511)), -1);
}

TEST_F(FontTest, TheCacheTellsNamesApartByteForByte)
{
    WriteSerif();
    ASSERT_TRUE(Init());
    CFont* font = CFontsManager::GetFont("serif");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(CFontsManager::GetFont("serif"), font);
    EXPECT_EQ(CFontsManager::GetFontCount(), 1u);
    // The files are found whatever the case; the cache keeps the name as asked for.
    CFont* other = CFontsManager::GetFont("SERIF");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, font);
    EXPECT_STREQ(other->GetName(), "SERIF");
    EXPECT_EQ(CFontsManager::GetFont("SERIF"), other);
    EXPECT_EQ(CFontsManager::GetFontCount(), 2u);
    // The texture cache, unlike the font cache, takes both spellings for the same texture, and
    // each font holds one of the two references.
    EXPECT_EQ(CTexturesManager::GetReferenceCount(font->GetTexture()), 2u) << "one texture, shared";
}

TEST_F(FontTest, NamesOf64CharactersOrMoreAreRefused)
{
    WriteFile("readme.txt", "");
    ASSERT_TRUE(Init());
    const std::string name(64, 'f');
    EXPECT_EQ(CFontsManager::GetFont(name.c_str()), nullptr);
    EXPECT_EQ(CFontsManager::GetFont(std::string(300, 'g').c_str()), nullptr);
    EXPECT_EQ(CFontsManager::GetFontCount(), 0u);
    // No such font files exist, so a null result alone would prove little; the message shows that
    // the name itself was refused.
    EXPECT_TRUE(m_Log.Contains("CFontsManager::GetFont: font name"));
}

TEST_F(FontTest, AFailedFontIsTriedAgainAndAChangedSymbolTableReloadsIt)
{
    WriteFile("readme.txt", "");
    ASSERT_TRUE(Init());
    CFontsManager::Initialize();
    EXPECT_EQ(CFontsManager::GetFont("serif"), nullptr);
    // Init has to run again to pick up the new files. The fonts manager is left running on purpose
    // of the check: had it cached the failure, the next GetFont would still return null.
    CFileSystem::Deinitialize();
    WriteSerif();
    ASSERT_TRUE(Init());
    ASSERT_NE(CFontsManager::GetFont("serif"), nullptr) << "the failure was not cached";

    CFontsManager::GetListeners().Call("serif.dat");
    EXPECT_EQ(CFontsManager::GetFontCount(), 1u);
    // Only the symbol table's name drops the font; the sheet's name above left it cached. The font
    // and its texture are gone after this call, so a pointer obtained earlier must not be used any
    // more.
    CFontsManager::GetListeners().Call("serif.sym");
    EXPECT_EQ(CFontsManager::GetFontCount(), 0u);
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u);
    ASSERT_NE(CFontsManager::GetFont("Serif"), nullptr);
    EXPECT_EQ(CFontsManager::GetFontCount(), 1u);
    CFontsManager::Shutdown();
    EXPECT_EQ(CFontsManager::GetFontCount(), 0u);
    EXPECT_EQ(CFontsManager::GetListeners().GetCount(), 0);
}

TEST_F(FontTest, SpacingFixesTheLineStepWhenItIsSet)
{
    WriteFont("twenty", {{u"a", 10, 20}});
    WriteFont("forty", {{u"a", 10, 40}});
    ASSERT_TRUE(Init());
    CFont* twenty = CFontsManager::GetFont("twenty");
    ASSERT_NE(twenty, nullptr);
    std::unique_ptr<CTextRenderer> box(NEW CTextRenderer(twenty));
    EXPECT_FLOAT_EQ(box->GetSpacing().y, 20 / 1024.0f) << "the constructor sets the spacing (0, 0)";
    // x becomes a fraction of the 1280 reference width. y is the full line step, font height plus
    // spacing: (20 + 4) / 1024.
    box->SetSpacing(CVec2(6.4f, 4.0f));
    EXPECT_FLOAT_EQ(box->GetSpacing().x, 6.4f / 1280.0f);
    EXPECT_FLOAT_EQ(box->GetSpacing().y, 24 / 1024.0f);
    box->SetFont(CFontsManager::GetFont("forty"));
    // The step was worked out when the spacing was set and stays with the old font's height. Taken
    // from the new font it would be 44 / 1024.
    EXPECT_FLOAT_EQ(box->GetSpacing().y, 24 / 1024.0f);

    std::unique_ptr<CTextRenderer> empty(NEW CTextRenderer(nullptr));
    EXPECT_FLOAT_EQ(empty->GetSpacing().y, 0.0f);
    empty->SetText(u"a");
    empty->Update();
    EXPECT_EQ(empty->GetQuadCount(), 0u) << "no layout without a font";
}

TEST_F(FontTest, OnlyAChangeMakesTheLayoutDirty)
{
    WriteSerif();
    ASSERT_TRUE(Init());
    std::unique_ptr<CTextRenderer> box(NEW CTextRenderer(CFontsManager::GetFont("serif")));
    box->SetText(u"ab");
    box->SetPosition(CVec2(0.1f, 0.2f));
    box->SetSize(CVec2(0.5f, 0.5f));
    box->Update();
    EXPECT_FALSE(box->IsDirty());
    EXPECT_EQ(box->GetQuadCount(), 2u);
    // Each setter is given the value already in force; colour, alignment, wrap mode and spacing
    // were not set before, so those calls repeat the defaults.
    box->SetPosition(CVec2(0.1f, 0.2f));
    box->SetSize(CVec2(0.5f, 0.5f));
    box->SetColor(0xFFFFFFFFu);
    box->SetAlignment(0);
    box->SetWrapMode(0);
    box->SetSpacing(CVec2(0.0f, 0.0f));
    box->SetFont(CFontsManager::GetFont("serif"));
    EXPECT_FALSE(box->IsDirty());
    box->SetText(u"ab");
    EXPECT_TRUE(box->IsDirty()) << "a text always counts as a change";
    box->Update();
    box->SetColor(0xFF00FF00u);
    EXPECT_TRUE(box->IsDirty());
    box->Update();
    EXPECT_EQ(box->GetVertexBuffer()->GetDiffuseValue(0), 0xFF00FF00u);
    // Bounds in screen fractions: from the first glyph's bottom-left to the last one's top-right.
    EXPECT_FLOAT_EQ(box->GetBounds().min.x, 0.1f);
    // Two letters of 0.0625 take the right edge from 0.1 to 0.225.
    EXPECT_FLOAT_EQ(box->GetBounds().max.x, 0.1f + 2 * G);
    EXPECT_FLOAT_EQ(box->GetBounds().min.y, 0.2f);
    EXPECT_FLOAT_EQ(box->GetBounds().max.y, 0.2f + 32 / 1024.0f);
}

TEST_F(FontTest, TextIsCutAt2048Characters)
{
    WriteSerif();
    ASSERT_TRUE(Init());
    std::unique_ptr<CTextRenderer> box(NEW CTextRenderer(CFontsManager::GetFont("serif")));
    std::u16string text(3000, u'a');
    box->SetText(text.c_str());
    EXPECT_EQ(box->GetLength(), 2048u);
    EXPECT_EQ(std::u16string(box->GetText()).size(), 2048u);
    box->SetSize(CVec2(1.0f, 1.0f));
    box->SetWrapMode(1);
    box->Update();
    EXPECT_GT(box->GetQuadCount(), 0u);
    // A line of the full width holds 16 letters, so 2048 would need 128 lines, four times the
    // height of the screen. The test therefore fixes only the limits and not an exact count.
    EXPECT_LE(box->GetQuadCount(), 2048u);
}

// Glyphs as the layout rules place them, read back from the vertex buffer: the pen at the
// bottom-left corner (vertex 2), the top edge (vertex 0) with its italic shift, the colour.
TEST_F(FontTest, LayoutPlacesGlyphsByWrapModeAlignmentAndEscapes)
{
    WriteSerif();
    ASSERT_TRUE(Init());
    CFont* font = CFontsManager::GetFont("serif");
    ASSERT_NE(font, nullptr);
    struct Glyph
    {
        // y is the top of the glyph's line; the pen itself is 24 pixels lower, which the checks
        // below add.
        float x, y; // render-target pixels of the pen
        uint32_t color = 0xFFFFFFFFu;
        float italic = 0;
    };
    struct Case
    {
        const char* what;
        std::u16string text;
        uint32_t wrap, alignment;
        float width;
        std::vector<Glyph> glyphs;
        float spacingPx = 0;
    };
    // The box starts at (128, 96) target pixels; letters advance 64 pixels, the space 48, a line 24.
    const float x0 = 128, y0 = 96;
    // A space advances by the average width, 60 reference pixels or 48 on the target.
    const float S = 60 / 1280.0f;
    // Widths sit right at the limits. 4 * G + S holds "ab ab" exactly, and 0.001 less sends the
    // second word down. Under wrap mode 1, 3 * G is exactly three letters, yet only two stay on a
    // line. Without wrapping, 0.1 is 102.4 pixels: b starts at 64 and is kept, the space at 128 is
    // not. The right edge of a 0.5 box is 128 + 512 = 640, and a centred line of 132 starts (512 -
    // 132) / 2 = 190 in. In the colour escapes 9 gives FC and 1 gives 1C, in the order red, green,
    // blue.
    Case cases[] = {
        {"words that fit",
         u"ab ab",
         2,
         0,
         4 * G + S,
         {{x0, y0}, {x0 + 64, y0}, {x0 + 128, y0}, {x0 + 176, y0}, {x0 + 240, y0}}},
        {"a word that does not fit goes to the next line",
         u"ab ab",
         2,
         0,
         4 * G + S - 0.001f,
         {{x0, y0}, {x0 + 64, y0}, {x0 + 128, y0}, {x0, y0 + 24}, {x0 + 64, y0 + 24}}},
        {"a word wider than the box breaks where it overflows",
         u"abab",
         2,
         0,
         3 * G + 0.001f,
         {{x0, y0}, {x0 + 64, y0}, {x0 + 128, y0}, {x0, y0 + 24}}},
        {"any character", u"abab", 1, 0, 3 * G, {{x0, y0}, {x0 + 64, y0}, {x0, y0 + 24}, {x0 + 64, y0 + 24}}},
        {"no wrap: only line feeds break, the right edge clips",
         u"ab ab\na",
         0,
         0,
         0.1f,
         {{x0, y0}, {x0 + 64, y0}, {x0, y0 + 24}}},
        // 5 reference pixels of spacing are 4 target pixels: "ab" is a line of 132 pixels.
        {"right, without the spacing after the last character",
         u"ab\n",
         0,
         1,
         0.5f,
         {{640 - 132, y0}, {640 - 64, y0}},
         5},
        {"centred", u"ab", 0, 2, 0.5f, {{128 + 190, y0}, {128 + 190 + 68, y0}}, 5},
        {"colour, reset and italic escapes",
         u"^900a^Cb^Ia",
         0,
         0,
         1.0f,
         {{x0, y0, 0xFFFC0000u}, {x0 + 64, y0}, {x0 + 128, y0, 0xFFFFFFFFu, 24}}},
        {"a caret and any three characters colour the drawing",
         u"^ab1a",
         0,
         0,
         1.0f,
         {{x0, y0, 0xFF00001Cu}}},
        {"a caret at the very end is a glyph", u"a^", 0, 0, 1.0f, {{x0, y0}, {x0 + 64, y0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTextRenderer> box(NEW CTextRenderer(font));
        // 0.125 of a 1024 x 768 target is the (128, 96) that the expected positions start from.
        box->SetPosition(CVec2(0.125f, 0.125f));
        box->SetSize(CVec2(c.width, 0.5f));
        box->SetWrapMode(c.wrap);
        box->SetAlignment(c.alignment);
        box->SetSpacing(CVec2(c.spacingPx, 0.0f));
        box->SetText(c.text.c_str());
        box->Update();
        const CVertexBuffer* vb = box->GetVertexBuffer();
        // Must stop the case on a mismatch, since the loop reads six vertices for each expected
        // glyph.
        ASSERT_EQ(box->GetQuadCount(), c.glyphs.size());
        for (size_t i = 0; i < c.glyphs.size(); i++)
        {
            const Glyph& g = c.glyphs[i];
            const uint32_t q = uint32_t(i) * 6;
            EXPECT_NEAR(vb->GetPosition(q + 2)->x, g.x, 1e-3f) << "glyph " << i;
            EXPECT_NEAR(vb->GetPosition(q + 0)->y, g.y, 1e-3f) << "glyph " << i;
            EXPECT_NEAR(vb->GetPosition(q + 2)->y, g.y + 24, 1e-3f) << "glyph " << i;
            // The top edge of an italic glyph is moved right by 24 pixels, as much as the line is
            // high; an upright one has no shift.
            EXPECT_NEAR(vb->GetPosition(q + 0)->x - g.x, g.italic, 1e-3f) << "glyph " << i;
            EXPECT_EQ(vb->GetDiffuseValue(q), g.color) << "glyph " << i;
            // An rhw of 1 goes with vertices already in screen pixels, which Direct3D does not
            // transform again.
            EXPECT_EQ(*vb->GetRhw(q), 1.0f);
        }
    }
}
