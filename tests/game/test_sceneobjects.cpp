// Hidden objects, overlay sprites and rectangular active objects on sheets written with the kit:
// the per-pixel hit tests with their margin, the take fade, the overlay effects over time and
// frame changes, and the zone objects' activation and marker.
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/ctexturesmanager.h"
#include "game/cactiveobject.h"
#include "game/chidenobject.h"
#include "game/coverlaysprite.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/emtwriter.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/tgawriter.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// The sheet "objects": a 64 x 32 texture, 32-bit with alpha unless told otherwise. Frame 0
// (0, 0, 32, 32) is opaque all over, frame 1 (32, 0, 32, 32) only in its texels 10 to 19 of
// both axes; frames 2 to 7 are 8 x 8 pieces of frame 0, so an overlay can step through them.
class SceneObjectTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        WriteSheet("objects", 32);
        WriteSheet("flat", 24);
        ASSERT_TRUE(Init());
    }
    void TearDown() override
    {
        CTexturesManager::Shutdown();
        DataFolderTest::TearDown();
    }
    void WriteSheet(const std::string& name, uint8_t bits)
    {
        const int w = 64, h = 32;
        std::vector<uint8_t> px;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                const bool opaque = x < 32 || (x >= 42 && x < 52 && y >= 10 && y < 20);
                px.insert(px.end(), {0x40, 0x80, 0xC0});
                if (bits == 32)
                    px.push_back(opaque ? 0xFF : 0x00);
            }
        vp3tools::TgaDesc tga;
        tga.width = w;
        tga.height = h;
        tga.bitsPerPixel = bits;
        tga.topDown = true;
        WriteFile(name + ".tga", vp3tools::WriteTga(tga, px));
        vp3tools::SheetDesc sheet;
        sheet.frames = {{0, 0, 32, 32, name + ".tga"}, {32, 0, 32, 32, name + ".tga"}};
        for (uint16_t i = 0; i < 6; i++)
            sheet.frames.push_back({uint16_t(i * 8), 0, 8, 8, name + ".tga"});
        WriteFile(name + ".dat", vp3tools::WriteSheet(sheet));
    }
    static CFramesHolder* Sheet(const char* name = "objects")
    {
        CFramesHolder* s = CFramesHolder::Create(name);
        EXPECT_NE(s, nullptr);
        return s;
    }
    static uint32_t Alpha(const CSprite& s) { return s.GetColor().value >> 24; }
};

HiddenObjectDesc Desc(float x, float y, const char* name = "key", const char* item = nullptr, uint8_t add = 0)
{
    return HiddenObjectDesc{CVec2(x, y), 0.5f, name, item, add};
}

TEST_F(SceneObjectTest, HiddenObjectTakesItsRecord)
{
    CHidenObject plain(Sheet(), 1, Desc(100, 50));
    EXPECT_STREQ(plain.GetName(), "key");
    EXPECT_STREQ(plain.GetItemName(), "key"); // no item name: its own
    EXPECT_FALSE(plain.AddsOnFind());
    EXPECT_EQ(plain.GetFrame(), 1u);
    EXPECT_EQ(plain.GetSize().x, 32.0f);
    EXPECT_EQ(plain.GetCenter().x, 116.0f);
    EXPECT_EQ(plain.GetCenter().y, 66.0f);
    EXPECT_TRUE(plain.IsIdle());
    EXPECT_TRUE(plain.IsShown());
    EXPECT_FALSE(plain.IsLocked());
    EXPECT_EQ(Alpha(plain), 255u);
    EXPECT_NE(plain.GetAlphaMask(), nullptr);
    CHidenObject named(Sheet(), 0, Desc(0, 0, "key2", "key", 1));
    EXPECT_STREQ(named.GetItemName(), "key");
    EXPECT_TRUE(named.AddsOnFind());
}

TEST_F(SceneObjectTest, HiddenObjectHitsWithinFivePixelsOfItsOpaqueTexels)
{
    // Frame 1 at (100, 50): its opaque texels cover (110..119, 60..69).
    CHidenObject patch(Sheet(), 1, Desc(100, 50));
    // Frame 0 at the texture's left edge, opaque to the end of its quad, at (300, 50).
    CHidenObject edge(Sheet(), 0, Desc(300, 50));
    // The same frame without an alpha channel: the quad and its margin decide alone.
    CHidenObject flat(Sheet("flat"), 1, Desc(100, 50));
    EXPECT_EQ(flat.GetAlphaMask(), nullptr);
    struct Case
    {
        const CHidenObject* object;
        float x, y;
        bool hit;
    } cases[] = {
        {&patch, 115, 65, true},  {&patch, 110, 60, true}, {&patch, 119.9f, 69.9f, true},
        {&patch, 106, 65, true},  // 4 pixels left of the opaque texels
        {&patch, 105, 65, false}, // 5 pixels: the box ends just before them
        {&patch, 124, 65, true},  {&patch, 115, 74, true}, {&patch, 115, 75, false},
        {&patch, 108, 52, false}, // inside the quad, far from the opaque texels
        {&patch, 102, 52, true},  // the box reaches the opaque frame beside it on the sheet
        {&edge, 296, 66, true},   // 4 pixels left of the quad: texels off the texture are skipped
        {&edge, 295, 66, false},  {&edge, 294, 66, false}, // 6 pixels: outside the margin
        {&edge, 336, 66, true},   {&edge, 337, 66, false}, {&flat, 102, 52, true},
        {&flat, 96, 66, true},    {&flat, 94, 66, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.object == &patch  ? "patch"
                                            : c.object == &edge ? "edge"
                                                                : "flat")
                                        << " at " << c.x << ", " << c.y);
        EXPECT_EQ(c.object->HitTest(CVec2(c.x, c.y)), c.hit);
    }
    patch.SetShown(false);
    EXPECT_FALSE(patch.HitTest(CVec2(115, 65)));
    patch.SetShown(true);
    patch.SetLocked(true);
    EXPECT_FALSE(patch.HitTest(CVec2(115, 65)));
}

TEST_F(SceneObjectTest, TakeFadesAShownUnlockedObjectOutInHalfASecond)
{
    CHidenObject o(Sheet(), 0, Desc(0, 0));
    o.SetLocked(true);
    o.Take();
    EXPECT_TRUE(o.IsIdle());
    o.SetLocked(false);
    o.SetShown(false);
    o.Take();
    EXPECT_TRUE(o.IsIdle());
    o.SetShown(true);
    o.Take();
    EXPECT_EQ(o.GetState(), uint32_t(CHidenObject::STATE_TAKING));
    EXPECT_FALSE(o.IsIdle());
    o.Update(0.25f);
    EXPECT_EQ(Alpha(o), 127u); // ClampByte(0.25 x 255 / 0.5), truncated
    EXPECT_EQ(o.GetState(), uint32_t(CHidenObject::STATE_TAKING));
    o.Update(0.3f);
    EXPECT_EQ(o.GetState(), uint32_t(CHidenObject::STATE_TAKEN));
    EXPECT_EQ(Alpha(o), 0u);
    EXPECT_EQ(o.GetFadeTime(), 0.0f);
    o.Update(1.0f);
    o.Take(); // taken stays taken
    EXPECT_EQ(o.GetState(), uint32_t(CHidenObject::STATE_TAKEN));
    EXPECT_EQ(Alpha(o), 0u);
}

OverlaySpriteDesc Overlay(uint32_t frame, const char* name = "lamp")
{
    return OverlaySpriteDesc{frame, CVec2(10, 20), 0.3f, name};
}

TEST_F(SceneObjectTest, NewOverlaySpriteIsFullyVisible)
{
    COverlaySprite s(Sheet(), Overlay(1));
    EXPECT_STREQ(s.GetName(), "lamp");
    EXPECT_EQ(s.GetFrame(), 1u);
    EXPECT_EQ(s.GetFrameIndex(), 0u);
    EXPECT_EQ(s.GetPosition().y, 20.0f);
    EXPECT_EQ(s.GetSize().x, 32.0f);
    EXPECT_EQ(Alpha(s), 255u);
    EXPECT_TRUE(s.IsEffectDone());
    EXPECT_FLOAT_EQ(s.GetVisibleAlpha(), 1.0f);
    s.SetAlpha(0.0f);
    s.Update(0.0f);
    EXPECT_EQ(Alpha(s), 0u);
}

TEST_F(SceneObjectTest, OverlayEffectsRunForTwiceTheirDurationAndAMillisecond)
{
    struct Step
    {
        float dt;
        uint32_t alpha;
        bool done;
    };
    struct Case
    {
        const char* name;
        uint32_t effect;
        float duration;
        bool loop;
        float minimum;
        std::vector<Step> steps;
    } cases[] = {
        // T = 2.001: alpha = trunc(255 t / T).
        {"appear",
         COverlaySprite::EFFECT_APPEAR,
         1.0f,
         false,
         0.0f,
         {{0.0f, 0, false},
          {1.0f, 127, false},
          {0.999f, 254, false},
          {0.001f, 255, true},
          {5.0f, 255, true}}},
        {"disappear",
         COverlaySprite::EFFECT_DISAPPEAR,
         1.0f,
         false,
         0.0f,
         {{0.0f, 254, false}, {1.0f, 127, false}, {1.0f, 0, true}}},
        // Rises from the minimum to 1 at T / 2, falls back, and starts again.
        {"pulse",
         COverlaySprite::EFFECT_PULSE,
         1.0f,
         true,
         0.5f,
         {{0.0f, 127, false},
          {0.9995f, 255, false},
          {0.5f, 191, false},
          {0.5005f, 127, false},
          {1.0005f, 255, false},
          {2.0f, 127, false}}},
        {"pulse once",
         COverlaySprite::EFFECT_PULSE,
         0.5f,
         false,
         0.0f,
         {{0.5f, 254, false}, {0.501f, 0, true}, {1.0f, 0, true}}},
        // A negative duration counts as 0: the effect is over in its first millisecond.
        {"negative", COverlaySprite::EFFECT_APPEAR, -3.0f, false, 0.0f, {{0.0f, 255, true}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COverlaySprite s(Sheet(), Overlay(0));
        s.StartEffect(c.effect, c.duration, c.loop, c.minimum);
        EXPECT_EQ(s.GetEffect(), c.effect);
        int i = 0;
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(i++);
            s.Update(step.dt);
            EXPECT_NEAR(double(Alpha(s)), double(step.alpha), 1.0);
            EXPECT_EQ(s.IsEffectDone(), step.done);
        }
    }
}

TEST_F(SceneObjectTest, OverlayFrameIndexCountsFromTheRecordsFrame)
{
    COverlaySprite s(Sheet(), Overlay(5));
    EXPECT_EQ(s.GetFrame(), 5u);
    s.SetFrame(1);
    EXPECT_EQ(s.GetFrame(), 6u);
    EXPECT_EQ(s.GetFrameIndex(), 1u);
    EXPECT_EQ(s.GetSize().x, 8.0f);
    s.SetFrame(0);
    EXPECT_EQ(s.GetFrame(), 5u);
    // A frame past the sheet changes nothing, and the index still counts from the record.
    s.SetFrame(40);
    EXPECT_EQ(s.GetFrame(), 5u);
    EXPECT_EQ(s.GetFrameIndex(), 0u);
    s.SetFrame(2);
    EXPECT_EQ(s.GetFrame(), 7u);
    // Changing the frame keeps the effect's alpha.
    s.StartEffect(COverlaySprite::EFFECT_DISAPPEAR, 0.0f, false, 0.0f);
    s.SetFrame(1);
    EXPECT_EQ(Alpha(s), 0u);
}

TEST_F(SceneObjectTest, ZoneObjectIsInactiveUntilActivatedAndHitsItsRectangle)
{
    WriteFile("active_zone.emt", vp3tools::WriteEmtXml(vp3tools::EmtDesc{}));
    CFileSystem::Deinitialize();
    ASSERT_TRUE(Init());
    ActiveZoneDesc zone{CRect(CVec2(10, 20), CVec2(50, 40)), "door with a name longer than 31 characters",
                        CVec3(0, 0, 0)};
    CActiveObject plain(zone);
    EXPECT_FALSE(plain.IsActive());
    EXPECT_STREQ(plain.GetName(), "door with a name longer than 31");
    EXPECT_EQ(plain.GetCursorType(), uint32_t(CActiveObject::CURSOR_NORMAL));
    EXPECT_EQ(plain.GetEmitter(), nullptr);
    EXPECT_FALSE(plain.IsEmitterActive());
    EXPECT_EQ(plain.GetCenter().x, 30.0f);
    EXPECT_EQ(plain.GetCenter().y, 30.0f);
    for (CVec2 p : {CVec2(10, 20), CVec2(50, 40), CVec2(30, 30)})
        EXPECT_TRUE(plain.HitTest(p));
    for (CVec2 p : {CVec2(9.9f, 30.0f), CVec2(50.1f, 30.0f), CVec2(30, 19), CVec2(30, 41)})
        EXPECT_FALSE(plain.HitTest(p));

    zone.markerPosition = CVec3(0, 0, 1);
    CActiveObject marked(zone);
    ASSERT_NE(marked.GetEmitter(), nullptr);
    EXPECT_STREQ(marked.GetEmitter()->GetFileName(), "active_zone.emt");
    EXPECT_EQ(marked.GetEmitter()->GetPosition().z, 1.0f);
    marked.SetActive(true);
    marked.SetEmitterActive(true);
    EXPECT_TRUE(marked.IsEmitterActive());
    marked.Update(0.1f);
    // Deactivating stops the marker at once.
    marked.SetActive(false);
    EXPECT_FALSE(marked.IsEmitterActive());
}
} // namespace
