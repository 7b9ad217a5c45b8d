// Sheets from their .dat files, the sprite's animation clock, transform and hit tests.

#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "sprite_fixture.h"

#include <cmath>
#include <memory>

using vp3tools::SheetAnimation;
using vp3tools::SheetDesc;

namespace
{
class SheetTest : public SpriteDataTest
{
protected:
    // A 64 x 32 texture "hero.tga" and its sheet of four 16 x 16 frames with a "walk" animation.
    void WriteHero(const std::vector<SheetAnimation>& animations = {{"walk", {0, 1, 2, 3}, {}}})
    {
        WriteTexture("hero.tga", Picture::Distinct(64, 32));
        SheetDesc d;
        // The fourth frame sits in the second row at (48, 16), so tests on frame 3 notice when x
        // and y, or width and height of the texture, are mixed up.
        d.frames = {{0, 0, 16, 16, ""}, {16, 0, 16, 16, ""}, {32, 0, 16, 16, ""}, {48, 16, 16, 16, ""}};
        d.animations = animations;
        WriteSheetFile("hero.dat", d);
    }
    // The caller takes over the sheet: tests hold it in a unique_ptr or hand it straight to a
    // CSprite and don't free it themselves.
    CFramesHolder* Hero()
    {
        CFramesHolder* sheet = CFramesHolder::Create("hero.tga");
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }
};
} // namespace

TEST_F(SheetTest, WithoutADatFileOneFrameCoversTheTexture)
{
    WriteTexture("logo.tga", Picture(40, 24));
    ASSERT_TRUE(Init());
    // The file on disk is logo.tga, yet logo.jpg is asked for: the extension given does not decide
    // which file is loaded.
    std::unique_ptr<CFramesHolder> sheet(CFramesHolder::Create("logo.jpg"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->GetFrameCount(), 1u);
    const FrameRect* r = sheet->GetFrameRect(0);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->y, 0);
    EXPECT_EQ(r->width, 40);
    EXPECT_EQ(r->height, 24);
    EXPECT_EQ(sheet->GetAnimationCount(), 0u);
    CVec2 a, b;
    sheet->GetFrameUVMin(a, 0);
    sheet->GetFrameUVMax(b, 0);
    EXPECT_EQ(a.x, 0.0f);
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_EQ(b.x, 1.0f);
    EXPECT_EQ(b.y, 1.0f);
}

TEST_F(SheetTest, ReadsFramesAndAnimations)
{
    // A name of 16 characters fills its field without a terminator.
    WriteHero({{"walk", {0, 1, 2, 3}, {}}, {"idle", {3}, {}}, {"sixteen_letters_", {2, 1}, {}}});
    ASSERT_TRUE(Init());
    std::unique_ptr<CFramesHolder> sheet(Hero());
    const AnimationRecord* full = sheet->FindAnimation("sixteen_letters_");
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(full->frameCount, 2u);
    EXPECT_EQ(full->frames[0], 2);
    ASSERT_EQ(sheet->GetFrameCount(), 4u);
    CVec2 a, b;
    // Frame 3 starts at 48 / 64 = 0.75 and 16 / 32 = 0.5. Adding its 16 x 16 size reaches the far
    // corner of the texture, hence 1 and 1 for the maximum.
    sheet->GetFrameUVMin(a, 3);
    sheet->GetFrameUVMax(b, 3);
    EXPECT_FLOAT_EQ(a.x, 48 / 64.0f);
    EXPECT_FLOAT_EQ(a.y, 16 / 32.0f);
    EXPECT_FLOAT_EQ(b.x, 1.0f);
    EXPECT_FLOAT_EQ(b.y, 1.0f);
    ASSERT_NE(sheet->FindAnimation("idle"), nullptr);
    EXPECT_EQ(sheet->FindAnimation("idle")->frameCount, 1u);
    EXPECT_EQ(sheet->FindAnimation("Idle"), nullptr) << "animation names are case-sensitive";
    EXPECT_EQ(sheet->FindAnimation("run"), nullptr);
}

TEST_F(SheetTest, RefusedSheetFiles)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool logged;
    };
    SheetDesc v1;
    v1.version = 1;
    // The frame is valid, which leaves the version as the only thing to object to.
    v1.frames = {{0, 0, 4, 4, ""}};
    SheetDesc none;
    none.frames = {{0, 0, 4, 4, ""}};
    none.frameCountField = 0;
    std::vector<uint8_t> short77 = vp3tools::WriteSheet(none);
    short77.resize(77);
    short77[4] = 1;
    Case cases[] = {
        {"77 bytes", short77, false},
        {"version 1", vp3tools::WriteSheet(v1), true},
        {"no frames", vp3tools::WriteSheet(none), false},
    };
    // Each sheet has its texture, so that the sheet file is the only reason.
    for (size_t i = 0; i < std::size(cases); i++)
    {
        WriteFile("wall" + std::to_string(i) + ".dat", cases[i].bytes);
        WriteTexture("wall" + std::to_string(i) + ".tga", Picture(8, 8));
    }
    ASSERT_TRUE(Init());
    for (size_t i = 0; i < std::size(cases); i++)
    {
        m_Log.Clear();
        std::string name = "wall" + std::to_string(i);
        EXPECT_EQ(CFramesHolder::Create(name.c_str()), nullptr) << cases[i].what;
        std::string line = "CFramesHolder::Create: unsupported version of framesholder '" + name + ".dat'";
        EXPECT_EQ(m_Log.Contains(line), cases[i].logged) << cases[i].what;
        // The whole log is counted, so a refusal with an extra line, such as one about the
        // texture, fails as well.
        EXPECT_EQ(m_Log.Lines().size(), cases[i].logged ? 1u : 0u) << cases[i].what;
    }
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u) << "no texture is kept for a refused sheet";
}

TEST_F(SheetTest, MissingTextureRefusesTheSheet)
{
    // The sheet file itself is acceptable, but no texture named ghost is written, so the refusal
    // has to come from the texture.
    WriteSheetFile("ghost.dat", SheetDesc{2, {{0, 0, 4, 4, ""}}, {}, {}, {}});
    ASSERT_TRUE(Init());
    EXPECT_EQ(CFramesHolder::Create("ghost"), nullptr);
    EXPECT_TRUE(m_Log.Contains("CTexturesManager::LoadTexture: failed to load file: 'ghost.dds'"));
}

TEST_F(SheetTest, MoreThan22AnimationsKeepTheFirst22)
{
    std::vector<SheetAnimation> animations;
    // The remainder keeps the frame numbers within the sheet's four frames, so the limit on
    // animations is the only thing exceeded.
    for (int i = 0; i < 25; i++)
        animations.push_back({std::string(1, 'a').append(std::to_string(i)), {uint16_t(i % 4)}, {}});
    WriteHero(animations);
    ASSERT_TRUE(Init());
    std::unique_ptr<CFramesHolder> sheet(Hero());
    EXPECT_EQ(sheet->GetAnimationCount(), 22u);
    EXPECT_NE(sheet->FindAnimation("a21"), nullptr);
    EXPECT_EQ(sheet->FindAnimation("a22"), nullptr);
    EXPECT_TRUE(
        m_Log.Contains("CFramesHolder::Create: too many animations in framesholder 'hero.dat' - truncated"));
}

TEST_F(SheetTest, AnAnimationRecordThatDoesNotFitEndsTheAnimations)
{
    // The middle record claims 1000000 frames but holds one. Reading stops there, so idle is lost
    // although its own record is intact, and walk before it survives.
    WriteHero({{"walk", {0, 1}, {}}, {"liar", {0}, 1000000u}, {"idle", {3}, {}}});
    ASSERT_TRUE(Init());
    std::unique_ptr<CFramesHolder> sheet(Hero());
    EXPECT_EQ(sheet->GetAnimationCount(), 1u);
    EXPECT_NE(sheet->FindAnimation("walk"), nullptr);
    EXPECT_EQ(sheet->FindAnimation("idle"), nullptr);
}

TEST_F(SheetTest, SheetNamesIgnoreCaseAndShareTheirTexture)
{
    WriteHero();
    ASSERT_TRUE(Init());
    std::unique_ptr<CFramesHolder> a(CFramesHolder::Create("HERO.TGA"));
    std::unique_ptr<CFramesHolder> b(CFramesHolder::Create("Hero"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetFrameCount(), 4u) << "the sheet file is found whatever the case";
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    // Each sheet holds one reference to the shared texture, so two sheets make 2 and destroying
    // one brings it back to 1.
    EXPECT_EQ(CTexturesManager::GetReferenceCount(a->GetTexture()), 2u);
    b.reset();
    EXPECT_EQ(CTexturesManager::GetReferenceCount(a->GetTexture()), 1u);
}

TEST_F(SheetTest, CopiesAreIndependentAndHoldTheirOwnReference)
{
    WriteHero({{"walk", {0, 1, 2, 3}, {}}});
    ASSERT_TRUE(Init());
    std::unique_ptr<CFramesHolder> sheet(Hero());
    // The copy must take a reference of its own. Without it, the first sheet to be destroyed would
    // release the texture the other still uses.
    std::unique_ptr<CFramesHolder> copy(NEW CFramesHolder(*sheet));
    CTexture* texture = sheet->GetTexture();
    EXPECT_EQ(copy->GetTexture(), texture);
    EXPECT_EQ(CTexturesManager::GetReferenceCount(texture), 2u);
    EXPECT_EQ(copy->GetFrameCount(), 4u);
    ASSERT_NE(copy->FindAnimation("walk"), nullptr);
    // Different pointers for the same name show that the records were duplicated, not shared.
    EXPECT_NE(copy->FindAnimation("walk"), sheet->FindAnimation("walk"));
    // The source goes first, so the reads below touch only what the copy owns.
    sheet.reset();
    EXPECT_EQ(copy->GetFrameRect(3)->x, 48);
    EXPECT_EQ(copy->FindAnimation("walk")->frames[3], 3);
    EXPECT_EQ(CTexturesManager::GetReferenceCount(texture), 1u);
    copy.reset();
    EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u) << "the last sheet released the texture";
}

TEST_F(SheetTest, SpritesStartAsTheTableSays)
{
    WriteHero();
    ASSERT_TRUE(Init());
    CSprite sprite(Hero());
    EXPECT_EQ(sprite.GetFrame(), 0u);
    EXPECT_EQ(sprite.GetColor().value, 0xFFFFFFFFu);
    EXPECT_EQ(sprite.GetScale().x, 1.0f);
    EXPECT_EQ(sprite.GetScale().y, 1.0f);
    EXPECT_EQ(sprite.GetFlags(), 0u);
    EXPECT_EQ(sprite.GetAnimation(), nullptr);
    EXPECT_TRUE(sprite.SetFrame(3));
    // Frames run from 0 to 3. An index equal to the count is refused and leaves the current frame
    // at 3.
    EXPECT_FALSE(sprite.SetFrame(4));
    EXPECT_EQ(sprite.GetFrame(), 3u);
}

TEST_F(SheetTest, FourFramesAtEightFps)
{
    WriteHero();
    ASSERT_TRUE(Init());
    CSprite once(Hero());
    // At 8 fps a frame lasts 0.125 s and the four take 0.5 s. The frame shown is the whole part of
    // time x fps.
    ASSERT_TRUE(once.PlayAnimation("walk", 8.0f, false));
    EXPECT_EQ(once.GetFrame(), 0u) << "the frame changes at the next update";
    EXPECT_EQ(once.Update(0.1f), 0u);
    EXPECT_EQ(once.GetFrame(), 0u);
    // The clock is now at 0.15 s, and 0.15 x 8 = 1.2 gives frame 1. The next step reaches 0.45 s,
    // 3.6, and jumps straight to frame 3.
    EXPECT_EQ(once.Update(0.05f), 0u);
    EXPECT_EQ(once.GetFrame(), 1u);
    EXPECT_EQ(once.Update(0.3f), 0u);
    EXPECT_EQ(once.GetFrame(), 3u);
    // Update returns the number of events it raised: 1 here, 0 while the animation is still
    // running.
    EXPECT_EQ(once.Update(0.05f), 1u) << "the update at which the time reaches 0.5 s ends it";
    EXPECT_EQ(once.GetFrame(), 3u) << "and leaves the last frame shown";
    EXPECT_EQ(once.GetAnimation(), nullptr);
    EXPECT_EQ(once.GetEvent().kind, uint32_t(CBaseSprite::EVENT_ANIMATION_END));
    // The event still names the animation after the sprite has dropped it, so a caller can tell
    // which one ended.
    EXPECT_EQ(once.GetEvent().animation, once.GetFramesHolder()->FindAnimation("walk"));
    // With no animation playing, time passes without a second end event.
    EXPECT_EQ(once.Update(1.0f), 0u);

    CSprite looping(Hero());
    ASSERT_TRUE(looping.PlayAnimation("walk", 8.0f, true));
    // Twelve steps make 1.2 s. Two full loops of 0.5 s are taken off, which leaves 0.2 s, and 0.2
    // x 8 = 1.6 gives frame 1. A looping animation raises no end event when it wraps.
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(looping.Update(0.1f), 0u);
    EXPECT_NEAR(looping.GetAnimationTime(), 0.2f, 1e-4f);
    EXPECT_EQ(looping.GetFrame(), 1u);
    looping.StopAnimation();
    EXPECT_EQ(looping.Update(0.3f), 0u);
    EXPECT_EQ(looping.GetFrame(), 1u) << "stopping keeps the frame";
}

TEST_F(SheetTest, UnknownAnimationIsLoggedAndChangesNothing)
{
    WriteHero();
    ASSERT_TRUE(Init());
    CSprite sprite(Hero());
    ASSERT_TRUE(sprite.PlayAnimation("walk", 8.0f, true));
    // 0.2 x 8 = 1.6 puts the sprite on frame 1, a state that a restart or a reset to frame 0 would
    // visibly change.
    sprite.Update(0.2f);
    // The lookup has to fail before anything is altered: the return value is false, and walk stays
    // the current animation on the same frame.
    EXPECT_FALSE(sprite.PlayAnimation("jump", 8.0f, true));
    EXPECT_TRUE(
        m_Log.Contains("CBaseSprite::PlayAnimation: animation 'jump' not found in sprite 'hero.tga'"));
    EXPECT_EQ(sprite.GetAnimation(), sprite.GetFramesHolder()->FindAnimation("walk"));
    EXPECT_EQ(sprite.GetFrame(), 1u);
}

TEST_F(SheetTest, BrokenAnimationsNeverHangNorShowAFrameBeyondTheSheet)
{
    // The sheet loads despite these animations; frame numbers are not checked against the sheet at
    // load time, so the sprite has to guard against them when it plays.
    WriteHero({{"far", {1, 9, 2}, {}}, {"empty", {}, {}}, {"walk", {0, 1, 2, 3}, {}}});
    ASSERT_TRUE(Init());
    CSprite sprite(Hero());
    // Three frames at 3 fps make a loop of 1 s. The updates reach 0.1, 0.5 and 0.9 s, so k is 0, 1
    // and 2.
    ASSERT_TRUE(sprite.PlayAnimation("far", 3.0f, true));
    sprite.Update(0.1f);
    EXPECT_EQ(sprite.GetFrame(), 1u);
    sprite.Update(0.4f); // k = 1: frame 9 of a sheet of 4
    EXPECT_EQ(sprite.GetFrame(), 1u) << "a frame beyond the sheet never becomes current";
    // Skipping the bad entry must not stop the clock: k = 2 is reached on time and shows frame 2.
    sprite.Update(0.4f);
    EXPECT_EQ(sprite.GetFrame(), 2u);

    struct Case
    {
        const char* name;
        // An empty animation has no length, and a rate of zero or less gives no usable frame time.
        // Wrapping by subtracting such a length again and again would never finish.
        float fps;
    } cases[] = {{"empty", 8.0f}, {"walk", 0.0f}, {"walk", -8.0f}, {"empty", 0.0f}};
    for (const Case& c : cases)
    {
        // These animations are still accepted for playing; the handling is left to Update.
        ASSERT_TRUE(sprite.PlayAnimation(c.name, c.fps, true));
        // The huge step also makes an ordinary index computation run far beyond the sheet if the
        // time is not brought back into range.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(sprite.Update(1000.0f), 0u) << c.name << " at " << c.fps;
        EXPECT_LT(sprite.GetFrame(), 4u);
    }
}

TEST_F(SheetTest, TransformPlacesTheHotPointAndRotatesClockwise)
{
    WriteHero();
    ASSERT_TRUE(Init());
    CSprite sprite(Hero());
    sprite.SetSize(CVec2(20.0f, 10.0f));
    sprite.SetHotPoint(CVec2(10.0f, 5.0f));
    // Unequal factors reveal the order of the steps. Rotating first turns (10, 0) into (0, 10),
    // and scaling by 3 gives 50 + 30 = 80. Scaling first would give (20, 0), then (0, 20), and end
    // at 70.
    sprite.SetScale(CVec2(2.0f, 3.0f));
    sprite.SetRotation(float(M_PI / 2));
    sprite.SetPosition(CVec2(100.0f, 50.0f));
    CMatrix3 m;
    sprite.GetTransform(m);
    // (20, 5) is 10 right of the hot point; a quarter turn clockwise on a y-down screen points it
    // down, then y is scaled by 3.
    CVec2 p = m.TransformPoint(CVec2(20.0f, 5.0f));
    EXPECT_NEAR(p.x, 100.0f, 1e-4f);
    EXPECT_NEAR(p.y, 80.0f, 1e-4f);
    CVec2 local;
    // The way back starts from the transformed point and must return the local point that was put
    // in, measured from the sprite's corner and not from the hot point.
    sprite.ScreenToLocal(local, p);
    EXPECT_NEAR(local.x, 20.0f, 1e-4f);
    EXPECT_NEAR(local.y, 5.0f, 1e-4f);
    // Move adds in screen units, untouched by scale or rotation: 100 - 10 = 90 and 50 + 5 = 55.
    sprite.Move(CVec2(-10.0f, 5.0f));
    EXPECT_EQ(sprite.GetPosition().x, 90.0f);
    EXPECT_EQ(sprite.GetPosition().y, 55.0f);
}

TEST_F(SheetTest, HitTestsIncludeTheEdgesAndTheMargin)
{
    WriteHero();
    ASSERT_TRUE(Init());
    CSprite sprite(Hero());
    sprite.SetSize(CVec2(16.0f, 16.0f));
    sprite.SetPosition(CVec2(100.0f, 50.0f));
    struct Case
    {
        // The sprite covers 100 to 116 by 50 to 66, both ends included. A margin of 5 widens this
        // to 95 to 121 by 45 to 71, so (95, 45) is still in while 94.9 and 71.1 are just out.
        float x, y;
        bool hit, withMargin;
    } cases[] = {
        {100, 50, true, true},     {116, 66, true, true},     {108, 58, true, true},
        {116.5f, 58, false, true}, {99.5f, 58, false, true},  {95, 45, false, true},
        {121, 71, false, true},    {94.9f, 58, false, false}, {108, 71.1f, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(sprite.HitTest(CVec2(c.x, c.y)), c.hit) << c.x << ", " << c.y;
        EXPECT_EQ(sprite.HitTestWithMargin(CVec2(c.x, c.y), 5), c.withMargin) << c.x << ", " << c.y;
    }
    // Scale (0, 0) cannot be inverted: screen points are taken as local points.
    sprite.SetScale(CVec2(0.0f, 0.0f));
    // Taken as a local point, (8, 8) lies in the 16 x 16 box. (108, 58) hit the sprite before the
    // scale was changed and now misses.
    EXPECT_TRUE(sprite.HitTest(CVec2(8.0f, 8.0f)));
    EXPECT_FALSE(sprite.HitTest(CVec2(108.0f, 58.0f)));
}

TEST_F(SheetTest, TexelPositionIsTheFrameCornerPlusTheLocalPoint)
{
    WriteHero();
    ASSERT_TRUE(Init());
    CSprite sprite(Hero());
    sprite.SetSize(CVec2(16.0f, 16.0f));
    sprite.SetHotPoint(CVec2(8.0f, 8.0f));
    sprite.SetPosition(CVec2(200.0f, 100.0f));
    ASSERT_TRUE(sprite.SetFrame(3));
    CVec2 t;
    // The local point is (195 - 200 + 8, 102 - 100 + 8) = (3, 10). Frame 3 starts at (48, 16), so
    // the texel is (51, 26).
    sprite.GetTexelPosition(t, CVec2(195.0f, 102.0f));
    EXPECT_NEAR(t.x, 48.0f + 3.0f, 1e-4f);
    EXPECT_NEAR(t.y, 16.0f + 10.0f, 1e-4f);
}
