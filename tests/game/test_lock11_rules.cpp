// The sarcophagus puzzle's rules: which slides the board and the other pieces allow, the slide
// itself, the pick by ray distance, the key's way out, and the start layout solved by search.
#include "engine/ecore/cbbox.h"
#include "engine/ecore/cmatrix4.h"
#include "game/locations/cvp3lock11.h"
#include "support/solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

using namespace Lock11;

namespace
{
// The demo's meshes: x +-0.5, y 0 to 0.8, z +-1 for two cells and +-1.5 for three.
CBBox LocalBox(uint32_t cells)
{
    const float h = cells == 3 ? 1.5f : 1.0f;
    return CBBox(CVec3(-0.5f, 0.0f, -h), CVec3(0.5f, 0.8f, h));
}

uint32_t Cells(const char* mesh)
{
    return std::strstr(mesh, "_3_") ? 3 : 2;
}

CBBox WorldBox(const PieceDesc& d)
{
    CMatrix4 m;
    StartMatrix(m, d);
    CBBox b = LocalBox(Cells(d.mesh));
    b.Transform(m);
    return b;
}

// The piece's long axis in the world, as the game takes it from its matrix.
CVec3 Axis(const PieceDesc& d)
{
    CMatrix4 m;
    StartMatrix(m, d);
    CVec3 z(m.m[8], m.m[9], m.m[10]);
    z.Normalize();
    return z;
}

const float QUARTER = 1.5707963f;

TEST(Lock11Rules, BoardEdgesStopEveryPieceButTheKeyAtItsExit)
{
    struct Case
    {
        uint32_t piece; // KEY or another index
        CVec3 position;
        float rotation;
        float direction; // +1 along the piece's axis, -1 against it
        bool allowed;
        const char* what;
    };
    // A lone two-cell piece; a quarter turn lies along x (+x for -QUARTER), no turn along z.
    const Case cases[] = {
        {1, {2.0f, 0, 0.5f}, -QUARTER, +1, false, "against x = 3"},
        {KEY, {2.0f, 0, 0.5f}, -QUARTER, +1, true, "the key crosses x = 3"},
        {KEY, {-2.0f, 0, 0.5f}, -QUARTER, -1, false, "the key stops at x = -3"},
        {1, {-2.0f, 0, 0.5f}, QUARTER, +1, false, "against x = -3"},
        {1, {0.5f, 0, 2.0f}, 0.0f, +1, false, "against z = 3"},
        {KEY, {0.5f, 0, -2.0f}, 0.0f, -1, false, "the key stops at z = -3"},
        {1, {0.5f, 0, 1.0f}, 0.0f, +1, true, "a free cell before z = 3"},
        {1, {2.0f, 0, 0.5f}, -QUARTER, -1, true, "away from the edge"},
    };
    for (const Case& c : cases)
    {
        CBBox boxes[PIECE_COUNT];
        const PieceDesc d{"loc12_sarcophagus_2_1.mei", c.position, c.rotation};
        boxes[c.piece] = WorldBox(d);
        EXPECT_EQ(CanSlide(boxes, c.piece, Axis(d) * c.direction), c.allowed) << c.what;
    }
}

TEST(Lock11Rules, NeighboursAlongTheAxisBlockEachOtherAndSideBySideDoNot)
{
    CBBox boxes[PIECE_COUNT];
    const PieceDesc a{"loc12_sarcophagus_2_1.mei", {0.5f, 0, -1.0f}, 0.0f};
    const PieceDesc b{"loc12_sarcophagus_2_1.mei", {0.5f, 0, 1.0f}, 0.0f};
    const PieceDesc side{"loc12_sarcophagus_3_1.mei", {1.5f, 0, 0.5f}, 0.0f};
    boxes[1] = WorldBox(a);
    boxes[2] = WorldBox(b);
    boxes[3] = WorldBox(side);
    EXPECT_FALSE(CanSlide(boxes, 1, Axis(a))) << "a towards b";
    EXPECT_FALSE(CanSlide(boxes, 2, Axis(b) * -1.0f)) << "b towards a";
    EXPECT_TRUE(CanSlide(boxes, 1, Axis(a) * -1.0f)) << "a away from b";
    EXPECT_TRUE(CanSlide(boxes, 3, Axis(side) * -1.0f)) << "the piece beside them";
    // Without its mesh a piece has an empty box: it blocks nothing.
    boxes[2].Reset();
    EXPECT_TRUE(CanSlide(boxes, 1, Axis(a)));
}

TEST(Lock11Rules, SlideTravelsOneCellAtOneAndAHalfUnitsPerSecond)
{
    CVec3 move(1.0f, 0.0f, 0.0f);
    CVec3 travelled(0.0f, 0.0f, 0.0f);
    int steps = 0;
    while (IsMoving(move) && steps < 100)
    {
        const CVec3 step = SlideStep(move, 0.04f);
        // Directions are normalised with the engine's approximate square root.
        EXPECT_LE(std::sqrt(step.LengthSq()), 0.06f * 1.007f);
        travelled += step;
        ++steps;
    }
    EXPECT_EQ(steps, 17); // 16 full steps of 0.06, then the rest
    EXPECT_TRUE(move.IsZero()) << "the last step takes what is left";
    EXPECT_NEAR(travelled.x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(travelled.y, 0.0f);
    EXPECT_FALSE(IsMoving(CVec3(0.01f, 0.0f, 0.0f))) << "0.01 is already at rest";
    EXPECT_TRUE(IsMoving(CVec3(0.011f, 0.0f, 0.0f)));
}

TEST(Lock11Rules, TheNearestPositiveDistancePicks)
{
    const struct
    {
        float d[PIECE_COUNT];
        int expected;
    } cases[] = {
        {{-1, -1, -1, -1, -1, -1, -1, -1}, -1},      {{-1, 5, -1, 3, -1, -1, -1, -1}, 3},
        {{0, -1, -1, -1, -1, -1, -1, 7}, 7}, // 0 is not a hit
        {{-1, 4, 4, -1, -1, -1, -1, -1}, 1}, // the first on a tie
        {{2000000, -1, -1, -1, -1, -1, -1, -1}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NearestPiece(c.d), c.expected);
}

TEST(Lock11Rules, TheKeyLeavesByItselfAndWinsOutside)
{
    const struct
    {
        CVec3 position;
        bool moving, won;
        uint32_t expected;
    } cases[] = {
        {{3.0f, 0, 0.5f}, false, false, EXIT_SLIDE_OUT},
        {{2.6f, 0, 0.5f}, false, false, EXIT_SLIDE_OUT},
        {{3.0f, 0, 0.5f}, true, false, EXIT_NONE},
        {{2.5f, 0, 0.5f}, false, false, EXIT_NONE}, // 0.5 away is not near
        {{3.0f, 0, 1.5f}, false, false, EXIT_NONE},
        {{5.6f, 0, 0.5f}, true, false, EXIT_WON},
        {{6.0f, 0, 0.5f}, false, false, EXIT_WON},
        {{6.0f, 0, 0.5f}, false, true, EXIT_NONE}, // won once
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyExit(c.position, c.moving, c.won), c.expected)
            << c.position.x << " " << c.moving << " " << c.won;
}

TEST(Lock11Rules, MakeFrameLooksFromTheEyeAtTheTarget)
{
    const CVec3 eye(-2.00122f, 1.44131f, 2.24961f), target(-2.00122f, 1.27057f, 1.96414f);
    const CMatrix4 m = CVP3Lock11::MakeFrame(eye, target, CVec3(0.0f, 1.0f, 0.0f));
    const double f[3] = {0.0, 1.27057 - 1.44131, 1.96414 - 2.24961};
    const double fl = std::sqrt(f[1] * f[1] + f[2] * f[2]);
    // Forward along the look, x level and to the right of it, y up and square to both.
    EXPECT_NEAR(m.m[8], 0.0, 1e-2);
    EXPECT_NEAR(m.m[9], f[1] / fl, 1e-2);
    EXPECT_NEAR(m.m[10], f[2] / fl, 1e-2);
    EXPECT_NEAR(m.m[0], -1.0, 1e-2);
    EXPECT_NEAR(m.m[1], 0.0, 1e-6);
    EXPECT_NEAR(m.m[2], 0.0, 1e-2);
    EXPECT_NEAR(m.m[4] * m.m[8] + m.m[5] * m.m[9] + m.m[6] * m.m[10], 0.0, 1e-2);
    EXPECT_GT(m.m[5], 0.0f);
    EXPECT_EQ(m.m[12], eye.x);
    EXPECT_EQ(m.m[13], eye.y);
    EXPECT_EQ(m.m[14], eye.z);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m.m[4 * r + 3], r == 3 ? 1.0f : 0.0f);
}

// ---- The start layout --------------------------------------------------------------------

// Cells each piece has moved along its axis.
struct Layout
{
    int8_t offset[PIECE_COUNT];
};

void Boxes(const Layout& l, CBBox out[PIECE_COUNT])
{
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
    {
        PieceDesc d = START_LAYOUT[i];
        const CVec3 axis = Axis(d);
        d.position = d.position + CVec3(std::round(axis.x), 0.0f, std::round(axis.z)) * float(l.offset[i]);
        out[i] = WorldBox(d);
    }
}

uint64_t Key(const Layout& l)
{
    uint64_t k = 0;
    for (int8_t o : l.offset)
        k = k << 8 | uint8_t(o);
    return k;
}

TEST(Lock11Rules, StartLayoutHasNoOverlaps)
{
    CBBox boxes[PIECE_COUNT];
    Boxes(Layout{}, boxes);
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
        for (uint32_t j = i + 1; j < PIECE_COUNT; ++j)
            EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << i << " and " << j;
}

TEST(Lock11Rules, StartLayoutIsSolvedBySearch)
{
    // Breadth first over one-cell slides until the key rests at the exit.
    std::unordered_map<uint64_t, std::pair<uint64_t, int>> seen; // layout -> (previous, move)
    std::deque<Layout> open{Layout{}};
    seen[Key(Layout{})] = {0, -1};
    const Layout* solved = nullptr;
    Layout found{};
    while (!open.empty() && !solved)
    {
        const Layout l = open.front();
        open.pop_front();
        CBBox boxes[PIECE_COUNT];
        Boxes(l, boxes);
        for (uint32_t p = 0; p < PIECE_COUNT && !solved; ++p)
            for (int dir : {1, -1})
            {
                if (!CanSlide(boxes, p, Axis(START_LAYOUT[p]) * float(dir)))
                    continue;
                Layout next = l;
                next.offset[p] = int8_t(next.offset[p] + dir);
                if (seen.count(Key(next)))
                    continue;
                seen[Key(next)] = {Key(l), int(p) * 2 + (dir > 0 ? 0 : 1)};
                const CVec3 keyAt = START_LAYOUT[KEY].position + CVec3(float(next.offset[KEY]), 0, 0);
                if (KeyExit(keyAt, false, false) == EXIT_SLIDE_OUT)
                {
                    found = next;
                    solved = &found;
                    break;
                }
                open.push_back(next);
            }
    }
    ASSERT_TRUE(solved) << "searched " << seen.size() << " layouts";
    int moves = 0;
    for (uint64_t k = Key(found); seen[k].second >= 0; k = seen[k].first)
        ++moves;
    EXPECT_LE(moves, 15);
}

#ifdef VP3_DEMO_DIR
// The solution the puzzle's solver plays.
struct DemoPlayer : SolverPlayTest
{
    using SolverPlayTest::LOC11_SOLUTION;
};

TEST(Lock11Rules, DemoReplayIsAValidSolution)
{
    Layout l{};
    for (const auto& m : DemoPlayer::LOC11_SOLUTION)
        for (int i = 0; i < m.times; ++i)
        {
            CBBox boxes[PIECE_COUNT];
            Boxes(l, boxes);
            const CVec3 axis = Axis(START_LAYOUT[m.piece]);
            const int dir = axis.Dot(m.world) > 0.0f ? 1 : -1;
            ASSERT_TRUE(CanSlide(boxes, m.piece, axis * float(dir))) << "piece " << m.piece << " move " << i;
            l.offset[m.piece] = int8_t(l.offset[m.piece] + dir);
        }
    EXPECT_EQ(KeyExit(START_LAYOUT[KEY].position + CVec3(float(l.offset[KEY]), 0, 0), false, false),
              EXIT_SLIDE_OUT);
}
#endif
} // namespace
