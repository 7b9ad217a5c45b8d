// Pre-transformed drawing: pixel centres, culling, viewport, clear, alpha test and blending.

#include "d3d8_fixture.h"

#include <vector>

namespace
{

DWORD Texel(int i, int j)
{
    return D3DCOLOR_ARGB(255, 40 + 50 * i, 30 + 60 * j, 200 - 20 * (i + j));
}

class D3D8Raster : public D3D8Test
{
};

// An unrotated 4 x 4 quad placed as sprites place it covers exactly 4 x 4 pixels, one texel each,
// with point and with linear filtering.
TEST_F(D3D8Raster, QuadCoversItsPixelsTexelForTexel)
{
    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR})
    {
        DWORD texels[16];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                texels[j * 4 + i] = Texel(i, j);
        IDirect3DTexture8* tex = Texture(4, 4, D3DFMT_A8R8G8B8, texels, 16);
        ASSERT_NE(tex, nullptr);
        m_dev->BeginScene();
        Clear(0x000000);
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetTextureStageState(0, D3DTSS_MAGFILTER, filter);
        m_dev->SetTextureStageState(0, D3DTSS_MINFILTER, filter);
        const int x0 = 10, y0 = 7;
        ASSERT_EQ(Quad(x0 - 0.5f, y0 - 0.5f, x0 + 3.5f, y0 + 3.5f, 0xFFFFFFFF), D3D_OK);
        Present();
        for (int y = y0 - 2; y < y0 + 6; ++y)
            for (int x = x0 - 2; x < x0 + 6; ++x)
            {
                bool inside = x >= x0 && x < x0 + 4 && y >= y0 && y < y0 + 4;
                DWORD want = inside ? Texel(x - x0, y - y0) & 0xFFFFFF : 0;
                EXPECT_EQ(Px(x, y), want) << "filter " << filter << " at " << x << "," << y;
            }
        m_dev->SetTexture(0, nullptr);
        tex->Release();
    }
}

// Edges on pixel centres follow Direct3D's top-left rule: a quad from (2, 3) to (6, 9) covers
// columns 2..5 and rows 3..8.
TEST_F(D3D8Raster, EdgesOnPixelCentresFollowTopLeftRule)
{
    m_dev->BeginScene();
    Clear(0x000000);
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    ASSERT_EQ(Quad(2, 3, 6, 9, 0xFFFFFFFF), D3D_OK);
    Present();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 9; ++x)
        {
            bool inside = x >= 2 && x < 6 && y >= 3 && y < 9;
            EXPECT_EQ(Px(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
        }
}

// Counter-clockwise culling: the sprite strip order draws both triangles; a mirrored quad is
// culled; with culling off it draws; clockwise culling culls the unmirrored one.
TEST_F(D3D8Raster, CullingByScreenWindingAndStripParity)
{
    struct Case
    {
        DWORD cull;
        bool mirrored;
        bool drawn;
    } cases[] = {
        {D3DCULL_CCW, false, true}, {D3DCULL_CCW, true, false}, {D3DCULL_NONE, true, true},
        {D3DCULL_CW, false, false}, {D3DCULL_CW, true, true},
    };
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0x000000);
        SpriteStates();
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        m_dev->SetRenderState(D3DRS_CULLMODE, c.cull);
        if (c.mirrored)
            ASSERT_EQ(Quad(20.5f, 4.5f, 4.5f, 20.5f, 0xFF00FF00), D3D_OK);
        else
            ASSERT_EQ(Quad(4.5f, 4.5f, 20.5f, 20.5f, 0xFF00FF00), D3D_OK);
        Present();
        // Both triangles of the strip: one pixel near each corner.
        for (auto [x, y] : {std::pair{6, 6}, std::pair{18, 18}, std::pair{18, 6}, std::pair{6, 18}})
            EXPECT_EQ(Px(x, y), c.drawn ? 0x00FF00u : 0u)
                << "cull " << c.cull << " mirrored " << c.mirrored << " at " << x << "," << y;
    }
}

// A sub-viewport confines both Clear and pre-transformed drawing.
TEST_F(D3D8Raster, ViewportConfinesClearAndDrawing)
{
    m_dev->BeginScene();
    Clear(0xFF0000);
    D3DVIEWPORT8 vp = {10, 8, 20, 16, 0.0f, 1.0f};
    ASSERT_EQ(m_dev->SetViewport(&vp), D3D_OK);
    Clear(0x00FF00);
    Present();
    for (int y = 0; y < int(kH); ++y)
        for (int x = 0; x < int(kW); ++x)
        {
            bool inside = x >= 10 && x < 30 && y >= 8 && y < 24;
            ASSERT_EQ(Px(x, y), inside ? 0x00FF00u : 0xFF0000u) << x << "," << y;
        }

    m_dev->BeginScene();
    vp = {0, 0, kW, kH, 0.0f, 1.0f};
    m_dev->SetViewport(&vp);
    Clear(0x000000);
    vp = {10, 8, 20, 16, 0.0f, 1.0f};
    m_dev->SetViewport(&vp);
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ASSERT_EQ(Quad(-0.5f, -0.5f, kW - 0.5f, kH - 0.5f, 0xFF0000FF), D3D_OK);
    Present();
    for (int y = 0; y < int(kH); ++y)
        for (int x = 0; x < int(kW); ++x)
        {
            bool inside = x >= 10 && x < 30 && y >= 8 && y < 24;
            ASSERT_EQ(Px(x, y), inside ? 0x0000FFu : 0u) << x << "," << y;
        }

    // A viewport outside the render target is refused and changes nothing.
    vp = {60, 0, 10, 10, 0.0f, 1.0f};
    EXPECT_EQ(m_dev->SetViewport(&vp), D3DERR_INVALIDCALL);
    D3DVIEWPORT8 got;
    m_dev->GetViewport(&got);
    EXPECT_EQ(got.X, 10u);
}

// Clear's rectangles: inverted corners are skipped, a count of 0 with rectangles clears nothing,
// no rectangles clear the whole viewport whatever the count.
TEST_F(D3D8Raster, ClearRectangleRules)
{
    const D3DRECT normal = {2, 2, 6, 6}, inverted = {20, 20, 10, 10};
    struct Case
    {
        const char* name;
        DWORD count;
        std::vector<D3DRECT> rects;
        bool normalCleared, invertedCleared, elsewhereCleared;
    } cases[] = {
        {"a normal and an inverted rectangle", 2, {normal, inverted}, true, false, false},
        {"count 0 with rectangles", 0, {normal}, false, false, false},
        {"count 1 without rectangles", 1, {}, true, true, true},
        {"count 0 without rectangles", 0, {}, true, true, true},
    };
    for (const Case& c : cases)
    {
        Clear(0x000000);
        EXPECT_EQ(m_dev->Clear(c.count, c.rects.empty() ? nullptr : c.rects.data(), D3DCLEAR_TARGET, 0x00FF00,
                               1.0f, 0),
                  D3D_OK)
            << c.name;
        Present();
        auto want = [](bool cleared) { return cleared ? 0x00FF00u : 0u; };
        EXPECT_EQ(Px(3, 3), want(c.normalCleared)) << c.name;
        EXPECT_EQ(Px(15, 15), want(c.invertedCleared)) << c.name;
        EXPECT_EQ(Px(40, 30), want(c.elsewhereCleared)) << c.name;
    }
}

// The alpha test compares the stage's 8-bit alpha with ALPHAREF on the 0..255 scale: with 7 and
// GREATER, 8 passes and 7 does not; a modulated alpha is rounded first (14 x 128 / 255 = 7.03 is
// 7, 15 x 128 / 255 = 7.53 is 8).
TEST_F(D3D8Raster, AlphaTestComparesEightBitAlpha)
{
    const BYTE alphas[6] = {6, 7, 8, 14, 15, 255};
    DWORD texels[6];
    for (int i = 0; i < 6; ++i)
        texels[i] = DWORD(alphas[i]) << 24 | 0xFFFFFF;
    IDirect3DTexture8* tex = Texture(6, 1, D3DFMT_A8R8G8B8, texels, 24);
    ASSERT_NE(tex, nullptr);
    struct Case
    {
        DWORD func;
        BYTE diffuseAlpha;
    } cases[] = {{D3DCMP_GREATER, 255},   {D3DCMP_GREATEREQUAL, 255}, {D3DCMP_LESS, 255},
                 {D3DCMP_LESSEQUAL, 255}, {D3DCMP_EQUAL, 255},        {D3DCMP_NOTEQUAL, 255},
                 {D3DCMP_GREATER, 128},   {D3DCMP_EQUAL, 128}};
    const int ref = 7;
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0x000000);
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        m_dev->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        m_dev->SetRenderState(D3DRS_ALPHAREF, ref);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 5.5f, 0.5f, D3DCOLOR_ARGB(c.diffuseAlpha, 255, 255, 255)), D3D_OK);
        Present();
        for (int i = 0; i < 6; ++i)
        {
            const int a = (alphas[i] * c.diffuseAlpha + 127) / 255;
            const bool pass = c.func == D3DCMP_GREATER        ? a > ref
                              : c.func == D3DCMP_GREATEREQUAL ? a >= ref
                              : c.func == D3DCMP_LESS         ? a < ref
                              : c.func == D3DCMP_LESSEQUAL    ? a <= ref
                              : c.func == D3DCMP_EQUAL        ? a == ref
                                                              : a != ref;
            EXPECT_EQ(Px(i, 0), pass ? 0xFFFFFFu : 0u)
                << "func " << c.func << " diffuse alpha " << int(c.diffuseAlpha) << " texel alpha "
                << int(alphas[i]);
        }
    }
    m_dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// Blending as Direct3D defines it, rounded once to the nearest 1/255: colour x source factor
// plus background x destination factor. Small alphas over mid greys are where rounding each
// product on its own would be one step off.
TEST_F(D3D8Raster, BlendingIsExactToTheNearestStep)
{
    struct Case
    {
        DWORD color, background, src, dst;
    } cases[] = {
        {0x80F06010, 0x204080, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {0x80F06010, 0x204080, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {0x80F06010, 0x204080, D3DBLEND_ONE, D3DBLEND_ZERO},
        {0x01808080, 0x4D4D4D, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {0x0B1C1C1C, 0x4D4D4D, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {0x03FF7F01, 0x807F7E, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
        {0xC0102030, 0xF0E0D0, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
    };
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(c.background);
        SpriteStates();
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_dev->SetRenderState(D3DRS_SRCBLEND, c.src);
        m_dev->SetRenderState(D3DRS_DESTBLEND, c.dst);
        ASSERT_EQ(Quad(0, 0, 8, 8, c.color), D3D_OK);
        Present();
        const double a = double(c.color >> 24) / 255.0;
        DWORD want = 0;
        for (int s = 0; s <= 16; s += 8)
        {
            const double src = Channel(c.color, s) / 255.0, dst = Channel(c.background, s) / 255.0;
            auto factor = [&](DWORD f)
            {
                return f == D3DBLEND_SRCALPHA      ? a
                       : f == D3DBLEND_INVSRCALPHA ? 1.0 - a
                       : f == D3DBLEND_ONE         ? 1.0
                       : f == D3DBLEND_DESTCOLOR   ? dst
                                                   : 0.0;
            };
            const double v = 255.0 * (src * factor(c.src) + dst * factor(c.dst));
            want |= DWORD(std::min(255.0, std::floor(v + 0.5))) << s;
        }
        EXPECT_EQ(Px(3, 3), want) << std::hex << "colour " << c.color << " over " << c.background << " blend "
                                  << c.src << "," << c.dst;
        EXPECT_EQ(Px(10, 10), c.background);
    }
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// Colour write mask: only the enabled channels change.
TEST_F(D3D8Raster, ColorWriteMask)
{
    m_dev->BeginScene();
    Clear(0x102030);
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_dev->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_GREEN);
    ASSERT_EQ(Quad(0, 0, 8, 8, 0xFFFFFFFF), D3D_OK);
    Present();
    EXPECT_EQ(Px(2, 2), 0x10FF30u);
}

} // namespace
