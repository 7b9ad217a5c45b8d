// Texture formats, compressed textures, texture stages, mip levels, addressing and the texture
// transform.

#include "d3d8_fixture.h"

namespace
{

class D3D8Texture : public D3D8Test
{
protected:
    // Draws the texture on an n x n quad at the top-left corner, texel for texel.
    void DrawTexture(IDirect3DTexture8* tex, int n, DWORD colorOp = D3DTOP_SELECTARG1,
                     DWORD alphaOp = D3DTOP_SELECTARG1)
    {
        m_dev->BeginScene();
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, colorOp);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
        ASSERT_EQ(Quad(-0.5f, -0.5f, n - 0.5f, n - 0.5f, 0xFFFFFFFF), D3D_OK);
        Present();
        m_dev->SetTexture(0, nullptr);
    }
    void CompressedChecks();
};

// Each uncompressed format samples as its channels say: missing alpha is opaque, A8 is black
// with alpha, L8 is grey. Alpha is seen by blending over white.
TEST_F(D3D8Texture, FormatsSampleTheirChannels)
{
    auto exp5 = [](unsigned v) { return int(std::lround(v * 255.0 / 31.0)); };
    auto exp6 = [](unsigned v) { return int(std::lround(v * 255.0 / 63.0)); };
    struct Case
    {
        D3DFORMAT format;
        UINT bytes;
        DWORD texel;
        int r, g, b, a;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 4, 0x80C04020, 0xC0, 0x40, 0x20, 0x80},
        {D3DFMT_X8R8G8B8, 4, 0x00C04020, 0xC0, 0x40, 0x20, 255},
        {D3DFMT_R5G6B5, 2, (20u << 11) | (40u << 5) | 10u, exp5(20), exp6(40), exp5(10), 255},
        {D3DFMT_X1R5G5B5, 2, (3u << 10) | (17u << 5) | 30u, exp5(3), exp5(17), exp5(30), 255},
        {D3DFMT_A1R5G5B5, 2, 0x0000u | (31u << 10) | (0u << 5) | 15u, 255, 0, exp5(15), 0},
        {D3DFMT_A4R4G4B4, 2, 0x7F3Cu, 0xFF, 0x33, 0xCC, 0x77},
        {D3DFMT_A8, 1, 0x40, 0, 0, 0, 0x40},
        {D3DFMT_L8, 1, 0x9A, 0x9A, 0x9A, 0x9A, 255},
    };
    for (const Case& c : cases)
    {
        BYTE texels[4 * 4 * 4];
        for (int i = 0; i < 16; ++i)
            memcpy(texels + i * c.bytes, &c.texel, c.bytes);
        IDirect3DTexture8* tex = Texture(4, 4, c.format, texels, 4 * c.bytes);
        ASSERT_NE(tex, nullptr);
        // Colour alone.
        Clear(0);
        DrawTexture(tex, 4);
        DWORD want = DWORD(c.r) << 16 | DWORD(c.g) << 8 | DWORD(c.b);
        EXPECT_LE(RgbDistance(Px(1, 1), want), 1)
            << "format " << c.format << std::hex << " got " << Px(1, 1) << " want " << want;
        // Alpha: white background, black colour blended with the texture's alpha.
        Clear(0xFFFFFF);
        m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_dev->BeginScene();
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
        m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF), D3D_OK);
        Present();
        m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_dev->SetTexture(0, nullptr);
        EXPECT_LE(std::abs(Channel(Px(1, 1), 8) - (255 - c.a)), 1) << "format " << c.format << " alpha";
        tex->Release();
    }
}

// A fresh texture is zero: black, and transparent where the format has alpha.
TEST_F(D3D8Texture, NewTexturesAreZeroFilled)
{
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex),
              D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(lr.Pitch, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<const DWORD*>(lr.pBits)[i], 0u);
    tex->UnlockRect(0);
    Clear(0xFFFFFF);
    DrawTexture(tex, 4);
    EXPECT_EQ(Px(1, 1), 0u);
    tex->Release();
}

// DXT1 (with its transparent index in three-colour mode) and DXT5 (interpolated alpha) decode to
// the texels of the block encoding, computed here; through the driver's S3TC and through the
// stand-in's own decoder.
TEST_F(D3D8Texture, CompressedTexturesDecode)
{
    for (bool software : {false, true})
    {
        SCOPED_TRACE(software ? "decoded by the stand-in" : "decoded by the driver");
        TestD3DDecodeDxtInSoftware(software);
        CompressedChecks();
    }
    TestD3DDecodeDxtInSoftware(false);
}

void D3D8Texture::CompressedChecks()
{
    // DXT1, four-colour block: red and blue end points, indices 0,1,2,3 along each row.
    const WORD red = 0xF800, blue = 0x001F;
    BYTE dxt1[8] = {BYTE(red), BYTE(red >> 8), BYTE(blue), BYTE(blue >> 8), 0xE4, 0xE4, 0xE4, 0xE4};
    IDirect3DTexture8* tex = Texture(4, 4, D3DFMT_DXT1, dxt1, 8);
    ASSERT_NE(tex, nullptr);
    Clear(0);
    DrawTexture(tex, 4);
    const DWORD wantRow[4] = {0xFF0000, 0x0000FF,
                              DWORD(std::lround(255 * 2 / 3.0)) << 16 | DWORD(std::lround(255 / 3.0)),
                              DWORD(std::lround(255 / 3.0)) << 16 | DWORD(std::lround(255 * 2 / 3.0))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_LE(RgbDistance(Px(x, y), wantRow[x]), 2)
                << "dxt1 " << x << "," << y << std::hex << " got " << Px(x, y);
    tex->Release();

    // DXT1, three-colour block (c0 <= c1): index 3 is transparent black, rejected by the alpha test.
    BYTE dxt1t[8] = {BYTE(blue), BYTE(blue >> 8), BYTE(red), BYTE(red >> 8), 0xE4, 0xE4, 0xE4, 0xE4};
    tex = Texture(4, 4, D3DFMT_DXT1, dxt1t, 8);
    Clear(0x00FF00);
    m_dev->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    m_dev->SetRenderState(D3DRS_ALPHAREF, 0);
    DrawTexture(tex, 4);
    m_dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    EXPECT_EQ(Px(0, 0), 0x0000FFu);
    EXPECT_EQ(Px(1, 0), 0xFF0000u);
    EXPECT_LE(RgbDistance(Px(2, 0), 0x800080), 2) << std::hex << Px(2, 0);
    EXPECT_EQ(Px(3, 0), 0x00FF00u);
    tex->Release();

    // DXT5: white colour, alpha end points 255 and 0 with eight steps, index k at texel k.
    BYTE dxt5[16] = {255, 0};
    unsigned long long abits = 0;
    for (int i = 0; i < 16; ++i)
        abits |= (unsigned long long)(i & 7) << (3 * i);
    for (int k = 0; k < 6; ++k)
        dxt5[2 + k] = BYTE(abits >> (8 * k));
    const WORD white = 0xFFFF;
    dxt5[8] = dxt5[10] = BYTE(white);
    dxt5[9] = dxt5[11] = BYTE(white >> 8);
    tex = Texture(4, 4, D3DFMT_DXT5, dxt5, 16);
    // Alpha shown as the colour: black background, white blended with the texture's alpha.
    Clear(0);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawTexture(tex, 4, D3DTOP_SELECTARG1, D3DTOP_SELECTARG1);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (int i = 0; i < 16; ++i)
    {
        int k = i & 7;
        double a = k == 0 ? 255 : k == 1 ? 0 : ((8 - k) * 255.0 + (k - 1) * 0.0) / 7.0;
        EXPECT_LE(std::abs(Channel(Px(i % 4, i / 4), 8) - int(std::lround(a))), 2) << "dxt5 texel " << i;
    }
    tex->Release();
}

// Stage operations over TEXTURE, DIFFUSE and CURRENT; an operation that reads a texture where
// none is bound passes its input on (the diffuse colour at stage 0); DISABLE at stage 0 passes
// the diffuse colour.
TEST_F(D3D8Texture, StageOperations)
{
    DWORD texels[16];
    for (DWORD& t : texels)
        t = 0xFF8040C0;
    IDirect3DTexture8* tex = Texture(4, 4, D3DFMT_A8R8G8B8, texels, 16);
    const D3DCOLOR diffuse = 0xFF808080;
    auto mod = [](int a, int b) { return int(std::lround(a * b / 255.0)); };
    const DWORD modulated =
        DWORD(mod(0x80, 0x80)) << 16 | DWORD(mod(0x40, 0x80)) << 8 | DWORD(mod(0xC0, 0x80));
    struct Case
    {
        DWORD op0, arg1, arg2;
        bool texture;
        DWORD op1, arg11, arg12;
        DWORD want;
    } cases[] = {
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_DISABLE, 0, 0, modulated},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_DISABLE, 0, 0, 0x8040C0},
        {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_DISABLE, 0, 0, 0x808080},
        {D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
         0x808080},
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, D3DTOP_DISABLE, 0, 0, 0x808080},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, D3DTOP_DISABLE, 0, 0, 0x808080},
        {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, false, D3DTOP_DISABLE, 0, 0, 0x808080},
        // stage 1 has no texture: its operations on TEXTURE keep the current colour
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT,
         0x8040C0},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT,
         0x8040C0},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT,
         modulated},
        {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, D3DTOP_SELECTARG2, D3DTA_TEXTURE,
         D3DTA_DIFFUSE, 0x808080},
    };
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0);
        SpriteStates();
        m_dev->SetTexture(0, c.texture ? tex : nullptr);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, c.op0);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        m_dev->SetTextureStageState(1, D3DTSS_COLOROP, c.op1);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG1, c.arg11);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG2, c.arg12);
        m_dev->SetTextureStageState(1, D3DTSS_ALPHAOP,
                                    c.op1 == D3DTOP_DISABLE ? D3DTOP_DISABLE : D3DTOP_SELECTARG2);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, diffuse), D3D_OK);
        Present();
        EXPECT_LE(RgbDistance(Px(1, 1), c.want), 1)
            << "ops " << c.op0 << "/" << c.op1 << std::hex << " got " << Px(1, 1) << " want " << c.want;
    }
    m_dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// Each stage's result is rounded to 8 bits before the next stage reads it: 0x80 x 0x80 / 255 is
// 64.25, kept as 64, so doubling it gives 128 (129 from the unrounded value); the final colour is
// exact, not within a step.
TEST_F(D3D8Texture, StagesRoundToEightBitsAtEachStep)
{
    DWORD texels[16];
    for (DWORD& t : texels)
        t = 0xFF808080;
    IDirect3DTexture8* tex = Texture(4, 4, D3DFMT_A8R8G8B8, texels, 16);
    struct Case
    {
        DWORD op1;
        DWORD want;
    } cases[] = {{D3DTOP_MODULATE2X, 0x808080}, {D3DTOP_MODULATE4X, 0xFFFFFF}, {D3DTOP_SELECTARG1, 0x404040}};
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0);
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
        m_dev->SetTextureStageState(1, D3DTSS_COLOROP, c.op1);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        m_dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_dev->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFF808080), D3D_OK);
        Present();
        EXPECT_EQ(Px(1, 1), c.want) << "stage 1 op " << c.op1 << std::hex << " got " << Px(1, 1);
    }
    m_dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// Without a texture, an alpha operation on TEXTURE passes the diffuse alpha, seen by blending
// black over white: SELECTARG1(TEXTURE) and MODULATE(TEXTURE, DIFFUSE) give the diffuse alpha.
TEST_F(D3D8Texture, AlphaOfAStageWithoutTexture)
{
    const int alpha = 0x40;
    for (DWORD op : {D3DTOP_SELECTARG1, D3DTOP_MODULATE})
    {
        Clear(0xFFFFFF);
        m_dev->BeginScene();
        SpriteStates();
        m_dev->SetTexture(0, nullptr);
        m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, op);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, D3DCOLOR_ARGB(alpha, 0, 0, 0)), D3D_OK);
        Present();
        m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        EXPECT_LE(std::abs(Channel(Px(1, 1), 8) - (255 - alpha)), 1) << "alpha op " << op;
    }
}

// Minification picks the mip level by texel-to-pixel ratio when mip filtering is on; without
// it the top level is used. Wrap addressing repeats the texture.
TEST_F(D3D8Texture, MipLevelsAndWrap)
{
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(16, 16, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex),
              D3D_OK);
    ASSERT_EQ(tex->GetLevelCount(), 5u);
    const DWORD colors[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
    for (UINT level = 0; level < 5; ++level)
    {
        IDirect3DSurface8* surf = nullptr;
        ASSERT_EQ(tex->GetSurfaceLevel(level, &surf), D3D_OK);
        D3DSURFACE_DESC desc;
        surf->GetDesc(&desc);
        EXPECT_EQ(desc.Width, 16u >> level);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(surf->LockRect(&lr, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < desc.Height; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * UINT(lr.Pitch))[x] =
                    colors[level];
        surf->UnlockRect();
        surf->Release();
    }
    struct Case
    {
        DWORD mip;
        DWORD want;
    } cases[] = {{D3DTEXF_NONE, 0xFF0000}, {D3DTEXF_POINT, 0x0000FF}};
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0);
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetTextureStageState(0, D3DTSS_MIPFILTER, c.mip);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        // 16 texels over 4 pixels: level 2.
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF), D3D_OK);
        Present();
        EXPECT_EQ(Px(1, 1), c.want) << "mip filter " << c.mip;
    }
    m_dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    m_dev->SetTexture(0, nullptr);
    tex->Release();

    DWORD texels[2] = {0xFFFF0000, 0xFF0000FF};
    tex = Texture(2, 1, D3DFMT_A8R8G8B8, texels, 8);
    m_dev->BeginScene();
    Clear(0);
    SpriteStates();
    m_dev->SetTexture(0, tex);
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ASSERT_EQ(Quad(-0.5f, -0.5f, 5.5f, 0.5f, 0xFFFFFFFF, 0, 0, 0, 3, 1), D3D_OK);
    Present();
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Px(x, 0), x % 2 ? 0x0000FFu : 0xFF0000u) << x;
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// Two textures of different kinds at once: each stage reads its own texture's channels, and the
// alpha of an X8R8G8B8 texture is opaque whatever its fourth byte holds.
TEST_F(D3D8Texture, StagesMixTextureFormats)
{
    WORD blue565[16];
    for (WORD& t : blue565)
        t = 31;
    DWORD x8[16];
    for (DWORD& t : x8)
        t = 0x00400000; // red 0x40, nothing in the unused byte
    IDirect3DTexture8* first = Texture(4, 4, D3DFMT_R5G6B5, blue565, 8);
    IDirect3DTexture8* second = Texture(4, 4, D3DFMT_X8R8G8B8, x8, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    struct Case
    {
        const char* name;
        DWORD op1, arg11;
        DWORD want;
    } cases[] = {
        {"added", D3DTOP_ADD, D3DTA_TEXTURE, 0x4000FF},
        {"second's alpha", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, 0xFFFFFF},
    };
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0);
        SpriteStates();
        m_dev->SetTexture(0, first);
        m_dev->SetTexture(1, second);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        m_dev->SetTextureStageState(1, D3DTSS_COLOROP, c.op1);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG1, c.arg11);
        m_dev->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        m_dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF), D3D_OK);
        Present();
        EXPECT_EQ(Px(1, 1), c.want) << c.name << std::hex << " got " << Px(1, 1);
    }
    m_dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_dev->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_dev->SetTexture(0, nullptr);
    m_dev->SetTexture(1, nullptr);
    first->Release();
    second->Release();
}

// Border addressing shows the border colour itself, whatever the texture's own byte order.
TEST_F(D3D8Texture, BorderColourIsExact)
{
    const DWORD a8[4] = {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080};
    const WORD r565[4] = {0x8410, 0x8410, 0x8410, 0x8410};
    struct Case
    {
        D3DFORMAT format;
        const void* texels;
        UINT bytesPerRow;
        DWORD texel; // 0x8410 is 16, 32, 16 of 31, 63, 31
    } cases[] = {{D3DFMT_A8R8G8B8, a8, 8, 0x808080},
                 {D3DFMT_X8R8G8B8, a8, 8, 0x808080},
                 {D3DFMT_R5G6B5, r565, 4, 0x848284}};
    for (const Case& c : cases)
    {
        IDirect3DTexture8* tex = Texture(2, 2, c.format, c.texels, c.bytesPerRow);
        ASSERT_NE(tex, nullptr);
        m_dev->BeginScene();
        Clear(0);
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_dev->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_BORDER);
        m_dev->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_BORDER);
        m_dev->SetTextureStageState(0, D3DTSS_BORDERCOLOR, 0xFF102030);
        // Texels over the left half, the border over the right.
        ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 1.5f, 0xFFFFFFFF, 0, 0, 0, 2, 1), D3D_OK);
        Present();
        EXPECT_LE(RgbDistance(Px(0, 0), c.texel), 1) << "format " << c.format;
        EXPECT_EQ(Px(3, 0), 0x102030u) << "format " << c.format << std::hex << " got " << Px(3, 0);
        m_dev->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
        m_dev->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
        m_dev->SetTexture(0, nullptr);
        tex->Release();
    }
}

// A texture made right after one of its size was released (in the same frame, where the device
// may hand the old storage on) starts as any new texture: zero where it is not written, in
// memory and in every level it is drawn from.
TEST_F(D3D8Texture, ATextureAfterAReleasedOneStartsAsNew)
{
    auto fill = [](IDirect3DTexture8* tex, UINT level, const RECT* rect, DWORD flags, DWORD colour)
    {
        D3DSURFACE_DESC desc;
        tex->GetLevelDesc(level, &desc);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(level, &lr, rect, flags), D3D_OK);
        const UINT w = rect ? UINT(rect->right - rect->left) : desc.Width;
        const UINT h = rect ? UINT(rect->bottom - rect->top) : desc.Height;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * UINT(lr.Pitch))[x] = colour;
        tex->UnlockRect(level);
    };
    auto create = [&]()
    {
        IDirect3DTexture8* tex = nullptr;
        EXPECT_EQ(m_dev->CreateTexture(16, 16, 0, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex),
                  D3D_OK);
        return tex;
    };
    m_dev->BeginScene();
    Clear(0);
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    IDirect3DTexture8* old = create();
    ASSERT_NE(old, nullptr);
    for (UINT level = 0; level < old->GetLevelCount(); ++level)
        fill(old, level, nullptr, D3DLOCK_DISCARD, 0xFFFFFFFF);
    m_dev->SetTexture(0, old);
    ASSERT_EQ(Quad(29.5f, 29.5f, 31.5f, 31.5f, 0xFFFFFFFF), D3D_OK);
    m_dev->SetTexture(0, nullptr);
    old->Release();

    IDirect3DTexture8* tex = create();
    ASSERT_NE(tex, nullptr);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(tex->LockRect(1, &lr, nullptr, 0), D3D_OK);
    int nonZero = 0;
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 8; ++x)
            nonZero += reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) +
                                                      y * UINT(lr.Pitch))[x] != 0;
    tex->UnlockRect(1);
    EXPECT_EQ(nonZero, 0) << "level 1 in memory";
    // A discarding lock of part of a level keeps the rest of it zero.
    const RECT left = {0, 0, 8, 16};
    fill(tex, 0, &left, D3DLOCK_DISCARD, 0xFFFF0000);
    m_dev->SetTexture(0, tex);
    // Texel for texel (level 0), and 16 texels over 4 pixels (level 2, never written).
    ASSERT_EQ(Quad(-0.5f, -0.5f, 15.5f, 15.5f, 0xFFFFFFFF), D3D_OK);
    ASSERT_EQ(Quad(19.5f, -0.5f, 23.5f, 3.5f, 0xFFFFFFFF), D3D_OK);
    Present();
    EXPECT_EQ(Px(3, 3), 0xFF0000u);
    EXPECT_EQ(Px(12, 3), 0u) << "the unlocked half of level 0";
    EXPECT_EQ(Px(21, 1), 0u) << "level 2";
    EXPECT_EQ(Px(30, 30), 0xFFFFFFu) << "the released texture drew";
    m_dev->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// A level rewritten while bound shows its new bytes at the next draw, written twice between draws
// its last, and a read-only lock changes nothing.
TEST_F(D3D8Texture, ALevelRewrittenWhileBoundDrawsItsLastBytes)
{
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex),
              D3D_OK);
    auto fill = [&](DWORD colour, DWORD flags)
    {
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, flags), D3D_OK);
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x)
            {
                DWORD* texel =
                    reinterpret_cast<DWORD*>(static_cast<BYTE*>(lr.pBits) + y * UINT(lr.Pitch)) + x;
                if (flags & D3DLOCK_READONLY)
                    EXPECT_EQ(*texel, colour) << "read back";
                else
                    *texel = colour;
            }
        ASSERT_EQ(tex->UnlockRect(0), D3D_OK);
    };
    struct Step
    {
        DWORD first, second; // second 0: one lock only
        DWORD secondFlags;
        DWORD drawn;
    } steps[] = {
        {0xFFFF0000, 0, 0, 0xFF0000},
        {0xFF00FF00, 0, 0, 0x00FF00},
        {0xFF0000FF, 0xFFFFFF00, 0, 0xFFFF00},
        {0xFF00FFFF, 0xFF00FFFF, D3DLOCK_READONLY, 0x00FFFF},
    };
    Clear(0);
    m_dev->BeginScene();
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_dev->SetTexture(0, tex);
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        fill(steps[i].first, 0);
        if (steps[i].second)
            fill(steps[i].second, steps[i].secondFlags);
        const float x = float(i * 8);
        ASSERT_EQ(Quad(x - 0.5f, -0.5f, x + 3.5f, 3.5f, 0xFFFFFFFF), D3D_OK);
    }
    Present();
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(Px(int(i * 8) + 1, 1), steps[i].drawn) << "draw " << i;
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// COUNT2 applies the matrix to (u, v, 1, 0): the translation in the third row scrolls the
// texture; the fourth row has no effect on two coordinates; without the flag nothing moves.
// Pre-transformed vertices take their coordinates untransformed.
TEST_F(D3D8Texture, TextureTransformCount2Scrolls)
{
    DWORD texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture8* tex = Texture(4, 1, D3DFMT_A8R8G8B8, texels, 16);
    struct Case
    {
        DWORD flags;
        int row; // the row of the matrix holding the translation
        bool pretransformed;
        int shift;
    } cases[] = {{D3DTTFF_COUNT2, 2, false, 1},
                 {D3DTTFF_COUNT2, 3, false, 0},
                 {D3DTTFF_DISABLE, 2, false, 0},
                 {D3DTTFF_COUNT2, 2, true, 0}};
    // The same four pixels of row 0 as clip-space positions, with identity transforms.
    struct XyzTexVertex
    {
        float x, y, z, u, v;
    };
    auto clipX = [](float px) { return 2.0f * px / float(kW) - 1.0f; };
    auto clipY = [](float py) { return 1.0f - 2.0f * py / float(kH); };
    const XyzTexVertex mesh[4] = {{clipX(-0.5f), clipY(-0.5f), 0.5f, 0, 0},
                                  {clipX(3.5f), clipY(-0.5f), 0.5f, 1, 0},
                                  {clipX(-0.5f), clipY(0.5f), 0.5f, 0, 1},
                                  {clipX(3.5f), clipY(0.5f), 0.5f, 1, 1}};
    for (const Case& c : cases)
    {
        D3DMATRIX m = Identity();
        m.m[c.row][0] = 0.25f;
        m_dev->SetTransform(D3DTS_TEXTURE0, &m);
        m_dev->BeginScene();
        Clear(0);
        SpriteStates();
        m_dev->SetTexture(0, tex);
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, c.flags);
        if (c.pretransformed)
            ASSERT_EQ(Quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF), D3D_OK);
        else
        {
            m_dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_TEX1);
            ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, mesh, sizeof(XyzTexVertex)), D3D_OK);
        }
        Present();
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Px(x, 0), texels[(x + c.shift) % 4] & 0xFFFFFF)
                << "flags " << c.flags << " row " << c.row << " pretransformed " << c.pretransformed << " x "
                << x;
    }
    m_dev->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

} // namespace
