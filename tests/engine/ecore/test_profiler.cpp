/*
 * Checks the profiler's section table and per-frame figures against a clock that the tests move by
 * hand, so the times come out exact. Register turns a name into an id, Begin and End or a
 * CProfileScope time a section under that id, and Update closes the frame and publishes what
 * GetStats shows. The profiler is static state shared by the whole process, so the fixture resets
 * it before and after each test.
 */
#include "engine/ecore/cprofiler.h"

#include "platform/testing.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
class Profiler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CProfiler::Reset();
        TestClockSet(1000);
    }
    void TearDown() override
    {
        TestClockClear();
        CProfiler::Reset();
    }

    // One frame in which the section runs for ms milliseconds.
    static void Frame(uint32_t id, uint32_t ms)
    {
        {
            // The inner block ends the scope before Update, so the time counts for the frame being
            // closed.
            CProfileScope scope(id);
            TestClockAdvance(ms);
        }
        CProfiler::Update();
    }
};
} // namespace

TEST_F(Profiler, RegisterGivesOneIdPerName)
{
    const uint32_t frame = CProfiler::Register("FrameTime");
    const uint32_t render = CProfiler::Register("Render");
    EXPECT_EQ(frame, 0u);
    EXPECT_EQ(render, 1u);
    EXPECT_EQ(CProfiler::Register("FrameTime"), frame);
    EXPECT_EQ(CProfiler::GetCount(), 2u);
    EXPECT_STREQ(CProfiler::GetStats(render)->name, "Render");
    EXPECT_EQ(CProfiler::GetStats(2), nullptr);
}

TEST_F(Profiler, SeventeenthNameGetsNoSlotAndIsIgnored)
{
    char name[16];
    for (int i = 0; i < 16; ++i)
    {
        // The buffer is rewritten on each pass, so Register has to keep its own copy: with a kept
        // pointer, slot 0 would read "s1" on the second pass.
        std::snprintf(name, sizeof name, "s%d", i);
        EXPECT_EQ(CProfiler::Register(name), uint32_t(i));
    }
    const uint32_t extra = CProfiler::Register("one too many");
    EXPECT_GE(extra, CProfiler::GetCount());
    CProfiler::Begin(extra);
    CProfiler::End(extra);
    CProfiler::Update();
    EXPECT_EQ(CProfiler::GetCount(), 16u);
}

TEST_F(Profiler, LongNamesAreCutToThirtyOneCharacters)
{
    const uint32_t id = CProfiler::Register("abcdefghijklmnopqrstuvwxyz0123456789");
    // 26 letters and 5 digits are kept.
    EXPECT_STREQ(CProfiler::GetStats(id)->name, "abcdefghijklmnopqrstuvwxyz01234");
}

TEST_F(Profiler, NestedSectionCountsCallsAndTimesTheOuterPair)
{
    const uint32_t id = CProfiler::Register("Render");
    CProfiler::Begin(id);
    TestClockAdvance(5);
    CProfiler::Begin(id);
    TestClockAdvance(3);
    CProfiler::End(id);
    TestClockAdvance(2);
    CProfiler::End(id);
    TestClockAdvance(50); // outside the section
    CProfiler::Update();
    const CProfiler::Stats* s = CProfiler::GetStats(id);
    EXPECT_EQ(s->calls, 2u);
    // 5 + 3 + 2 ms between the outermost Begin and End; the inner pair adds a call but not its 3
    // ms a second time.
    EXPECT_EQ(s->milliseconds, 10.0f);

    // A frame without sections zeroes the calls and the time but keeps the peak; s stays valid
    // across Update.
    CProfiler::Update();
    EXPECT_EQ(s->calls, 0u);
    EXPECT_EQ(s->milliseconds, 0.0f);
    EXPECT_EQ(s->peak, 10.0f);
}

TEST_F(Profiler, SectionsAddUpWithinAFrameAndAcrossTheClockWrap)
{
    TestClockSet(0xFFFFFFFEu);
    const uint32_t id = CProfiler::Register("Process");
    {
        CProfileScope a(id);
        // The clock goes from 0xFFFFFFFE to 2 here, and the unsigned difference is still 4.
        TestClockAdvance(4);
    }
    {
        CProfileScope b(id);
        TestClockAdvance(3);
    }
    CProfiler::Update();
    EXPECT_EQ(CProfiler::GetStats(id)->milliseconds, 7.0f);
    EXPECT_EQ(CProfiler::GetStats(id)->calls, 2u);
}

TEST_F(Profiler, EndWithoutBeginIsIgnored)
{
    const uint32_t id = CProfiler::Register("Present");
    CProfiler::End(id);
    Frame(id, 6);
    EXPECT_EQ(CProfiler::GetStats(id)->milliseconds, 6.0f);
}

// Frame 1 takes 40 ms and frames 2 to 32 take 1 ms each: the peak holds 40 until the period
// ends on frame 32, which resets it to that frame's 1 ms and sets the average (40 + 31) / 32.
TEST_F(Profiler, PeakAndAverageOverThirtyTwoFrames)
{
    const uint32_t id = CProfiler::Register("FrameTime");
    const CProfiler::Stats* s = CProfiler::GetStats(id);
    Frame(id, 40);
    EXPECT_EQ(s->peak, 40.0f);
    for (int frame = 2; frame <= 31; ++frame)
        Frame(id, 1);
    EXPECT_EQ(s->peak, 40.0f);
    EXPECT_EQ(s->average, 0.0f);
    Frame(id, 1);
    EXPECT_EQ(s->peak, 1.0f);
    EXPECT_FLOAT_EQ(s->average, 71.0f / 32.0f);

    // The next period starts from an empty sum.
    for (int frame = 33; frame <= 64; ++frame)
        Frame(id, 2);
    // 32 frames of 2 ms give 64 / 32; with the first period's 71 ms carried over it would be 135 /
    // 32.
    EXPECT_FLOAT_EQ(s->average, 2.0f);
    EXPECT_EQ(s->peak, 2.0f);
}
