// A line of text drawn through the Direct3D stand-in against a reference image made from the same
// glyph bitmaps, placed by the layout rules: layout and drawing agree.

#include "engine/graphics/cfont.h"
#include "engine/graphics/cfontsmanager.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctextrenderer.h"
#include "sprite_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
constexpr uint32_t kClear = 0x203040;

// Four glyphs of 10 x 16 texels, each of four blocks (columns 0-4 and 5-9, rows 0-7 and 8-15) in
// its own colours, some transparent or half transparent. Shown at 0.8 x 0.75 they become 8 x 12
// pixels, and a pen on a half pixel samples every pixel within one block, so the filter changes
// nothing and the reference is exact.
const uint32_t kBlocks[4][4] = {
    {0xFFFF0000u, 0x00000000u, 0xFF00FF00u, 0xFF0000FFu},
    {0xFFFFFFFFu, 0x80FF8000u, 0x00FFFFFFu, 0xFF808080u},
    {0xFF00FFFFu, 0xFFFF00FFu, 0x80FFFFFFu, 0xFF102030u},
    {0x00000000u, 0xFFC0C0C0u, 0xFF400000u, 0x80004000u},
};
constexpr uint32_t kGlyphW = 10, kGlyphH = 16;

uint32_t GlyphTexel(uint32_t glyph, uint32_t x, uint32_t y)
{
    return kBlocks[glyph][(y >= 8 ? 2 : 0) + (x >= 5 ? 1 : 0)];
}

double Ch(uint32_t c, int shift)
{
    return double((c >> shift) & 0xFF);
}

// The glyph sampled at texel coordinates (s, t) with a bilinear filter, as four channels 0..255
// in the order B, G, R, A.
void Sample(uint32_t glyph, double s, double t, double out[4])
{
    const double fs = s - 0.5, ft = t - 0.5;
    const int x0 = int(std::floor(fs)), y0 = int(std::floor(ft));
    const double ax = fs - x0, ay = ft - y0;
    auto texel = [&](int x, int y)
    { return GlyphTexel(glyph, uint32_t(std::clamp(x, 0, 9)), uint32_t(std::clamp(y, 0, 15))); };
    for (int k = 0; k < 4; k++)
    {
        const int shift = 8 * k;
        out[k] = (1 - ay) * ((1 - ax) * Ch(texel(x0, y0), shift) + ax * Ch(texel(x0 + 1, y0), shift)) +
                 ay * ((1 - ax) * Ch(texel(x0, y0 + 1), shift) + ax * Ch(texel(x0 + 1, y0 + 1), shift));
    }
}

class FontRenderTest : public SpriteDeviceTest
{
protected:
    void TearDown() override
    {
        CFontsManager::Shutdown();
        SpriteDeviceTest::TearDown();
    }
};
} // namespace

TEST_F(FontRenderTest, ALineOfTextMatchesItsGlyphBitmapsPlacedByTheLayoutRules)
{
    const std::vector<GlyphSpec> groups = {{u"A", 10, 16}, {u"B", 10, 16}, {u"C", 10, 16}, {u"D", 10, 16}};
    std::vector<vp3tools::SheetFrame> frames = FontFrames(groups);
    Picture atlas(64, 16);
    for (uint32_t g = 0; g < 4; g++)
        for (uint32_t y = 0; y < kGlyphH; y++)
            for (uint32_t x = 0; x < kGlyphW; x++)
                atlas.Set(frames[g].x + x, y, GlyphTexel(g, x, y));
    WriteFont("blocks", groups, atlas);
    ASSERT_TRUE(Init());
    CFont* font = CFontsManager::GetFont("blocks");
    ASSERT_NE(font, nullptr);

    // The pen starts half a pixel right of and below a pixel corner.
    const double left = 40.5, top = 30.5;
    std::unique_ptr<CTextRenderer> box(NEW CTextRenderer(font));
    box->SetPosition(CVec2(float(left / 1024.0), float(top / 768.0)));
    box->SetSize(CVec2(0.5f, 0.5f));
    box->SetSpacing(CVec2(5.0f, 0.0f));
    box->SetColor(0xFFFFFFFFu);
    const std::u16string text = u"AB^090CDA";
    box->SetText(text.c_str());
    box->Update();
    ASSERT_EQ(box->GetQuadCount(), 5u);

    BeginFrame(kClear);
    box->Render();
    EndFrame();

    // The reference: each glyph 10 x 0.8 = 8 pixels wide and 16 x 0.75 = 12 high, the pen moving
    // on by 8 pixels and 5 x 0.8 = 4 of spacing; "^090" colours the glyphs after it (0, 252, 0).
    struct Placed
    {
        uint32_t glyph;
        uint32_t color;
    } placed[] = {{0, 0xFFFFFFFFu}, {1, 0xFFFFFFFFu}, {2, 0xFF00FC00u}, {3, 0xFF00FC00u}, {0, 0xFF00FC00u}};
    std::vector<uint32_t> reference(size_t(m_Width) * m_Height, kClear);
    for (size_t i = 0; i < std::size(placed); i++)
    {
        const double x0 = left + 12.0 * double(i), y0 = top;
        // Pixel centres are the integer coordinates; a quad covers the centres from its top-left
        // edge (included) to its bottom-right edge (excluded).
        for (int py = int(std::ceil(y0)); py < y0 + 12; py++)
            for (int px = int(std::ceil(x0)); px < x0 + 8; px++)
            {
                double texel[4];
                Sample(placed[i].glyph, (px - x0) * 10.0 / 8.0, (py - y0) * 16.0 / 12.0, texel);
                const double a = texel[3] * Ch(placed[i].color, 24) / 255.0 / 255.0;
                uint32_t& out = reference[size_t(py) * m_Width + size_t(px)];
                uint32_t mixed = 0;
                for (int k = 0; k < 3; k++)
                {
                    const double src = texel[k] * Ch(placed[i].color, 8 * k) / 255.0;
                    const double v = src * a + Ch(out, 8 * k) * (1 - a);
                    mixed |= uint32_t(std::lround(v)) << (8 * k);
                }
                out = mixed;
            }
    }

    int bad = 0;
    for (uint32_t y = 0; y < 80; y++)
        for (uint32_t x = 0; x < 160; x++)
        {
            const uint32_t got = Px(x, y), want = reference[size_t(y) * m_Width + x];
            int d = 0;
            for (int s = 0; s <= 16; s += 8)
                d = std::max(d, std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)));
            if (d > 1 && bad++ < 8)
                ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << got << " instead of "
                              << want;
        }
    EXPECT_EQ(bad, 0);
}

TEST_F(FontRenderTest, TextDrawsNothingWithoutAFontOrGlyphs)
{
    WriteFont("blocks", {{u"A", 10, 16}});
    ASSERT_TRUE(Init());
    std::unique_ptr<CTextRenderer> none(NEW CTextRenderer(nullptr));
    none->SetText(u"A");
    none->Update();
    std::unique_ptr<CTextRenderer> empty(NEW CTextRenderer(CFontsManager::GetFont("blocks")));
    empty->Update();
    TestD3DCallLogEnable(true);
    none->Render();
    empty->Render();
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(FontRenderTest, TextAndSpritesLookTheSameAfterTheDeviceWasLost)
{
    const std::vector<GlyphSpec> groups = {{u"A", 10, 16}, {u"B", 10, 16}};
    std::vector<vp3tools::SheetFrame> frames = FontFrames(groups);
    Picture atlas(32, 16);
    for (uint32_t g = 0; g < 2; g++)
        for (uint32_t y = 0; y < kGlyphH; y++)
            for (uint32_t x = 0; x < kGlyphW; x++)
                atlas.Set(frames[g].x + x, y, GlyphTexel(g, x, y));
    WriteFont("blocks", groups, atlas);
    WriteTexture("tile.tga", Picture::Distinct(16, 16));
    ASSERT_TRUE(Init());
    std::unique_ptr<CTextRenderer> box(NEW CTextRenderer(CFontsManager::GetFont("blocks")));
    box->SetPosition(CVec2(20.5f / 1024.0f, 0.1f));
    box->SetSize(CVec2(0.5f, 0.5f));
    box->SetText(u"ABBA");
    box->Update();
    ASSERT_EQ(box->GetQuadCount(), 4u);
    std::unique_ptr<CSprite> sprite(NEW CSprite(CFramesHolder::Create("tile")));
    sprite->SetSize(CVec2(16.0f, 16.0f));
    sprite->SetPosition(CVec2(100.0f, 100.0f));
    auto draw = [&]
    {
        BeginFrame(kClear);
        box->Render();
        sprite->Render();
        CRenderDevice::EndScene();
    };
    draw();
    CRenderDevice::Present(&m_Wnd);
    std::vector<DWORD> before;
    UINT w = 0, h = 0;
    ASSERT_TRUE(TestD3DReadFrame(before, w, h));
    ASSERT_EQ(before[size_t(100) * w + 100] & 0xFFFFFFu, Picture::Distinct(16, 16).Get(0, 0) & 0xFFFFFFu);

    TestD3DMakeLost(1);
    draw();
    EXPECT_EQ(CRenderDevice::Present(&m_Wnd), D3DERR_DEVICELOST);
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    draw();
    EndFrame();
    int bad = 0;
    for (size_t i = 0; i < before.size(); i++)
        if ((before[i] & 0xFFFFFFu) != (m_Frame[i] & 0xFFFFFFu) && bad++ < 5)
            ADD_FAILURE() << "pixel " << i % w << ", " << i / w << std::hex << ": " << m_Frame[i]
                          << " instead of " << before[i];
    EXPECT_EQ(bad, 0);
}
