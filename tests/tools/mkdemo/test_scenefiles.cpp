// A location's sheet and item table drawn from its scene objects: each frame at its table index
// with the table's size, opaque, packed without overlap; the item table lists each item once.
#include "tools/mkdemo/scenecontent.h"

#include <gtest/gtest.h>

namespace
{
using namespace mkdemo;

// Opens the font afresh for each test, and a font that can't be opened fails the test before its
// body runs.
class SceneFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Fonts.Open(MKDEMO_FONT)); }
    // Must stay declared before m_Set, which is built with its address. Members are destroyed in
    // reverse order, so the library also outlives the set that points to it.
    FontLibrary m_Fonts;
    DemoSet m_Set{&m_Fonts};
};

TEST_F(SceneFilesTest, FramesSitAtTheirTableIndicesWithTheTableSizes)
{
    SceneContent content;
    // Hidden objects take frames by their position in the list: "cup" gets 0 and "key" gets 1.
    // Overlays name their own frame, and they are listed out of order here, 5 before 3.
    content.hidden = {{"cup", "", false, 10, 20, 60, 40}, {"key", "gold_key", true, 100, 20, 30, 50}};
    content.overlays = {{"door", 5, 0, 0, 80, 120}, {"lamp", 3, 0, 0, 16, 16}};
    vp3tools::SheetDesc desc;
    Canvas texture;
    LocationSheet(m_Set, content, 8).Build(&desc, &texture);

    const struct
    {
        // Of the 8 frames asked for, 0 and 1 are the objects, 3 is the lamp and 5 the door. The
        // unused indices 2, 4, 6 and 7 still need a frame, so that later ones keep their number,
        // and get a single texel.
        int w, h;
    } frames[] = {{60, 40}, {30, 50}, {1, 1}, {16, 16}, {1, 1}, {80, 120}, {1, 1}, {1, 1}};
    ASSERT_EQ(desc.frames.size(), 8u);
    for (size_t i = 0; i < desc.frames.size(); i++)
    {
        const vp3tools::SheetFrame& f = desc.frames[i];
        EXPECT_EQ(f.width, frames[i].w) << i;
        EXPECT_EQ(f.height, frames[i].h) << i;
        EXPECT_LE(f.x + f.width, texture.Width()) << i;
        EXPECT_LE(f.y + f.height, texture.Height()) << i;
        // Comparing only with earlier frames covers each pair once, 28 pairs for 8 frames.
        for (size_t j = 0; j < i; j++)
        {
            const vp3tools::SheetFrame& g = desc.frames[j];
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis, so frames that merely touch are accepted.
            bool apart = f.x >= g.x + g.width || g.x >= f.x + f.width || f.y >= g.y + g.height ||
                         g.y >= f.y + f.height;
            EXPECT_TRUE(apart) << "frames " << j << " and " << i << " overlap";
        }
    }
    // Objects are opaque over their whole frame, so a click anywhere on one hits it; the gaps are clear.
    for (size_t i : {0u, 1u, 3u, 5u})
    {
        const vp3tools::SheetFrame& f = desc.frames[i];
        // Visits each texel of the frame; the top byte of a canvas pixel is its alpha.
        for (int y = f.y; y < f.y + f.height; y++)
            for (int x = f.x; x < f.x + f.width; x++)
                ASSERT_EQ(texture.At(x, y) >> 24, 255u) << "frame " << i << " at " << x << ", " << y;
    }
    EXPECT_EQ(texture.At(desc.frames[2].x, desc.frames[2].y) >> 24, 0u);
    EXPECT_EQ(texture.At(0, 0) >> 24, 0u);
}

TEST_F(SceneFilesTest, TheItemTableHasEachItemOnceInTableOrder)
{
    SceneContent content;
    content.hidden = {{"a", "", false, 0, 0, 8, 8},
                      {"piece1", "map", false, 0, 0, 8, 8},
                      {"b", "", false, 0, 0, 8, 8},
                      {"piece2", "map", false, 0, 0, 8, 8}};
    // Both pieces belong to "map", which gets one row at the place of its first piece. Objects
    // with no item of their own are listed under their own name.
    EXPECT_EQ(ItemRows(content), (std::vector<std::string>{"a", "map", "b"}));
    // An explicit item list replaces the one derived from the hidden objects; it isn't added to
    // it.
    content.items = {"zapiska"};
    EXPECT_EQ(ItemRows(content), (std::vector<std::string>{"zapiska"}));
}

TEST_F(SceneFilesTest, WithoutContentEveryFrameIsAPlaceholder)
{
    vp3tools::SheetDesc desc;
    Canvas texture;
    LocationSheet(m_Set, SceneContent{}, 3).Build(&desc, &texture);
    ASSERT_EQ(desc.frames.size(), 3u);
    // With no scene content at all the frames must be wider than the single texel that fills a gap
    // in a sheet with content.
    for (const vp3tools::SheetFrame& f : desc.frames)
        EXPECT_GT(f.width, 1u);
}
// Uses the centre of a 1024 x 768 screen, pixel (512, 384), as the reference: the eye is 2 above
// the ground and 5 behind the target, so the ray there must land on the target at the origin.
TEST(GroundPoint, TheRayThroughAPixelMeetsTheGround)
{
    SceneCamera camera;
    camera.eye[0] = 0, camera.eye[1] = 2, camera.eye[2] = -5;
    camera.target[0] = camera.target[1] = camera.target[2] = 0;
    camera.fov = 0.6f;
    float centre[3], right[3], low[3], left[3];
    ASSERT_TRUE(GroundPoint(camera, 512, 384, centre));
    EXPECT_NEAR(centre[0], 0.0f, 1e-4f) << "the centre looks at the target";
    EXPECT_NEAR(centre[2], 0.0f, 1e-4f);
    // 100 pixels to each side of the centre must give mirrored x values, as the camera looks
    // straight along z.
    ASSERT_TRUE(GroundPoint(camera, 612, 384, right));
    ASSERT_TRUE(GroundPoint(camera, 412, 384, left));
    EXPECT_GT(right[0], 0.1f) << "+x is to the right when looking along +z";
    EXPECT_NEAR(left[0], -right[0], 1e-4f);
    ASSERT_TRUE(GroundPoint(camera, 512, 600, low));
    EXPECT_LT(low[2], -0.1f) << "lower on the screen is nearer the camera";
    EXPECT_GT(low[2], -5.0f);

    // A level camera: the centre ray never reaches the ground, a ray below it does.
    camera.eye[1] = 1, camera.target[1] = 1, camera.target[2] = 1;
    float p[3];
    // With eye and target both at height 1 this ray is parallel to the ground, and the one through
    // row 100 points upwards. Neither has a meeting point, so the function returns false and the
    // caller must test for that before using the result.
    EXPECT_FALSE(GroundPoint(camera, 512, 384, p));
    EXPECT_FALSE(GroundPoint(camera, 512, 100, p));
    EXPECT_TRUE(GroundPoint(camera, 512, 700, p));
}
} // namespace
