/*
 * Checks the bytes that the sheet, symbol-table and JPEG writers return. Each test fills a
 * descriptor or a string, calls the writer and compares the returned vector with fixed offsets
 * worked out by hand. Sizes are asserted before the bytes are indexed where a wrong length would
 * send a read outside the vector. The JPEG writer reports input it can't use by returning an empty
 * vector.
 */
#include "bytes.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/symwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using vp3tools::SheetDesc;
using vp3tools::WriteSheet;

TEST(SheetWriter, FieldsInTheFileOrder)
{
    SheetDesc d;
    d.frames = {{1, 2, 30, 40, "a.tga"}, {5, 6, 7, 8, ""}};
    d.animations = {{"walk", {1, 0, 1}, {}}};
    std::vector<uint8_t> f = WriteSheet(d);
    // Header 6, then per frame an 8-byte rectangle and a 64-byte name, then 20 for the animation
    // and 2 for each of its three indices: 176 bytes.
    ASSERT_EQ(f.size(), 6u + 72 * 2 + 20 + 2 * 3);
    EXPECT_EQ(U16At(f, 0), 2u);
    EXPECT_EQ(U16At(f, 2), 1u);
    EXPECT_EQ(U16At(f, 4), 2u);
    EXPECT_EQ(U16At(f, 6), 1u);
    EXPECT_EQ(U16At(f, 8), 2u);
    EXPECT_EQ(U16At(f, 10), 30u);
    EXPECT_EQ(U16At(f, 12), 40u);
    // Rectangles are stored together ahead of the names: the second starts at 6 + 8 = 14, and its
    // fourth number is 6 bytes further on.
    EXPECT_EQ(U16At(f, 14 + 6), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[6 + 16])), "a.tga");
    EXPECT_EQ(f[6 + 16 + 63], 0);
    EXPECT_EQ(f[6 + 16 + 64], 0) << "second name empty";
    // Both names end at 6 + 16 + 128 = 150, where the animation begins with a 16-byte name, a
    // 32-bit count and then the indices.
    size_t anim = 6 + 72 * 2;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[anim])), "walk");
    EXPECT_EQ(f[anim + 15], 0);
    EXPECT_EQ(U32At(f, anim + 16), 3u);
    EXPECT_EQ(U16At(f, anim + 20), 1u);
    EXPECT_EQ(U16At(f, anim + 22), 0u);
    EXPECT_EQ(U16At(f, anim + 24), 1u);
}

TEST(SheetWriter, OverridesAndUnterminatedNamesForFaultyFixtures)
{
    SheetDesc d;
    d.version = 1;
    d.frames = {{0, 0, 1, 1, std::string(70, 'x')}};
    // Sixteen characters leave no room for a terminator. The 1000 replaces the stored count, while
    // only the one real index is written.
    d.animations = {{"sixteen_chars_ab", {0}, 1000u}};
    // The two count fields override what the header says, not how many records follow, so the size
    // below is still that of one frame and one animation.
    d.animationCountField = 25;
    d.frameCountField = 9;
    std::vector<uint8_t> f = WriteSheet(d);
    ASSERT_EQ(f.size(), 6u + 72 + 20 + 2);
    EXPECT_EQ(U16At(f, 0), 1u);
    EXPECT_EQ(U16At(f, 2), 25u);
    EXPECT_EQ(U16At(f, 4), 9u);
    EXPECT_EQ(f[14 + 63], 'x') << "the name fills its field";
    EXPECT_EQ(f[78 + 15], 'b');
    EXPECT_EQ(U32At(f, 78 + 16), 1000u);
}

TEST(SheetWriter, FontFrameNames)
{
    EXPECT_EQ(vp3tools::FontFrameName(0), "0000.tga");
    EXPECT_EQ(vp3tools::FontFrameName(42, ".dds"), "0042.dds");
}

TEST(SymWriter, RawLittleEndianUnitsGroupsJoinedBySpaces)
{
    EXPECT_EQ(vp3tools::WriteSymbolTable(std::u16string(u"A\u0416")),
              (std::vector<uint8_t>{0x41, 0, 0x16, 0x04}));
    // The joining space is a full 16-bit unit, 0x20 0x00, and none follows the last group.
    EXPECT_EQ(vp3tools::WriteSymbolTable(std::vector<std::u16string>{u"AB", u"C"}),
              (std::vector<uint8_t>{0x41, 0, 0x42, 0, 0x20, 0, 0x43, 0}));
}

TEST(JpgWriter, FrameMarkersOfEachKind)
{
    struct Case
    {
        int components;
        bool progressive;
        uint8_t sof;
    } cases[] = {{3, false, 0xC0}, {3, true, 0xC2}, {1, false, 0xC0}, {1, true, 0xC2}};
    for (const Case& c : cases)
    {
        vp3tools::JpgDesc d;
        d.width = 20;
        d.height = 10;
        d.components = c.components;
        d.progressive = c.progressive;
        std::vector<uint8_t> f = vp3tools::WriteJpg(d, std::vector<uint8_t>(20 * 10 * c.components, 99));
        ASSERT_GT(f.size(), 4u);
        EXPECT_EQ(f[0], 0xFF);
        EXPECT_EQ(f[1], 0xD8);
        EXPECT_EQ(f[f.size() - 2], 0xFF);
        EXPECT_EQ(f[f.size() - 1], 0xD9);
        // The frame header: marker, length, precision, height, width (big-endian), components.
        size_t at = 2;
        // Starts after the two-byte start marker and hops over whole segments. The big-endian
        // length counts its own two bytes but not the marker, so a length of 16 moves on by 18.
        while (at + 4 < f.size() && !(f[at] == 0xFF && (f[at + 1] == 0xC0 || f[at + 1] == 0xC2)))
            at += 2 + (f[at + 2] << 8 | f[at + 3]);
        ASSERT_LT(at + 9, f.size());
        EXPECT_EQ(f[at + 1], c.sof);
        EXPECT_EQ(f[at + 5] << 8 | f[at + 6], 10);
        EXPECT_EQ(f[at + 7] << 8 | f[at + 8], 20);
        EXPECT_EQ(f[at + 9], c.components);
    }
}

TEST(JpgWriter, RefusesUnusableInput)
{
    vp3tools::JpgDesc d;
    d.width = 4;
    d.height = 4;
    // One byte short of 4 * 4 pixels of three components, which need 48.
    EXPECT_TRUE(vp3tools::WriteJpg(d, std::vector<uint8_t>(47)).empty());
    d.components = 4;
    // 64 bytes is the right amount for four components, so it is the component count that gets
    // refused.
    EXPECT_TRUE(vp3tools::WriteJpg(d, std::vector<uint8_t>(64)).empty());
}
