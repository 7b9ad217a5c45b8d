// The dice duel's rules on hand-built boards: runs, moves, matching, gravity, the clicks on the
// board, the strike queues and the duel's scheduling from zelmo's animation events.

#include "engine/ecore/cmatrix4.h"
#include "engine/graphics/animationevent.h"
#include "game/locations/cvp3lock31_minigame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace Lock31;

namespace
{
// Five rows of nine cells: '0' to '5' an idle die of that face, 'a' to 'f' a busy die of face 0
// to 5, '.' an empty cell.
struct Board
{
    Cell cells[CELLS];

    explicit Board(const std::vector<std::string>& rows)
    {
        for (uint32_t i = 0; i < CELLS; ++i)
        {
            const char ch = rows.at(i / COLUMNS).at(i % COLUMNS);
            if (ch == '.')
                cells[i] = Cell{-1, 0};
            else if (ch >= 'a')
                cells[i] = Cell{int8_t(ch - 'a'), 0};
            else
                cells[i] = Cell{int8_t(ch - '0'), 1};
        }
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows(ROWS, std::string(COLUMNS, '.'));
        for (uint32_t i = 0; i < CELLS; ++i)
            if (cells[i].face >= 0)
                rows[i / COLUMNS][i % COLUMNS] = char((cells[i].idle ? '0' : 'a') + cells[i].face);
        return rows;
    }
};

// No run and no swap that makes one.
const std::vector<std::string> STUCK = {"012012012", "345345345", "012012012", "345345345", "012012012"};

struct RunCase
{
    const char* what;
    std::vector<std::string> rows;
    bool run;
    bool move;
};

class BoardRuns : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(BoardRuns, RunAndMoveAsTheFacesLieUp)
{
    const RunCase& c = GetParam();
    Board b(c.rows);
    EXPECT_EQ(HasRun(b.cells), c.run);
    EXPECT_EQ(HasMove(b.cells), c.move);
    // The move test undoes every exchange it tries.
    EXPECT_EQ(b.Rows(), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Lock31, BoardRuns,
    ::testing::Values(RunCase{"stuck", STUCK, false, false},
                      RunCase{"row run at the left edge",
                              {"111012012", "345345345", "012012012", "345345345", "012012012"},
                              true,
                              true},
                      RunCase{"row run at the right edge",
                              {"012012222", "345345345", "012012012", "345345345", "012012012"},
                              true,
                              true},
                      RunCase{"column run at the bottom",
                              {"012012012", "345345345", "012012312", "345345345", "012012312"},
                              true,
                              true},
                      RunCase{"a busy die breaks the run",
                              {"1b1012012", "345345345", "012012012", "345345345", "012012012"},
                              false,
                              false},
                      RunCase{"an empty cell breaks the run",
                              {"1.1012012", "345345345", "012012012", "345345345", "012012012"},
                              false,
                              false},
                      RunCase{"a sideways swap makes a row",
                              {"010012012", "345345345", "012012012", "345345345", "012012012"},
                              false,
                              true},
                      RunCase{"an upward swap makes a column",
                              {"012012012", "345345345", "012012012", "045345345", "312012012"},
                              false,
                              true}),
    [](const ::testing::TestParamInfo<RunCase>& info)
    {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!isalnum(uint8_t(ch)))
                ch = '_';
        return n;
    });

TEST(Lock31Rules, FindRunsTakesWholeLinesRowsFirst)
{
    Board b({"55555.012", "1.......3", "1.......3", "1.......3", "0.......4"});
    DiceRun runs[8];
    ASSERT_EQ(FindRuns(b.cells, runs, 8), 3u);
    // The row of five is one run, not three.
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].length, 5);
    EXPECT_EQ(runs[0].step, 1);
    EXPECT_EQ(runs[0].face, 5);
    // Then the columns, left to right.
    EXPECT_EQ(runs[1].first, 9);
    EXPECT_EQ(runs[1].length, 3);
    EXPECT_EQ(runs[1].step, COLUMNS);
    EXPECT_EQ(runs[1].face, 1);
    EXPECT_EQ(runs[2].first, 17);
    EXPECT_EQ(runs[2].length, 3);
    EXPECT_EQ(runs[2].face, 3);
    // Every die of a run is busy now.
    EXPECT_EQ(b.Rows(),
              (std::vector<std::string>{"fffff.012", "b.......d", "b.......d", "b.......d", "0.......4"}));
}

TEST(Lock31Rules, ADieOfARowRunIsNotCountedAgainInItsColumn)
{
    // The corner die belongs to both lines; the column keeps only two idle dice below it.
    Board b({"222012012", "245345345", "201012012", "345345345", "012012012"});
    DiceRun runs[4];
    ASSERT_EQ(FindRuns(b.cells, runs, 4), 1u);
    EXPECT_EQ(runs[0].step, 1);
    // A column that reaches three dice beyond the shared one is still a run.
    Board c({"222012012", "245345345", "201012012", "245345345", "012012012"});
    ASSERT_EQ(FindRuns(c.cells, runs, 4), 2u);
    EXPECT_EQ(runs[1].first, 9);
    EXPECT_EQ(runs[1].length, 3);
}

TEST(Lock31Rules, GravityMovesEveryDieAboveAGapOneCellPerPass)
{
    Board b({"1........", "2.......3", "........c", "3........", "4........"});
    DiceFall falls[CELLS];
    ASSERT_EQ(ApplyGravity(b.cells, falls), 2u);
    // The last cell first, so the die above follows into the cell just left.
    EXPECT_EQ(falls[0].from, 9);
    EXPECT_EQ(falls[0].to, 18);
    EXPECT_EQ(falls[1].from, 0);
    EXPECT_EQ(falls[1].to, 9);
    // The falling dice are busy; a busy die over a gap waits; the bottom row never moves.
    EXPECT_EQ(b.Rows(),
              (std::vector<std::string>{".........", "b.......3", "c.......c", "3........", "4........"}));
    EXPECT_EQ(ApplyGravity(b.cells, falls), 0u);
}

TEST(Lock31Rules, SettledOnlyWhenEveryCellHoldsAnIdleDie)
{
    EXPECT_TRUE(IsSettled(Board(STUCK).cells));
    std::vector<std::string> rows = STUCK;
    rows[4][8] = 'c';
    EXPECT_FALSE(IsSettled(Board(rows).cells));
    rows[4][8] = '.';
    EXPECT_FALSE(IsSettled(Board(rows).cells));
}

TEST(Lock31Rules, CellUnderAPoint)
{
    const struct
    {
        CVec2 p;
        int cell;
    } cases[] = {
        {{0.0f, 0.0f}, 0},     {{45.9f, 45.9f}, 0},   {{46.0f, 46.0f}, 10}, {{413.9f, 229.9f}, 44},
        {{414.0f, 10.0f}, -1}, {{10.0f, 230.0f}, -1}, {{-0.1f, 10.0f}, -1}, {{10.0f, -0.1f}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellAt(c.p), c.cell) << c.p.x << ", " << c.p.y;
}

TEST(Lock31Rules, ClickOnTheBoard)
{
    const struct
    {
        int selected, cell;
        bool selectedHasDie;
        ClickAction action;
    } cases[] = {
        {-1, 20, false, CLICK_SELECT},  // nothing selected
        {20, 20, true, CLICK_DESELECT}, // the selected die again
        {20, 21, true, CLICK_SWAP},     // right
        {20, 11, true, CLICK_SWAP},     // above
        {20, 22, true, CLICK_SELECT},   // two cells away
        {20, 12, true, CLICK_SELECT},   // diagonal
        {8, 9, true, CLICK_SELECT},     // the next index, but the far end of the next row
        {20, 21, false, CLICK_SELECT},  // the selected die has shrunk away: a fresh selection
    };
    for (const auto& c : cases)
        EXPECT_EQ(Click(c.selected, c.cell, c.selectedHasDie), c.action) << c.selected << " -> " << c.cell;
    EXPECT_EQ(CellDistance(8, 9), 9u);
    const CVec2 d = CellDirection(20, 11);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, -1.0f);
}

TEST(Lock31Rules, StrikeQueuesHoldSixteenPackedToTheFront)
{
    uint8_t q[QUEUE_SIZE] = {};
    EXPECT_FALSE(QueuePop(q));
    for (uint32_t i = 0; i < QUEUE_SIZE; ++i)
        EXPECT_TRUE(QueuePush(q));
    EXPECT_FALSE(QueuePush(q));
    EXPECT_EQ(QueueCount(q), QUEUE_SIZE);
    EXPECT_TRUE(QueuePop(q));
    EXPECT_EQ(QueueCount(q), QUEUE_SIZE - 1);
    EXPECT_EQ(q[QUEUE_SIZE - 1], 0);
}

TEST(Lock31Rules, RunsOfFivesStrikeAndOtherRunsLetZelmoCast)
{
    uint8_t hero[QUEUE_SIZE] = {}, combo[QUEUE_SIZE] = {};
    uint8_t pending = 0;
    // Two separate runs of 5s in one frame: two strikes; a run of five 5s: one combo.
    Board b({"555.55555", "1........", "1........", "1........", "202020202"});
    DiceRun runs[8];
    const uint32_t n = FindRuns(b.cells, runs, 8);
    ASSERT_EQ(n, 3u);
    for (uint32_t i = 0; i < n; ++i)
        ScoreRun(runs[i], hero, combo, pending, true);
    EXPECT_EQ(QueueCount(hero), 1u);
    EXPECT_EQ(QueueCount(combo), 1u);
    EXPECT_EQ(pending, 1);

    // Without the fireball in his hand zelmo gets nothing to cast.
    uint8_t none = 0;
    ScoreRun(DiceRun{0, 3, 1, 2}, hero, combo, none, false);
    EXPECT_EQ(none, 0);
    ScoreRun(DiceRun{0, 4, 1, 5}, hero, combo, none, false);
    EXPECT_EQ(QueueCount(combo), 2u);
}

TEST(Lock31Rules, DuelOrder)
{
    const uint8_t empty[QUEUE_SIZE] = {};
    const uint8_t one[QUEUE_SIZE] = {1};
    const struct
    {
        bool heroReady, zelmoReady;
        const uint8_t* hero;
        const uint8_t* combo;
        bool pending;
        DuelAction action;
    } cases[] = {
        {true, true, one, one, true, DUEL_COMBO},    // a combo goes before single strikes
        {true, true, one, empty, true, DUEL_STRIKE}, // a strike before zelmo's cast
        {true, true, empty, empty, true, DUEL_CAST}, {true, true, empty, empty, false, DUEL_WAIT},
        {false, true, one, one, true, DUEL_WAIT}, // strikes wait while either animates
        {true, false, one, one, true, DUEL_WAIT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextDuelAction(c.heroReady, c.zelmoReady, c.hero, c.combo, c.pending), c.action);
    EXPECT_EQ(Damage(5, 2), 3);
    EXPECT_EQ(Damage(1, 2), 0);
    EXPECT_EQ(Damage(0, 1), 0);
}

TEST(Lock31Rules, ZelmoAnswersHisAnimationEvents)
{
    const AnimationEvent idleEnd = {AnimationEvent::TYPE_ENDED, "zelmo_idle.mea", 0};
    const AnimationEvent attackTag = {AnimationEvent::TYPE_TAG, "zelmo_loc31_attack.mea", 1};
    const AnimationEvent attackEnd = {AnimationEvent::TYPE_ENDED, "zelmo_loc31_attack.mea", 0};
    const AnimationEvent hurtTag = {AnimationEvent::TYPE_TAG, "zelmo_loc31_povrezhdenie.mea", 1};
    const AnimationEvent dieTag = {AnimationEvent::TYPE_TAG, "zelmo_loc31_die.mea", 1};
    const AnimationEvent dieEnd = {AnimationEvent::TYPE_ENDED, "zelmo_loc31_die.mea", 0};
    const struct
    {
        const char* what;
        std::vector<AnimationEvent> events;
        int32_t lives;
        bool won;
        ZelmoReaction r; // win, release, die, idle
    } cases[] = {
        {"no events: still busy", {}, 5, false, {false, false, false, false}},
        {"an end: idle", {idleEnd}, 5, false, {false, false, false, true}},
        {"the attack's tag releases", {attackTag}, 5, false, {false, true, false, false}},
        {"the attack's end", {attackEnd}, 0, false, {false, false, false, true}},
        {"hurt with lives left", {hurtTag}, 1, false, {false, false, false, false}},
        {"hurt with none left: dies", {hurtTag}, 0, false, {false, false, true, false}},
        {"death's tag wins", {dieTag}, 0, false, {true, false, false, false}},
        {"death's end wins", {dieEnd}, 0, false, {true, false, false, false}},
        {"won already", {dieEnd}, 0, true, {false, false, false, false}},
        {"death ends the scan", {dieEnd, attackTag}, 0, false, {true, false, false, false}},
    };
    for (const auto& c : cases)
    {
        const ZelmoReaction r = ReadZelmoEvents(c.events.data(), uint32_t(c.events.size()), c.lives, c.won);
        EXPECT_EQ(r.win, c.r.win) << c.what;
        EXPECT_EQ(r.release, c.r.release) << c.what;
        EXPECT_EQ(r.die, c.r.die) << c.what;
        EXPECT_EQ(r.idle, c.r.idle) << c.what;
    }
}

TEST(Lock31Rules, TheBarRisesByTwoAndFallsByOneAndAHalfPerSecond)
{
    float shown = 0.0f;
    int frames = 0;
    while (shown != 5.0f && frames < 1000)
    {
        const float before = shown;
        shown = FollowLives(shown, 5, 0.04f);
        EXPECT_LE(shown - before, 0.08f + 1e-6f);
        ++frames;
    }
    EXPECT_EQ(shown, 5.0f);
    EXPECT_NEAR(frames * 0.04f, 2.5f, 0.05f);
    frames = 0;
    while (shown != 0.0f && frames < 1000)
    {
        const float before = shown;
        shown = FollowLives(shown, 0, 0.04f);
        EXPECT_GE(shown - before, -0.06f - 1e-6f);
        ++frames;
    }
    EXPECT_EQ(shown, 0.0f);
    EXPECT_NEAR(frames * 0.04f, 5.0f / 1.5f, 0.05f);
}

TEST(Lock31Rules, TheFireballSitsInThePalmAndFliesAtThreeUnitsASecond)
{
    CMatrix4 m;
    m.SetIdentity();
    m.SetRotationY(0.5f);
    m.m[12] = 1.0f, m.m[13] = 2.0f, m.m[14] = 3.0f;
    const CVec3 p = PalmPoint(m);
    // Translation row, minus a tenth of the third row, plus a twentieth of the first.
    EXPECT_NEAR(p.x, 1.0 - 0.1 * m.m[8] + 0.05 * m.m[0], 1e-6);
    EXPECT_NEAR(p.y, 2.0 - 0.1 * m.m[9] + 0.05 * m.m[1], 1e-6);
    EXPECT_NEAR(p.z, 3.0 - 0.1 * m.m[10] + 0.05 * m.m[2], 1e-6);

    CVec3 ball(0.0f, 0.0f, 0.0f);
    const CVec3 target(0.3f, 0.0f, 0.4f); // 0.5 away
    EXPECT_FALSE(FlyToward(ball, target, 0.1f));
    EXPECT_NEAR(std::sqrt(ball.LengthSq()), 0.3, 1e-6);
    // Within one step it lands on the target exactly.
    EXPECT_TRUE(FlyToward(ball, target, 0.1f));
    EXPECT_EQ(ball.x, target.x);
    EXPECT_EQ(ball.z, target.z);
}
} // namespace
