// The spider maze's rules: the trap clock, the obstacles' shapes, the collision test, the
// spiders' clocks, the walls, and the route the demo's player takes through the maze.
#include "engine/ecore/cmatrix3.h"
#include "engine/ecore/crandom.h"
#include "game/locations/cvp3lock09_minigame.h"
#include "support/solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Lock09;

namespace
{
// One event flag seen in one clock step. The phase is the clock's value after that step, so it
// lies at or a little past the point that fired the event.
struct Fired
{
    uint32_t event;
    float phase;
};

// The phase in [0, 7) at which each event fired over the steps.
std::vector<Fired> RunClock(float dt, int steps)
{
    std::vector<Fired> fired;
    float phase = 0.0f;
    for (int i = 0; i < steps; ++i)
    {
        // The clock moves through the reference and the result is a bit mask, so one step may
        // report several events and each flag is tested on its own.
        const uint32_t events = AdvancePhase(phase, dt);
        for (uint32_t e : {QUARN_OFF, QUARN_ON, SKULL_OFF, SKULL_ON})
            if (events & e)
                fired.push_back({e, phase});
    }
    return fired;
}

TEST(Lock09Rules, PhaseCrossingsFireOncePerCycleAtTheirPhases)
{
    // Ten cycles of 7 s at the frame cap.
    const std::vector<Fired> fired = RunClock(0.04f, 1750);
    // The skull events fire twice a cycle because their clock runs at double speed: 1.25 and 4.75
    // are 3.5 s apart, half the cycle of 7 s.
    struct Case
    {
        uint32_t event;
        std::vector<float> phases; // where in the cycle it fires
    };
    const Case cases[] = {
        {QUARN_OFF, {3.0f}},
        {QUARN_ON, {6.2f}},
        {SKULL_OFF, {1.25f, 4.75f}},
        {SKULL_ON, {2.85f, 6.35f}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> at;
        for (const Fired& f : fired)
            if (f.event == c.event)
                at.push_back(f.phase);
        // 1750 steps of 0.04 s make 70 s, ten cycles. The count is asserted first, since a lost or
        // doubled event would pair every later firing with the wrong phase below.
        ASSERT_EQ(at.size(), 10 * c.phases.size()) << "event " << c.event;
        for (size_t i = 0; i < at.size(); ++i)
        {
            // Fired in the step that reached the phase: at most one step (2 steps of the
            // double-speed clock) after it.
            const float expected = c.phases[i % c.phases.size()];
            // The small slack below the expected phase absorbs the rounding that builds up over
            // the repeated float additions.
            EXPECT_GE(at[i], expected - 1e-4f) << "event " << c.event << " #" << i;
            EXPECT_LT(at[i], expected + 0.0401f) << "event " << c.event << " #" << i;
        }
    }
}

TEST(Lock09Rules, PhaseStaysInsideTheCycle)
{
    // 6.99 + 0.04 is 7.03, which wraps to 0.03: the excess is carried into the next cycle, not
    // dropped.
    float phase = 6.99f;
    AdvancePhase(phase, 0.04f);
    EXPECT_NEAR(phase, 0.03f, 1e-5f);
    phase = 0.0f;
    // A step that lands exactly on 7 must give 0, because the cycle includes its start but not its
    // end.
    AdvancePhase(phase, 7.0f);
    EXPECT_EQ(phase, 0.0f);
}

TEST(Lock09Rules, TrapCurveRisesHoldsAndFalls)
{
    // The curve rises from 3.0 to 3.2 and falls from 6.2 to 6.7. The samples at 3.1 and 6.45 sit
    // halfway along those slopes, hence 0.5, and the others pin the corners and the flat parts.
    const struct
    {
        float t, curve;
    } cases[] = {
        {0.0f, 0.0f}, {2.99f, 0.0f}, {3.0f, 0.0f},  {3.1f, 0.5f}, {3.2f, 1.0f},
        {5.0f, 1.0f}, {6.2f, 1.0f},  {6.45f, 0.5f}, {6.7f, 0.0f}, {6.99f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TrapCurve(c.t), c.curve, 1e-5f) << "t " << c.t;
}

TEST(Lock09Rules, TrapsSlideBetweenTheirTwoPlaces)
{
    const struct
    {
        uint32_t trap;
        CVec2 in, out;
    } cases[] = {
        {0, {70, 252}, {108, 289}},
        {1, {393, 401}, {393, 344}},
        {2, {534, 186}, {465, 186}},
        {3, {502, 395}, {508, 349}},
    };
    for (const auto& c : cases)
    {
        // Trap 3 follows the second curve, the others the first.
        const CVec2 firstOut = TrapPosition(c.trap, 1.0f, 0.0f);
        const CVec2 secondOut = TrapPosition(c.trap, 0.0f, 1.0f);
        // With one curve at 1 and the other at 0, a trap that read the wrong curve would show up
        // in the opposite place. For trap 3 the expected places are therefore swapped.
        const CVec2& expectFirst = c.trap == 3 ? c.in : c.out;
        const CVec2& expectSecond = c.trap == 3 ? c.out : c.in;
        EXPECT_FLOAT_EQ(firstOut.x, expectFirst.x) << c.trap;
        EXPECT_FLOAT_EQ(firstOut.y, expectFirst.y) << c.trap;
        EXPECT_FLOAT_EQ(secondOut.x, expectSecond.x) << c.trap;
        EXPECT_FLOAT_EQ(secondOut.y, expectSecond.y) << c.trap;
    }
}

// The label goes into every message because a failure is reported at these lines, not at the
// caller's.
void ExpectRect(const CRect& r, float x0, float y0, float x1, float y1, const char* what)
{
    EXPECT_FLOAT_EQ(r.min.x, x0) << what;
    EXPECT_FLOAT_EQ(r.min.y, y0) << what;
    EXPECT_FLOAT_EQ(r.max.x, x1) << what;
    EXPECT_FLOAT_EQ(r.max.y, y1) << what;
}

TEST(Lock09Rules, ObstacleRectanglesAreShrunkAsEachKindSays)
{
    // The hot point (8, 8) puts the frame at 92 to 108 on both axes. It then loses 2 pixels on the
    // left, top and right but 3 at the bottom, which gives 94..106 by 94..105.
    ExpectRect(PieceRect({100, 100}, {8, 8}, {16, 16}), 94, 94, 106, 105, "piece");
    // A hanging spider hangs from its corner whatever its hot point says.
    ExpectRect(SpiderRect({100, 100}, {10, 10}, {40, 30}, true), 110, 105, 130, 125, "hanging");
    // Here the hot point counts: the frame spans 80..120 by 85..115 and loses 5 pixels at either
    // side, 8 at the top and 10 at the bottom.
    ExpectRect(SpiderRect({100, 100}, {20, 15}, {40, 30}, false), 85, 93, 115, 105, "crawling");
    // Traps 1 to 3 lose 2 pixels on every side. Here 10..50 by 20..36 becomes 12..48 by 22..34.
    ExpectRect(TrapRect(1, {10, 20}, {40, 16}), 12, 22, 48, 34, "trap 1");
    ExpectRect(TrapRect(3, {10, 20}, {24, 24}), 12, 22, 32, 42, "trap 3");
    // Turned by a quarter turn: its height across, its width upwards from its position.
    ExpectRect(TrapRect(2, {10, 100}, {40, 16}), 12, 62, 24, 98, "trap 2");
}

TEST(Lock09Rules, RotorArmsTurnWithTheRotor)
{
    const CVec2 pos(300, 200);
    for (float rotation : {0.0f, 1.5707964f, -0.7853982f, 4.0f})
    {
        Segment s[ROTOR_ARM_COUNT];
        RotorSegments(pos, rotation, s);
        // The reference is worked out in double, so the tolerance only has to cover the engine's
        // float arithmetic.
        const double c = std::cos(double(rotation)), sn = std::sin(double(rotation));
        // Arm tips relative to the hub at rotation 0. After a quarter turn (x, y) becomes (-y, x),
        // so the arm (103, 2) ends at (-2, 103) from the hub, at (298, 303) on the screen.
        const double arms[3][2] = {{-49, -93}, {103, 2}, {-54, 86}};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(s[i].start.x, 300);
            EXPECT_FLOAT_EQ(s[i].start.y, 200);
            EXPECT_NEAR(s[i].end.x, 300 + arms[i][0] * c - arms[i][1] * sn, 1e-3) << rotation << " arm " << i;
            EXPECT_NEAR(s[i].end.y, 200 + arms[i][0] * sn + arms[i][1] * c, 1e-3) << rotation << " arm " << i;
        }
    }
}

TEST(Lock09Rules, TrapZeroSidesRunFromTheTopMiddleToTheBottomCorners)
{
    const float rotation = 2.4783676f;
    CMatrix3 m;
    // The matrix carries the trap's own corner (0, 0) to (70, 252), so the 40 x 16 frame turns
    // about that corner and not about its middle.
    m.SetTransform(CVec2(1.0f, 1.0f), rotation, CVec2(70, 252));
    Segment s[2];
    Trap0Segments(m, CVec2(40, 16), s);
    const double c = std::cos(double(rotation)), sn = std::sin(double(rotation));
    auto at = [&](double x, double y)
    { return CVec2(float(70 + x * c - y * sn), float(252 + x * sn + y * c)); };
    // In the frame's own coordinates the shared start is half the width along the top edge, (20,
    // 0), and the ends are the two lower corners.
    const CVec2 top = at(20, 0), left = at(0, 16), right = at(40, 16);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(s[i].start.x, top.x, 1e-3);
        EXPECT_NEAR(s[i].start.y, top.y, 1e-3);
    }
    EXPECT_NEAR(s[0].end.x, left.x, 1e-3);
    EXPECT_NEAR(s[0].end.y, left.y, 1e-3);
    EXPECT_NEAR(s[1].end.x, right.x, 1e-3);
    EXPECT_NEAR(s[1].end.y, right.y, 1e-3);
}

TEST(Lock09Rules, WallsCountUpFromTheControlsBottom)
{
    // x is 191 + 10 = 201. y is measured upwards from the control's bottom edge: 81 + 458 - 20 =
    // 519.
    const CVec2 p = WallPoint(CVec2(10, 20), CVec2(191, 81), 458);
    EXPECT_FLOAT_EQ(p.x, 201);
    EXPECT_FLOAT_EQ(p.y, 519);

    // A square of walls 100 to 200 (y up) in a control 300 high at the screen's corner:
    // on the screen it spans y 100 to 200 too.
    const CVec2 square[] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}};
    // The first point is repeated as the fifth, which closes the square with a fourth side.
    const Wall wall{square, 5};
    const CVec2 origin(0, 0);
    // A wall is an outline, not a filled area: this piece spans 144..156 and reaches none of the
    // sides, so it does not hit.
    EXPECT_FALSE(HitsWall(PieceRect({150, 150}, {8, 8}, {16, 16}), wall, origin, 300)) << "inside";
    EXPECT_TRUE(HitsWall(PieceRect({198, 150}, {8, 8}, {16, 16}), wall, origin, 300))
        << "across the right side";
    // The piece spans y 191..202 and crosses screen y 200. That is the side given as y 100, since
    // 300 - 100 = 200.
    EXPECT_TRUE(HitsWall(PieceRect({150, 197}, {8, 8}, {16, 16}), wall, origin, 300)) << "across the bottom";
    // Height 200 moves the square up to y 0 to 100 on the screen.
    EXPECT_TRUE(HitsWall(PieceRect({150, 100}, {8, 8}, {16, 16}), wall, origin, 200));
}

// Obstacles far from everything, no walls.
Obstacles Nothing()
{
    Obstacles o;
    const CRect far(CVec2(-1000, -1000), CVec2(-990, -990));
    for (CRect& r : o.spiders)
        r = far;
    for (CRect& r : o.traps)
        r = far;
    for (Segment& s : o.segments)
        s = {CVec2(-1000, -1000), CVec2(-990, -990)};
    // Null with a count of 0 stands for a wall without points, which PieceHits must pass over.
    // Tests that need walls fill these slots themselves.
    o.walls[0] = {nullptr, 0};
    o.walls[1] = {nullptr, 0};
    o.origin = CVec2(0, 0);
    o.height = 400;
    return o;
}

TEST(Lock09Rules, EveryKindOfObstacleStopsThePiece)
{
    const CRect piece = PieceRect({100, 100}, {8, 8}, {16, 16}); // 94..106 x 94..105
    // The baseline: with everything far away nothing hits, so a hit below can only come from the
    // one obstacle that was moved.
    EXPECT_FALSE(PieceHits(piece, Nothing()));

    // Overlaps the piece by a corner of just 2 x 1 pixels, 104..106 by 104..105.
    const CRect onPiece(CVec2(104, 104), CVec2(120, 120));
    const CRect touching(CVec2(106, 90), CVec2(120, 120)); // shares the right edge only
    const CVec2 line[] = {{0, 300}, {200, 300}, {0, 300}}; // y 100 on a 400-high control
    for (int kind = 0; kind < 7; ++kind)
    {
        // Starting from a fresh set on each pass keeps one kind's obstacle from hiding a failure
        // of the next.
        Obstacles o = Nothing();
        switch (kind)
        {
        case 0:
            o.spiders[4] = onPiece;
            break;
        case 1:
            o.traps[0] = onPiece;
            break;
        case 2:
            o.traps[2] = onPiece;
            break;
        case 3:
            o.walls[0] = {line, 3};
            break;
        case 4:
            o.walls[1] = {line, 3};
            break;
        case 5:
            o.segments[0] = {CVec2(0, 0), CVec2(200, 200)};
            break;
        case 6:
            // Reaches y 95, one pixel past the piece's top at 94. The last check of this test
            // stops at 93 and must miss, so the two enclose the edge.
            o.segments[4] = {CVec2(100, 50), CVec2(100, 95)};
            break;
        }
        EXPECT_TRUE(PieceHits(piece, o)) << "kind " << kind;
    }
    Obstacles o = Nothing();
    o.spiders[0] = touching;
    EXPECT_FALSE(PieceHits(piece, o)) << "touching rectangles do not overlap";
    o = Nothing();
    o.segments[1] = {CVec2(100, 50), CVec2(100, 93)};
    EXPECT_FALSE(PieceHits(piece, o)) << "a segment ending short of the piece";
}

TEST(Lock09Rules, HangingSpiderRestartsTheUpdateAfterItsRun)
{
    uint8_t moving = 0;
    float timer = 0.1f;
    float pathTime = -1.0f;
    int runSteps = 0;
    // Waits out its start delay, then runs its 3-second path.
    std::vector<float> times;
    // 200 steps of 0.04 s are 8 s, enough for the start delay and two runs of 3 s. The limit ends
    // the loop if the spider never finishes.
    for (int i = 0; i < 200 && runSteps < 2; ++i)
    {
        // Remembered before the step, because the end of a run shows only as moving dropping from
        // 1 to 0 within a single call.
        const bool wasMoving = moving != 0;
        const bool ran = SpiderClockStep(moving, timer, 0.04f, 3.0f, true, pathTime);
        if (ran)
            times.push_back(pathTime);
        if (wasMoving && !moving)
        {
            // The call below is an extra step taken outside the loop's own count. It reloads the
            // timer with the path's length but returns false, so no path time is recorded for it.
            ++runSteps;
            EXPECT_LE(timer, 0.0f) << "no rest is drawn";
            // The very next step starts the path again, without running it yet.
            EXPECT_FALSE(SpiderClockStep(moving, timer, 0.04f, 3.0f, true, pathTime));
            EXPECT_EQ(moving, 1);
            EXPECT_FLOAT_EQ(timer, 3.0f);
        }
    }
    ASSERT_EQ(runSteps, 2);
    // Guards the index 74 below: 3 s at 0.04 s per step is 75 samples, the last of them at the
    // path's end.
    ASSERT_GE(times.size(), 75u);
    EXPECT_NEAR(times.front(), 0.04f, 1e-5f);
    EXPECT_NEAR(times[74], 3.0f, 1e-3f);
}

TEST(Lock09Rules, CrawlingSpiderRestsUpToThreeSeconds)
{
    // The rest is the generator's next float times 3.
    uint32_t seed = 1234;
    CRandom::SetSeed(seed);
    // Repeats the generator's own step on a local copy, with the unsigned product wrapping at 32
    // bits. The prediction holds only if nothing else draws a number between SetSeed and the end
    // of the run.
    seed = seed * 1664525u + 1013904223u;
    // The low 23 bits divided by 2^23 give a value from 0 up to but not including 1, so the rest
    // stays below 3 s.
    const float expected = (float(seed & 0x7FFFFF) / float(1 << 23)) * 3.0f;

    uint8_t moving = 1;
    float timer = 0.05f;
    float pathTime = 0.0f;
    EXPECT_TRUE(SpiderClockStep(moving, timer, 0.04f, 8.0f, false, pathTime));
    // 0.05 - 0.04 leaves 0.01 s on the timer, so the run goes on for one more step.
    EXPECT_EQ(moving, 1);
    EXPECT_TRUE(SpiderClockStep(moving, timer, 0.04f, 8.0f, false, pathTime));
    // The timer ends at -0.03, and the path time is the length less what is left: 8 + 0.03. The
    // last sample can thus lie beyond the path's end, and that step still returns true.
    EXPECT_NEAR(pathTime, 8.03f, 1e-5f);
    EXPECT_EQ(moving, 0);
    EXPECT_NEAR(timer, expected, 1e-5f);
    EXPECT_GE(timer, 0.0f);
    EXPECT_LT(timer, 3.0f);
}

TEST(Lock09Rules, WallsKeepTheirGivenPointsAndExtents)
{
    const struct
    {
        const CVec2* points;
        uint32_t count;
        CVec2 first[3];
        float x0, x1, y0, y1;
    } walls[] = {
        {WALL_A,
         WALL_A_POINTS,
         {{256.5202f, 204.7998f}, {316.1867f, 202.7998f}, {328.1867f, 224.4663f}},
         251.85f,
         489.19f,
         202.80f,
         334.13f},
        {WALL_B,
         WALL_B_POINTS,
         {{579.6867f, 273.6328f}, {579.1867f, 300.3828f}, {596.1867f, 301.6328f}},
         13.94f,
         621.19f,
         15.63f,
         450.38f},
    };
    for (const auto& w : walls)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FLOAT_EQ(w.points[i].x, w.first[i].x);
            EXPECT_FLOAT_EQ(w.points[i].y, w.first[i].y);
        }
        // Compared exactly: the last point has to be the same as the first, or the outline would
        // have a gap.
        EXPECT_EQ(w.points[w.count - 1].x, w.points[0].x) << "closed";
        EXPECT_EQ(w.points[w.count - 1].y, w.points[0].y) << "closed";
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (uint32_t i = 0; i < w.count; ++i)
        {
            x0 = std::min(x0, w.points[i].x), x1 = std::max(x1, w.points[i].x);
            y0 = std::min(y0, w.points[i].y), y1 = std::max(y1, w.points[i].y);
        }
        // The extents in the table are rounded to two decimals, hence the tolerance. They cover
        // the points that the first three do not check.
        EXPECT_NEAR(x0, w.x0, 0.01f);
        EXPECT_NEAR(x1, w.x1, 0.01f);
        EXPECT_NEAR(y0, w.y0, 0.01f);
        EXPECT_NEAR(y1, w.y1, 0.01f);
    }
}

// ---- The demo's route --------------------------------------------------------------------

#ifdef VP3_DEMO_DIR
// The route the maze's solver plays.
struct DemoPlayer : SolverPlayTest
{
    using SolverPlayTest::LOC09_ROUTE;
};
// Bound by reference, since a copy made with plain auto would reduce a built-in array to a pointer
// and std::size could no longer count the points.
const auto& ROUTE = DemoPlayer::LOC09_ROUTE;

// The demo's frame sizes: piece 16 x 16 (centred), spiders 20 x 20, traps 40 x 16 and 24 x 24,
// in a control of 641 x 458 at (191, 81).
const CVec2 ORIGIN(191, 81);
const float HEIGHT = 458;
const CVec2 PIECE(16, 16);
const CVec2 SPIDER(20, 20);
// Indexed by trap number, unlike Obstacles::traps, whose slot 0 holds trap 1.
const CVec2 TRAP_SIZES[TRAP_COUNT] = {{40, 16}, {40, 16}, {40, 16}, {24, 24}};

// The piece's rectangles along the route, every 2 pixels, on the screen.
std::vector<CRect> RouteRects()
{
    std::vector<CRect> rects;
    for (size_t i = 0; i + 1 < std::size(ROUTE); ++i)
    {
        const CVec2 a = ROUTE[i], b = ROUTE[i + 1];
        // Rounding up keeps the spacing at 2 pixels or less: a leg of 65 pixels gets n = 33 and
        // steps of about 1.97. Neighbouring route points must differ, because n is the divisor
        // below.
        const int n = int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 2.0f));
        // Both ends are included, so a corner between two legs appears twice. That changes the
        // indices FirstHit returns but not whether it finds a hit.
        for (int k = 0; k <= n; ++k)
        {
            const float f = float(k) / float(n);
            const CVec2 p(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
            rects.push_back(PieceRect(ORIGIN + p, CVec2(8, 8), PIECE));
        }
    }
    return rects;
}

// The first route rectangle that the obstacles hit, -1 for none.
int FirstHit(const std::vector<CRect>& rects, const Obstacles& o)
{
    for (size_t i = 0; i < rects.size(); ++i)
        if (PieceHits(rects[i], o))
            return int(i);
    return -1;
}

TEST(Lock09Route, MissesTheWalls)
{
    Obstacles o = Nothing();
    o.walls[0] = {WALL_A, WALL_A_POINTS};
    o.walls[1] = {WALL_B, WALL_B_POINTS};
    // Wall points are relative to the control and count upwards, so they need its real origin and
    // height. The other route tests add ORIGIN themselves and leave the walls empty.
    o.origin = ORIGIN;
    o.height = HEIGHT;
    EXPECT_EQ(FirstHit(RouteRects(), o), -1);
}

TEST(Lock09Route, MissesTheTrapsOverAWholeCycle)
{
    const std::vector<CRect> rects = RouteRects();
    for (float t = 0.0f; t < PHASE_CYCLE; t += 0.02f)
    {
        // Both groups of traps share one curve. The second group reads it at the skull clock's
        // phase, so the two must be derived from the same t to give combinations that occur in
        // play.
        const float a = TrapCurve(t), b = TrapCurve(SkullPhase(t));
        Obstacles o = Nothing();
        // Starts at 1 because trap 0 stands at a slant and is tested by two line segments, not by
        // a rectangle.
        for (uint32_t trap = 1; trap < TRAP_COUNT; ++trap)
            o.traps[trap - 1] = TrapRect(trap, ORIGIN + TrapPosition(trap, a, b), TRAP_SIZES[trap]);
        CMatrix3 m;
        m.SetTransform(CVec2(1.0f, 1.0f), TRAP_ROTATIONS[0], ORIGIN + TrapPosition(0, a, b));
        // Writes two segments, into slots 3 and 4. Slots 0 to 2 belong to the rotor's arms.
        Trap0Segments(m, TRAP_SIZES[0], &o.segments[3]);
        ASSERT_EQ(FirstHit(rects, o), -1) << "phase " << t;
    }
}

TEST(Lock09Route, MissesTheRotorAtEveryAngle)
{
    const std::vector<CRect> rects = RouteRects();
    // A full turn in radians. The longest arm is about 105 pixels, so its tip moves roughly one
    // pixel between samples.
    for (float r = 0.0f; r < 6.2831855f; r += 0.01f)
    {
        Obstacles o = Nothing();
        RotorSegments(ORIGIN + ROTOR_POSITION, r, o.segments);
        ASSERT_EQ(FirstHit(rects, o), -1) << "rotation " << r;
    }
}

TEST(Lock09Route, MissesEverySpiderAnywhereOnItsPath)
{
    const std::vector<CRect> rects = RouteRects();
    for (uint32_t s = 0; s < SPIDER_COUNT; ++s)
    {
        const SpiderDesc& d = SPIDERS[s];
        const float end = d.times[d.count - 1];
        // A run may sample one frame beyond its last key.
        for (float t = 0.0f; t <= end + 0.04f; t += 0.02f)
        {
            // Finds the key that ends the current leg, the first one at or after t, and stops at
            // the last key. A path needs at least two keys with rising times.
            uint32_t k = 1;
            while (k + 1 < d.count && d.times[k] < t)
                ++k;
            // Past the last key the fraction exceeds 1, so the spider is carried on in a straight
            // line along its final leg.
            const float f = (t - d.times[k - 1]) / (d.times[k] - d.times[k - 1]);
            const CVec2 p(d.points[k - 1].x + (d.points[k].x - d.points[k - 1].x) * f,
                          d.points[k - 1].y + (d.points[k].y - d.points[k - 1].y) * f);
            Obstacles o = Nothing();
            // A crawling spider is centred by the middle of its 20 x 20 frame. For a hanging one
            // the hot point is ignored, so zero will do.
            o.spiders[s] = SpiderRect(ORIGIN + p, d.hanging ? CVec2(0, 0) : CVec2(10, 10), SPIDER, d.hanging);
            ASSERT_EQ(FirstHit(rects, o), -1) << "spider " << s << " at " << t;
        }
    }
}

TEST(Lock09Route, TouchesEveryButton)
{
    const std::vector<CRect> rects = RouteRects();
    for (uint32_t b = 0; b < BUTTON_COUNT; ++b)
    {
        // A button's position is its upper left corner, and the size is taken as 24 x 24.
        const CRect button(ORIGIN + BUTTON_POSITIONS[b], ORIGIN + BUTTON_POSITIONS[b] + CVec2(24, 24));
        bool touched = false;
        // Uses the piece's shrunken rectangle, the same one that hits obstacles. The order in
        // which the buttons are reached is not checked.
        for (const CRect& r : rects)
            touched = touched || RectsOverlap(r, button);
        EXPECT_TRUE(touched) << "button " << b;
    }
}
#endif
} // namespace
