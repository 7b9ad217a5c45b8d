/*
 * Checks the parser for sprite sheet files on byte buffers built in memory, without textures or
 * sprites. A test describes a sheet, may falsify a count or cut the bytes, and passes the result
 * through the fixture, which parses it into one shared sheet and captures the log. Two kinds of
 * damage are kept apart: a bad header or frame table refuses the whole file, while a bad animation
 * record only ends the list and keeps what came before. A sheet that parsed must be freed before
 * the fixture parses another one.
 */
#include "engine/graphics/sheetfile.h"
#include "support/logcapture.h"
#include "support/zonetest.h"
#include "tools/lib/sheetwriter.h"

#include <algorithm>
#include <cstring>
#include <string>

using vp3tools::SheetDesc;
using vp3tools::WriteSheet;

namespace
{
class SheetFileTest : public ZoneTest
{
protected:
    // The two names passed on are the caller and file that appear in log lines, which is why the
    // expected messages start with CFramesHolder::Create although that class is not used here.
    bool Parse(const std::vector<uint8_t>& bytes, uint32_t flags = SHEET_READ_NAMES | SHEET_READ_ANIMATIONS)
    {
        // An exact-size copy, so that reading past the end trips the address sanitizer.
        m_Bytes.assign(bytes.begin(), bytes.end());
        return ParseSheetFile(m_Bytes.data(), uint32_t(m_Bytes.size()), flags, "CFramesHolder::Create",
                              "hall.dat", &m_Sheet);
    }
    // The sheet is released before the base class tears down. It starts out zeroed, so this also
    // runs after tests that never filled it.
    void TearDown() override
    {
        FreeSheetFile(&m_Sheet);
        ZoneTest::TearDown();
    }

    static SheetDesc TwoFrames()
    {
        SheetDesc d;
        d.frames = {{0, 0, 16, 8, "0000.tga"}, {16, 0, 4, 8, "0001.tga"}};
        return d;
    }

    std::vector<uint8_t> m_Bytes;
    SheetFile m_Sheet = {};
    LogCapture m_Log;
};
} // namespace

TEST_F(SheetFileTest, ReadsFramesNamesAndAnimations)
{
    SheetDesc d = TwoFrames();
    d.animations = {{"idle", {0}, {}}, {"blink", {1, 0, 1}, {}}};
    ASSERT_TRUE(Parse(WriteSheet(d)));
    ASSERT_EQ(m_Sheet.frameCount, 2u);
    EXPECT_EQ(m_Sheet.frames[1].x, 16);
    EXPECT_EQ(m_Sheet.frames[1].width, 4);
    EXPECT_EQ(m_Sheet.frames[0].height, 8);
    EXPECT_STREQ(m_Sheet.frameNames[1], "0001.tga");
    ASSERT_EQ(m_Sheet.animationCount, 2u);
    EXPECT_STREQ(m_Sheet.animations[1]->name, "blink");
    ASSERT_EQ(m_Sheet.animations[1]->frameCount, 3u);
    EXPECT_EQ(m_Sheet.animations[1]->frames[0], 1);
    EXPECT_EQ(m_Sheet.animations[1]->frames[1], 0);
    // Log lines about a sheet contain this word, so its absence means the load raised no
    // complaint.
    EXPECT_FALSE(m_Log.Contains("framesholder"));
}

TEST_F(SheetFileTest, RefusedFiles)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool logged;
    };
    SheetDesc version1 = TwoFrames();
    version1.version = 1;
    SheetDesc noFrames = TwoFrames();
    noFrames.frameCountField = 0;
    SheetDesc tooManyFrames = TwoFrames();
    tooManyFrames.frameCountField = 3; // 3 frames need 218 bytes; the file has 150
    std::vector<uint8_t> short77 = WriteSheet(TwoFrames());
    // The rest of the bytes are a valid start of a two-frame sheet, so the length is the sole
    // fault. The refusal is silent; of these cases just the version one logs.
    short77.resize(77);
    Case cases[] = {
        {"77 bytes", short77, false},
        {"version 1", WriteSheet(version1), true},
        {"no frames", WriteSheet(noFrames), false},
        {"frames beyond the file", WriteSheet(tooManyFrames), false},
    };
    for (const Case& c : cases)
    {
        // The capture adds up over the loop, so it is cleared to count the lines of one case.
        m_Log.Clear();
        EXPECT_FALSE(Parse(c.bytes)) << c.what;
        EXPECT_EQ(m_Sheet.frames, nullptr) << c.what;
        std::vector<std::string> lines = m_Log.Lines();
        EXPECT_EQ(
            std::count(lines.begin(), lines.end(),
                       std::string("CFramesHolder::Create: unsupported version of framesholder 'hall.dat'")),
            c.logged ? 1 : 0)
            << c.what;
        if (!c.logged)
        {
            EXPECT_FALSE(m_Log.Contains("framesholder")) << c.what;
        }
    }
}

TEST_F(SheetFileTest, MoreThan22AnimationsKeepTheFirst22)
{
    SheetDesc d = TwoFrames();
    // The names run from a0 to a24, so the name at index 21 proves that the first 22 were kept and
    // in order. The remainder by 2 keeps the frame numbers inside the two-frame sheet.
    for (int i = 0; i < 25; i++)
        d.animations.push_back({std::string(1, 'a').append(std::to_string(i)), {uint16_t(i % 2)}, {}});
    ASSERT_TRUE(Parse(WriteSheet(d)));
    EXPECT_EQ(m_Sheet.animationCount, 22u);
    EXPECT_STREQ(m_Sheet.animations[21]->name, "a21");
    EXPECT_TRUE(
        m_Log.Contains("CFramesHolder::Create: too many animations in framesholder 'hall.dat' - truncated"));
}

TEST_F(SheetFileTest, ARecordThatDoesNotFitEndsTheAnimations)
{
    struct Case
    {
        const char* what;
        // The third record really has 3 frames; another value here makes it claim more than it
        // holds. 4 is the tightest case, one frame past the end.
        uint32_t countField; // of the third record
        // Frame numbers take 2 bytes, so cutting 2 loses the last one. 6 + 12 removes the three
        // numbers and then 12 bytes of the record's header.
        size_t cut;          // bytes cut off the end
    } cases[] = {
        {"cut inside the frames", 3, 2},      {"cut inside the header", 3, 6 + 12},
        {"a count beyond the file", 1000, 0}, {"a count that would wrap", 0xFFFFFFFFu, 0},
        {"a count just one too many", 4, 0},
    };
    for (const Case& c : cases)
    {
        // Each round parses successfully and allocates a sheet, so the previous one is freed
        // first.
        FreeSheetFile(&m_Sheet);
        m_Log.Clear();
        SheetDesc d = TwoFrames();
        d.animations = {{"one", {0, 1}, {}}, {"two", {1}, {}}, {"three", {0, 1, 0}, c.countField}};
        std::vector<uint8_t> bytes = WriteSheet(d);
        bytes.resize(bytes.size() - c.cut);
        ASSERT_TRUE(Parse(bytes)) << c.what;
        // The parse still succeeds with the two intact records. The message counts from zero, so
        // its animation 2 is the third.
        ASSERT_EQ(m_Sheet.animationCount, 2u) << c.what;
        EXPECT_STREQ(m_Sheet.animations[1]->name, "two");
        EXPECT_TRUE(
            m_Log.Contains("CFramesHolder::Create: failed to read animation 2 of framesholder 'hall.dat'"))
            << c.what;
    }
}

TEST_F(SheetFileTest, NamesStayWithinTheirFields)
{
    SheetDesc d = TwoFrames();
    // 64 letters fill the name field and leave no terminator, so the check below compares exactly
    // 64 bytes instead of treating the field as a string.
    d.frames[0].name = std::string(64, 'n');
    d.animations = {{"sixteen_letters_", {0}, {}}};
    ASSERT_TRUE(Parse(WriteSheet(d)));
    // The 16-letter name fills its file field too, but the record in memory must end it with a
    // zero for strlen to stop at 16.
    EXPECT_EQ(std::strlen(m_Sheet.animations[0]->name), 16u);
    EXPECT_STREQ(m_Sheet.animations[0]->name, "sixteen_letters_");
    EXPECT_EQ(std::memcmp(m_Sheet.frameNames[0], std::string(64, 'n').data(), 64), 0);
}

TEST_F(SheetFileTest, TheLastFrameNameMayBeShortOfTheFile)
{
    // The smallest accepted file is 72 x N + 2 bytes: 4 bytes short of the last name's end.
    SheetDesc d = TwoFrames();
    d.frames[1].name = std::string(63, 'z');
    std::vector<uint8_t> bytes = WriteSheet(d);
    bytes.resize(72 * 2 + 2);
    ASSERT_TRUE(Parse(bytes));
    // The full file has 150 bytes and ends with this name's 64-byte field. Cut to 146, it leaves
    // 60 of the 63 letters, and the missing bytes must read as zero for the string to end there.
    EXPECT_EQ(std::string(m_Sheet.frameNames[1]), std::string(60, 'z'));
    EXPECT_EQ(m_Sheet.animationCount, 0u);
}

TEST_F(SheetFileTest, FontsSkipTheAnimations)
{
    SheetDesc d = TwoFrames();
    d.animationCountField = 40; // never read: no truncation line, no records
    ASSERT_TRUE(Parse(WriteSheet(d), SHEET_READ_NAMES));
    EXPECT_EQ(m_Sheet.animationCount, 0u);
    EXPECT_FALSE(m_Log.Contains("framesholder"));
    FreeSheetFile(&m_Sheet);
    // Without flags the names are not read either, and their pointer stays null while the frames
    // still load.
    ASSERT_TRUE(Parse(WriteSheet(d), 0));
    EXPECT_EQ(m_Sheet.frameNames, nullptr);
}

TEST_F(SheetFileTest, RecordsCopyWhole)
{
    uint16_t frames[] = {3, 1, 2};
    AnimationRecord* a = CreateAnimationRecord("walk", 3, frames);
    ASSERT_NE(a, nullptr);
    AnimationRecord* b = CopyAnimationRecord(a);
    // The original is freed before the copy is read, so a copy that shared its frame array would
    // fail here.
    FreeAnimationRecord(a);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->name, "walk");
    ASSERT_EQ(b->frameCount, 3u);
    EXPECT_EQ(b->frames[2], 2);
    FreeAnimationRecord(b);
}
