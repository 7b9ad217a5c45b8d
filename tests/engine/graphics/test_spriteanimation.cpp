/*
 * Checks how StepSpriteAnimation moves a sprite's frame index through time. The fixture owns one
 * animation record and the values a step works on; Play replaces the record and resets the state,
 * and Step writes its results back into the same fields, so they carry over to the next step. The
 * tests cover ending, looping, the shown frame and malformed records.
 */
#include "engine/graphics/spriteanimation.h"
#include "support/zonetest.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
class SpriteAnimationTest : public ZoneTest
{
protected:
    void TearDown() override
    {
        FreeAnimationRecord(m_Record);
        ZoneTest::TearDown();
    }
    // Plays a record of the given frames at fps, as PlayAnimation starts it.
    void Play(std::initializer_list<uint16_t> frames, float fps, bool loop)
    {
        // A test may call Play several times, so the previous record is freed first; on the first
        // call m_Record is still null.
        FreeAnimationRecord(m_Record);
        std::vector<uint16_t> f(frames);
        m_Record = CreateAnimationRecord("walk", uint32_t(f.size()), f.data());
        m_State = {m_Record, 0.0f, float(f.size()) / fps, loop};
    }
    uint32_t Step(float dt)
    {
        return StepSpriteAnimation(&m_State, dt, m_FrameCount, &m_Frame, &m_Shown, &m_Ended);
    }

    AnimationRecord* m_Record = nullptr;
    SpriteAnimationState m_State = {};
    uint32_t m_FrameCount = 10;
    uint32_t m_Frame = 9;
    uint16_t m_Shown = 0;
    const AnimationRecord* m_Ended = nullptr;
};
} // namespace

TEST_F(SpriteAnimationTest, NonLoopingEndsWhenItsTimeIsUpOnTheLastFrame)
{
    Play({4, 5, 6, 7}, 8, false);
    EXPECT_EQ(Step(0.1f), 0u);
    EXPECT_EQ(m_Frame, 4u);
    // Four frames at 8 fps last 0.5 s; 0.15 * 8 = 1.2 picks entry 1, frame 5.
    EXPECT_EQ(Step(0.05f), 0u);
    EXPECT_EQ(m_Frame, 5u) << "0.15 s";
    EXPECT_EQ(Step(0.3f), 0u);
    EXPECT_EQ(m_Frame, 7u) << "0.45 s";
    EXPECT_EQ(Step(0.05f), 1u) << "0.5 s: the end";
    EXPECT_EQ(m_Ended, m_Record);
    EXPECT_EQ(m_State.animation, nullptr);
    EXPECT_EQ(m_Frame, 7u);
    EXPECT_EQ(Step(0.1f), 0u) << "idle again";
    EXPECT_EQ(m_Shown, 7);
}

TEST_F(SpriteAnimationTest, LoopingWrapsItsTime)
{
    Play({4, 5, 6, 7}, 8, true);
    for (int i = 0; i < 12; i++)
        ASSERT_EQ(Step(0.1f), 0u);
    // 1.2 s minus two rounds of 0.5 s leaves 0.2 s, and 0.2 * 8 = 1.6 picks entry 1.
    EXPECT_NEAR(m_State.time, 0.2f, 1e-5f);
    EXPECT_EQ(m_Frame, 5u) << "k = 1 at 1.2 s";
    // A huge step wraps at once.
    EXPECT_EQ(Step(1e9f), 0u);
    EXPECT_LT(m_State.time, m_State.duration);
}

TEST_F(SpriteAnimationTest, ShownFrameIsTheFrameBeforeTheUpdate)
{
    Play({4, 5}, 1, true);
    m_Frame = 3;
    // 1.5 s at 1 fps picks entry 1; m_Shown comes back as the new frame 5, not the 3 set above.
    Step(1.5f);
    EXPECT_EQ(m_Frame, 5u);
    EXPECT_EQ(m_Shown, 5);
    m_State.animation = nullptr;
    m_Frame = 2;
    Step(0.1f);
    EXPECT_EQ(m_Shown, 2) << "without an animation the shown frame follows the frame index";
}

TEST_F(SpriteAnimationTest, BrokenAnimationsNeitherHangNorPickBadFrames)
{
    // Play turns these rates into odd durations: 2 / -4 is -0.5, 2 / 0 is infinity and 0 / 0 is
    // NaN.
    struct Case
    {
        const char* what;
        std::initializer_list<uint16_t> frames;
        float fps;
        bool loop;
    } cases[] = {
        {"a frame beyond the sheet", {12, 13}, 8, true}, {"no frames, looping", {}, 8, true},
        {"a negative rate, looping", {1, 2}, -4, true},  {"a zero rate, looping", {1, 2}, 0, true},
        {"no frames at a zero rate", {}, 0, true},
    };
    for (const Case& c : cases)
    {
        Play(c.frames, c.fps, c.loop);
        m_Frame = 9;
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(Step(0.3f), 0u) << c.what;
        // Frame 12 lies outside the 10-frame sheet, so the old index 9 must stay.
        EXPECT_TRUE(m_Frame == 9 || m_Frame == 1) << c.what << ": " << m_Frame;
        EXPECT_LT(m_Frame, m_FrameCount);
        EXPECT_TRUE(std::isfinite(m_State.time)) << c.what;
    }
    // Without frames a non-looping animation ends at once.
    Play({}, 8, false);
    EXPECT_EQ(Step(0.0f), 1u);
    EXPECT_EQ(m_Frame, 9u);
}
