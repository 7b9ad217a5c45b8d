// The rules of the ball puzzle (which balls a click switches, the patterns, the carts' tracks)
// and of the key order (the presses, their judging, the spinner).

#include "game/coverlaysprite.h"
#include "game/locations/cvp3lock27_minigame.h"
#include "game/locations/cvp3lock29_minigame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// ---- Ball puzzle -----------------------------------------------------------------------------

TEST(Lock27Rules, AClickSwitchesItsNeighboursInOrderThenItself)
{
    const struct
    {
        uint32_t ball;
        std::vector<uint32_t> toggled; // above, below, left, right, itself
    } cases[] = {
        {0, {4, 1, 0}},         // corner
        {15, {11, 14, 15}},     // corner
        {3, {7, 2, 3}},         // corner
        {1, {5, 0, 2, 1}},      // top edge
        {8, {4, 12, 9, 8}},     // left edge
        {5, {1, 9, 4, 6, 5}},   // inside
        {14, {10, 13, 15, 14}}, // bottom edge
    };
    for (const auto& c : cases)
    {
        uint32_t out[5] = {};
        const uint32_t n = Lock27::ToggledBalls(c.ball, out);
        EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.toggled) << "ball " << c.ball;
    }
}

// Whether the balls lit after pressing each ball of the set once on the level's pattern.
bool SolvedBy(uint32_t level, const std::vector<uint32_t>& presses)
{
    bool lit[Lock27::BALLS];
    for (uint32_t i = 0; i < Lock27::BALLS; ++i)
        lit[i] = Lock27::PatternLit(level, i);
    for (uint32_t p : presses)
    {
        uint32_t out[5];
        const uint32_t n = Lock27::ToggledBalls(p, out);
        for (uint32_t k = 0; k < n; ++k)
            lit[out[k]] = !lit[out[k]];
    }
    return std::all_of(lit, lit + Lock27::BALLS, [](bool b) { return b; });
}

TEST(Lock27Rules, EveryPatternIsSolvableAndLevelsPastTheLastShowTheLast)
{
    // Pattern 0 is 1111 / 0101 / 0100 / 0101.
    const bool first[16] = {1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1};
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(Lock27::PatternLit(0, i), first[i]) << i;
    EXPECT_TRUE(SolvedBy(0, {8, 10}));
    EXPECT_TRUE(SolvedBy(1, {5, 7, 14}));
    EXPECT_TRUE(SolvedBy(2, {2, 9, 14}));
    EXPECT_TRUE(SolvedBy(3, {0, 3, 12, 14, 15}));
    EXPECT_FALSE(SolvedBy(3, {0, 3, 12, 14}));
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(Lock27::PatternLit(7, i), Lock27::PatternLit(3, i));
}

TEST(Lock27Rules, TheGivenBallRecordsAndTrackKeysStand)
{
    const uint32_t frames[16] = {19, 18, 17, 16, 12, 13, 14, 15, 11, 10, 9, 8, 4, 5, 6, 7};
    for (uint32_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(Lock27::BALL_RECORDS[i].frame, frames[i]);
        EXPECT_EQ(Lock27::BALL_RECORDS[i].depth, 1.0f);
    }
    const struct
    {
        uint32_t ball;
        float x, y;
    } balls[] = {{0, 195, 109}, {3, 375, 110}, {12, 191, 287}, {15, 375, 284}};
    for (const auto& b : balls)
    {
        EXPECT_EQ(Lock27::BALL_RECORDS[b.ball].position.x, b.x);
        EXPECT_EQ(Lock27::BALL_RECORDS[b.ball].position.y, b.y);
    }
    for (uint32_t k = 0; k < Lock27::TRACK_KEYS; ++k)
        EXPECT_EQ(Lock27::TRACK_TIMES[k], 0.25f * float(k));
    EXPECT_EQ(Lock27::TRACK_KEYS_LEFT[0].x, 287.0f);
    EXPECT_EQ(Lock27::TRACK_KEYS_LEFT[0].y, 32.0f);
    EXPECT_EQ(Lock27::TRACK_KEYS_LEFT[16].y, 399.0f);
    EXPECT_EQ(Lock27::TRACK_KEYS_RIGHT[0].x, 320.0f);
    EXPECT_EQ(Lock27::TRACK_KEYS_RIGHT[16].y, 399.0f);
    // The left track passes (120, 175) and (117, 214); the right one (486, 214).
    auto passes = [](const CVec2* keys, float x, float y)
    {
        for (uint32_t k = 0; k < Lock27::TRACK_KEYS; ++k)
            if (keys[k].x == x && keys[k].y == y)
                return true;
        return false;
    };
    EXPECT_TRUE(passes(Lock27::TRACK_KEYS_LEFT, 120, 175));
    EXPECT_TRUE(passes(Lock27::TRACK_KEYS_LEFT, 117, 214));
    EXPECT_TRUE(passes(Lock27::TRACK_KEYS_RIGHT, 486, 214));
    // Each track stays on its half of the ring.
    for (uint32_t k = 1; k + 1 < Lock27::TRACK_KEYS; ++k)
    {
        EXPECT_LT(Lock27::TRACK_KEYS_LEFT[k].x, 287.0f);
        EXPECT_GT(Lock27::TRACK_KEYS_RIGHT[k].x, 320.0f);
    }
}

// ---- Key order -------------------------------------------------------------------------------

TEST(Lock29Rules, PressesAreRightWhileEachIsTheRequiredKeyOfItsPlace)
{
    const struct
    {
        std::vector<int32_t> keys;
        uint32_t count;
        bool right;
    } cases[] = {
        {{}, 0, true},
        {{0}, 1, true},
        {{0, 3, 2}, 3, true},
        {{0, 3, 2, 4, 1}, 5, true},
        {{3}, 1, false},
        // From the first wrong key on, a later key that would fit its place does not help.
        {{1, 3, 2}, 3, false},
        {{0, 3, 2, 1}, 4, false},
    };
    for (const auto& c : cases)
    {
        int32_t presses[Lock29::KEYS] = {-1, -1, -1, -1, -1};
        for (int32_t k : c.keys)
            EXPECT_TRUE(Lock29::RecordPress(presses, k));
        EXPECT_EQ(Lock29::PressCount(presses), c.count);
        EXPECT_EQ(Lock29::PressesRight(presses), c.right);
    }
    int32_t full[Lock29::KEYS] = {0, 3, 2, 4, 1};
    EXPECT_FALSE(Lock29::RecordPress(full, 0));
}

TEST(Lock29Rules, JudgedInTheFrameTheCheckTimeRunsOut)
{
    struct Case
    {
        std::vector<int32_t> keys;
        Lock29::Verdict verdict;
    };
    const Case cases[] = {
        {{0, 3}, Lock29::JUDGE_NONE},
        {{0, 2}, Lock29::JUDGE_RESET},
        {{0, 3, 2, 4, 1}, Lock29::JUDGE_WIN},
    };
    for (const Case& c : cases)
    {
        int32_t presses[Lock29::KEYS] = {-1, -1, -1, -1, -1};
        for (int32_t k : c.keys)
            Lock29::RecordPress(presses, k);
        float check = Lock29::CHECK_TIME;
        int frames = 0;
        Lock29::Verdict v = Lock29::JUDGE_NONE;
        while (check > 0.0f)
        {
            v = Lock29::Judge(presses, check, 0.04f);
            ++frames;
            if (check > 0.0f)
            {
                EXPECT_EQ(v, Lock29::JUDGE_NONE);
            }
        }
        // 0.5 s at 0.04 s a frame: the thirteenth frame.
        EXPECT_EQ(frames, 13);
        EXPECT_EQ(v, c.verdict);
        // Judged once only.
        EXPECT_EQ(Lock29::Judge(presses, check, 0.04f), Lock29::JUDGE_NONE);
    }
}

TEST(Lock29Rules, TheSpinnerTurnsOnceASecondOverTwentyFrames)
{
    float phase = 0.0f;
    std::vector<uint32_t> shown;
    for (int i = 0; i < 50; ++i)
    {
        phase = Lock29::AdvancePhase(phase, 0.04f);
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 1.0f);
        shown.push_back(Lock29::SpinnerFrame(phase));
    }
    // After 0.24 s, 4 frames on; after 1.08 s round again to the second frame.
    EXPECT_EQ(shown[5], 4u);
    EXPECT_EQ(shown[26], 1u);
    EXPECT_EQ(Lock29::SpinnerFrame(0.999f), 19u);
    EXPECT_NEAR(Lock29::AdvancePhase(0.9f, 2.3f), 0.2f, 1e-5f);
}

} // namespace
