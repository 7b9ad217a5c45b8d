// Sprites drawn through the Direct3D stand-in, compared with their texture pixel by pixel.

#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "sprite_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using vp3tools::SheetDesc;

namespace
{
// A grey with all three channels above zero, so both adding to it and blending over it leave a
// measurable trace.
constexpr uint32_t kClear = 0x404040;

// Drops the alpha, because the pixels read back are compared as plain 24-bit colours.
uint32_t Rgb(uint32_t argb)
{
    return argb & 0xFFFFFFu;
}

// Takes the largest difference over the three colour channels, so one channel that is far off
// cannot be averaged away. Alpha is ignored.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int s = 0; s <= 16; s += 8)
        d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

class SpriteRenderTest : public SpriteDeviceTest
{
protected:
    // "tiles.tga", 32 x 16 texels all different, with two 16 x 12 frames.
    void WriteTiles()
    {
        // The picture is kept as the reference for ExpectTexels. Since no two texels are alike, a
        // shift by one texel already shows as a mismatch.
        m_Tiles = Picture::Distinct(32, 16);
        WriteTexture("tiles.tga", m_Tiles);
        SheetDesc d;
        // The second frame starts at row 4 and ends at the texture's last row, 4 + 12 = 16, so its
        // offset differs in x and y.
        d.frames = {{0, 0, 16, 12, ""}, {16, 4, 16, 12, ""}};
        WriteSheetFile("tiles.dat", d);
    }
    CSprite* Tiles()
    {
        CFramesHolder* sheet = CFramesHolder::Create("tiles.tga");
        EXPECT_NE(sheet, nullptr);
        CSprite* s = NEW CSprite(sheet);
        // The size equals the frame's, which maps one texel to one pixel; the exact comparisons
        // depend on that. The caller deletes the sprite.
        s->SetSize(CVec2(16.0f, 12.0f));
        return s;
    }
    // Pixels [x0, x0 + w) x [y0, y0 + h) against texels from (tx, ty), stepping dx per pixel.
    void ExpectTexels(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t tx, uint32_t ty, int dx = 1)
    {
        int bad = 0;
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
            {
                // Computed as signed, since dx can be -1: from tx = 15, pixel 15 reads texel 15 -
                // 15 = 0.
                uint32_t texel = Rgb(m_Tiles.Get(uint32_t(int(tx) + dx * int(x)), ty + y));
                // The counter rises with each wrong pixel, but just the first five are printed, so
                // a fully wrong sprite doesn't flood the output.
                if (Px(x0 + x, y0 + y) != texel && bad++ < 5)
                    ADD_FAILURE() << "pixel " << x0 + x << ", " << y0 + y << ": " << std::hex
                                  << Px(x0 + x, y0 + y) << " instead of " << texel;
            }
        EXPECT_EQ(bad, 0);
    }
    void ExpectClear(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h)
    {
        int bad = 0;
        for (uint32_t y = y0; y < y0 + h; y++)
            for (uint32_t x = x0; x < x0 + w; x++)
                if (Px(x, y) != kClear && bad++ < 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " drawn: " << std::hex << Px(x, y);
        EXPECT_EQ(bad, 0);
    }

    Picture m_Tiles;
};
} // namespace

TEST_F(SpriteRenderTest, AtAnIntegerPositionTheSpriteIsItsFrameTexelForTexel)
{
    WriteTiles();
    ASSERT_TRUE(Init());
    CSprite* sprite = Tiles();
    ASSERT_TRUE(sprite->SetFrame(1));
    sprite->SetPosition(CVec2(40.0f, 30.0f));
    BeginFrame(kClear);
    sprite->Render();
    EndFrame();
    ExpectTexels(40, 30, 16, 12, 16, 4);
    // One-pixel strips on the four sides prove that the sprite ends at columns 40 and 55 and rows
    // 30 and 41, without bleeding over.
    ExpectClear(39, 30, 1, 12);
    ExpectClear(56, 30, 1, 12);
    ExpectClear(40, 29, 16, 1);
    ExpectClear(40, 42, 16, 1);
    delete sprite;
}

TEST_F(SpriteRenderTest, TheHotPointLandsOnThePosition)
{
    WriteTiles();
    ASSERT_TRUE(Init());
    CSprite* sprite = Tiles();
    sprite->SetHotPoint(CVec2(8.0f, 6.0f));
    sprite->SetPosition(CVec2(100.0f, 100.0f));
    BeginFrame(kClear);
    sprite->Render();
    EndFrame();
    // The corner lands at 100 - 8 = 92 and 100 - 6 = 94, still on whole pixels, so the exact
    // comparison holds.
    ExpectTexels(92, 94, 16, 12, 0, 0);
    delete sprite;
}

TEST_F(SpriteRenderTest, MirroringIsDoneByFlagsWhileANegativeScaleIsCulled)
{
    WriteTiles();
    ASSERT_TRUE(Init());
    CSprite* mirrored = Tiles();
    mirrored->SetFlags(CBaseSprite::FLAG_MIRROR_X);
    mirrored->SetPosition(CVec2(20.0f, 20.0f));
    CSprite* negative = Tiles();
    negative->SetScale(CVec2(-1.0f, 1.0f));
    negative->SetPosition(CVec2(120.0f, 20.0f));
    BeginFrame(kClear);
    mirrored->Render();
    negative->Render();
    EndFrame();
    // The mirrored sprite stays in the same place; its first column shows texel 15 and its last
    // texel 0.
    ExpectTexels(20, 20, 16, 12, 15, 0, -1);
    // With scale -1 the quad would reach from 120 back to 104. The area checked spans 100 to 139,
    // so it also covers where an unflipped sprite would appear.
    ExpectClear(100, 16, 40, 20);
    delete mirrored;
    delete negative;
}

TEST_F(SpriteRenderTest, AnAdditiveSpriteAddsOntoTheTarget)
{
    Picture flat(8, 8);
    for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 8; x++)
            flat.Set(x, y, 0x80603010u);
    WriteTexture("flat.tga", flat);
    ASSERT_TRUE(Init());
    CSprite* additive = NEW CSprite(CFramesHolder::Create("flat"));
    additive->SetSize(CVec2(8.0f, 8.0f));
    additive->SetFlags(CBaseSprite::FLAG_ADDITIVE);
    additive->SetPosition(CVec2(10.0f, 10.0f));
    CSprite* blended = NEW CSprite(CFramesHolder::Create("flat"));
    blended->SetSize(CVec2(8.0f, 8.0f));
    blended->SetPosition(CVec2(30.0f, 10.0f));
    BeginFrame(kClear);
    additive->Render();
    blended->Render();
    EndFrame();
    // Source alpha 128/255: added, 0x40 + c x 0.502; blended, c x 0.502 + 0x40 x 0.498.
    auto mix = [](uint32_t src, uint32_t dst, bool add)
    {
        // Works the blend out per channel and rounds by adding 0.5. For red, 96 x 128 / 255 =
        // 48.2: added to 64 it gives 112, and blended with 64 x 127 / 255 = 31.9 it gives 80.
        uint32_t out = 0;
        for (int s = 0; s <= 16; s += 8)
        {
            double c =
                ((src >> s) & 0xFF) * (128.0 / 255.0) + ((dst >> s) & 0xFF) * (add ? 1.0 : 127.0 / 255.0);
            out |= uint32_t(std::min(255.0, c + 0.5)) << s;
        }
        return out;
    };
    // A difference of 1 is allowed because the blend may round differently from the formula above.
    EXPECT_LE(ChannelDistance(Px(13, 13), mix(0x603010, kClear, true)), 1) << std::hex << Px(13, 13);
    EXPECT_LE(ChannelDistance(Px(33, 13), mix(0x603010, kClear, false)), 1) << std::hex << Px(33, 13);
    delete additive;
    delete blended;
}

TEST_F(SpriteRenderTest, TransparentSpritesDrawNothing)
{
    WriteTiles();
    ASSERT_TRUE(Init());
    CSprite* sprite = Tiles();
    // Only the alpha is zero; the colour stays white, so the additive sprite would brighten the
    // target if alpha were not what decides.
    sprite->SetColor(0x00FFFFFFu);
    sprite->SetFlags(CBaseSprite::FLAG_ADDITIVE);
    BeginFrame(kClear);
    // Recording starts after BeginFrame and stops before EndFrame, so the log holds just the calls
    // made by the three render methods. An unchanged picture would not show that no draw was
    // issued.
    TestD3DCallLogEnable(true);
    sprite->Render();
    sprite->RenderAtDepth(0.5f);
    sprite->RenderPart(CVec2(0.5f, 1.0f));
    std::vector<std::string> log = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    EndFrame();
    // The message is evaluated only when the check fails, and then the log has a first entry to
    // print.
    EXPECT_TRUE(log.empty()) << log.front();
    delete sprite;
}

TEST_F(SpriteRenderTest, RenderPartCutsThePictureRatherThanSqueezingIt)
{
    WriteTiles();
    ASSERT_TRUE(Init());
    CSprite* sprite = Tiles();
    sprite->SetPosition(CVec2(40.0f, 30.0f));
    BeginFrame(kClear);
    // Half of 16 columns leaves 8, shown at their normal scale with the other 8 pixels untouched.
    // Below, a quarter of 12 rows leaves 3.
    sprite->RenderPart(CVec2(0.5f, 1.0f));
    sprite->SetPosition(CVec2(80.0f, 30.0f));
    sprite->RenderPart(CVec2(1.0f, 0.25f));
    EndFrame();
    ExpectTexels(40, 30, 8, 12, 0, 0);
    ExpectClear(48, 30, 8, 12);
    ExpectTexels(80, 30, 16, 3, 0, 0);
    ExpectClear(80, 33, 16, 9);
    delete sprite;
}

TEST_F(SpriteRenderTest, SpritesAtADepthAreHiddenBehindNearerOnes)
{
    WriteTiles();
    ASSERT_TRUE(Init());
    CSprite* nearer = Tiles();
    nearer->SetPosition(CVec2(40.0f, 30.0f));
    CSprite* farther = Tiles();
    farther->SetFrame(1);
    farther->SetPosition(CVec2(48.0f, 30.0f));
    CSprite* flat = Tiles();
    flat->SetFrame(1);
    flat->SetPosition(CVec2(40.0f, 60.0f));
    BeginFrame(kClear);
    // The nearer sprite is drawn first, so without the depth test the farther one would cover
    // columns 48 to 55, where they overlap.
    nearer->RenderAtDepth(0.3f);
    farther->RenderAtDepth(0.6f);
    flat->RenderAtDepth(0.1f);
    flat->SetPosition(CVec2(44.0f, 60.0f));
    flat->Render(); // no depth test: over the sprite at 0.1
    EndFrame();
    ExpectTexels(40, 30, 16, 12, 0, 0);
    // The farther sprite starts at 48, and its first 8 columns are hidden. What remains begins at
    // column 56 with texel 16 + 8 = 24.
    ExpectTexels(56, 30, 8, 12, 24, 4);
    ExpectTexels(44, 60, 16, 12, 16, 4);
    delete nearer;
    delete farther;
    delete flat;
}
