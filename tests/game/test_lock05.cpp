// Location 05 and its mold-catching mini-game: the blob's physics, the jar, the spawn schedule
// and the scene's twitching mold, and the scene played headless on the demo data, won and skipped.
#include "engine/ecore/crandom.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/ctextctrl.h"
#include "game/coverlaysprite.h"
#include "game/locations/cvp3lock05.h"
#include "support/solvers.h"

namespace
{
using namespace Lock05;

// The paddle's corner is at (300, 430) and it is 120 wide, so a blob bounces with x strictly
// between 300 and 420 and y from 5 above the top to 10 below it, 425 to 440, both included.
TEST(Lock05Rules, ABlobBouncesOnlyOnThePaddlesTopAndStrictlyBetweenItsEnds)
{
    const CVec2 corner(300.0f, 430.0f);
    const float width = 120.0f;
    const struct
    {
        float x, y;
        bool bounces;
    } cases[] = {{360, 430, true},     {360, 425, true},  {360, 440, true},  {360, 424.9f, false},
                 {360, 440.1f, false}, {300, 430, false}, {420, 430, false}, {300.5f, 430, true}};
    for (const auto& c : cases)
    {
        // With a step of 0 neither gravity nor movement changes anything, so the vertical speed
        // must come back as exactly 50 or -50.
        CVec2 pos(c.x, c.y), v(10.0f, 50.0f);
        EXPECT_EQ(MoveBlob(pos, v, 0.0f, corner, width, 0.0f, 1024.0f), c.bounces) << c.x << ", " << c.y;
        EXPECT_EQ(v.y, c.bounces ? -50.0f : 50.0f);
    }
    // A step that would jump over the window from above bounces too; one that starts below it does not.
    {
        // Gravity makes the speed 212, which carries the blob 25.44 down to 440.44, just past the
        // window's end at 440. Testing only the end point would let it fall through the paddle.
        CVec2 fast(360.0f, 415.0f), v(0.0f, 200.0f);
        EXPECT_TRUE(MoveBlob(fast, v, 0.12f, corner, width, 0.0f, 1024.0f));
        EXPECT_LT(v.y, 0.0f);
        CVec2 below(360.0f, 441.0f), w(0.0f, 200.0f);
        EXPECT_FALSE(MoveBlob(below, w, 0.12f, corner, width, 0.0f, 1024.0f));
    }
    // A blob already rising keeps rising.
    CVec2 pos(360.0f, 430.0f), v(0.0f, -30.0f);
    // Only the speed matters here: a bounce that merely flipped the sign would turn -30 into 30
    // and push the blob down through the paddle.
    MoveBlob(pos, v, 0.0f, corner, width, 0.0f, 1024.0f);
    EXPECT_EQ(v.y, -30.0f);
}

TEST(Lock05Rules, GravityAndTheSideWalls)
{
    CVec2 pos(500.0f, 100.0f), v(40.0f, -100.0f);
    // A paddle of width 0 far below cannot interfere. Gravity is 100 per second squared: -100
    // becomes -50 after half a second, and -50 x 0.5 moves y from 100 to 75. Moving with the old
    // speed would give 50.
    MoveBlob(pos, v, 0.5f, CVec2(0.0f, 1000.0f), 0.0f, 191.0f, 832.0f);
    EXPECT_FLOAT_EQ(v.y, -50.0f);
    EXPECT_FLOAT_EQ(pos.y, 75.0f) << "the speed after gravity moves it";
    EXPECT_FLOAT_EQ(pos.x, 520.0f);
    // Past the right wall: set on it, the horizontal speed turned.
    pos = CVec2(830.0f, 100.0f), v = CVec2(40.0f, 0.0f);
    // 830 + 4 would be 834, so the blob is put back on 832. The left wall mirrors this: 192 - 4 is
    // 188, put back on 191.
    MoveBlob(pos, v, 0.1f, CVec2(0.0f, 1000.0f), 0.0f, 191.0f, 832.0f);
    EXPECT_EQ(pos.x, 832.0f);
    EXPECT_EQ(v.x, -40.0f);
    pos = CVec2(192.0f, 100.0f), v = CVec2(-40.0f, 0.0f);
    MoveBlob(pos, v, 0.1f, CVec2(0.0f, 1000.0f), 0.0f, 191.0f, 832.0f);
    EXPECT_EQ(pos.x, 191.0f);
    EXPECT_EQ(v.x, 40.0f);
}

TEST(Lock05Rules, TheJarTakesOnlyBlobsOnTheirWayDownInsideItsInsetRectangle)
{
    // The inset applies to the left and top only: x runs from 741 to 831 and y from 325 to 435,
    // edges included. A vertical speed of 0 still counts as on the way down.
    const CVec2 jar(731.0f, 315.0f), size(100.0f, 120.0f);
    const struct
    {
        float x, y, vy;
        bool in;
    } cases[] = {{780, 400, 10, true},    {780, 400, 0, true},     {780, 400, -1, false},
                 {741, 325, 5, true},     {740.9f, 400, 5, false}, {831, 435, 5, true},
                 {831.1f, 400, 5, false}, {780, 324.9f, 5, false}};
    for (const auto& c : cases)
        EXPECT_EQ(InJar(CVec2(c.x, c.y), c.vy, jar, size), c.in) << c.x << ", " << c.y << ", " << c.vy;
}

TEST(Lock05Rules, NewBlobsDrawTheirSheetAndSpeed)
{
    // Each limit belongs to the sheet above it, so 0.33 already gives sheet 1 and 0.66 sheet 2.
    EXPECT_EQ(SheetFor(0.0f), 0u);
    EXPECT_EQ(SheetFor(0.3299f), 0u);
    EXPECT_EQ(SheetFor(0.33f), 1u);
    EXPECT_EQ(SheetFor(0.6599f), 1u);
    EXPECT_EQ(SheetFor(0.66f), 2u);
    EXPECT_EQ(StartSpeed(0), 85.0f);
    EXPECT_EQ(StartSpeed(1), 52.0f);
    EXPECT_EQ(StartSpeed(2), 38.0f);
}

TEST(Lock05Rules, AMoldPatchTwitchesOneTwoOneThenRests)
{
    // The timer runs on below 0 and each twitch frame lasts 0.05 s: offset 1 from 0, 2 from -0.05,
    // 1 again from -0.1. At -0.15 the offset is 0 and the reset flag asks for a new wait.
    const struct
    {
        float timer;
        uint32_t offset;
        bool reset;
    } cases[] = {{0.5f, 0, false},   {0.0f, 1, false},  {-0.04f, 1, false},  {-0.05f, 2, false},
                 {-0.09f, 2, false}, {-0.1f, 1, false}, {-0.149f, 1, false}, {-0.15f, 0, true}};
    for (const auto& c : cases)
    {
        bool reset = false;
        EXPECT_EQ(TwitchOffset(c.timer, reset), c.offset) << c.timer;
        EXPECT_EQ(reset, c.reset) << c.timer;
    }
}

TEST(Lock05Rules, ThePlacementTableKeepsTheGivenRows)
{
    const struct
    {
        uint32_t frame;
        float x, y;
    } rows[] = {{0, -70, 0}, {8, -22, -52}, {23, 0, -166}, {41, -13, -156}, {56, -79, -123}, {65, -237, -88}};
    for (const auto& r : rows)
    {
        EXPECT_EQ(PLACEMENT[r.frame].x, r.x) << r.frame;
        EXPECT_EQ(PLACEMENT[r.frame].y, r.y) << r.frame;
    }
    // Through the ripe frames the offset may drift by at most 1 pixel across and 3 down, so the
    // hanging blob does not visibly jump.
    for (uint32_t f = FIRST_RIPE; f <= LAST_RIPE; ++f)
    {
        EXPECT_TRUE(PLACEMENT[f].x <= -12.0f && PLACEMENT[f].x >= -13.0f) << f;
        EXPECT_TRUE(PLACEMENT[f].y <= -156.0f && PLACEMENT[f].y >= -159.0f) << f;
    }
}

#ifdef VP3_DEMO_DIR
class Lock05Play : public SolverPlayTest
{
protected:
    // The cast is unchecked, so index 3 must stay the scene that the tests enter as loc05.
    static CVP3Lock05& Scene() { return *static_cast<CVP3Lock05*>(CGameApp::GetScene(3)); }
    static CVP3Lock05_MiniGame& Game() { return Scene().GetLock05MiniGame(); }

    // Keeps the paddle away from every blob.
    void MissStep()
    {
        // The paddle goes to the far side from the falling blob, just inside the walls at 191 and
        // 832. With no blob descending it stays where it is.
        if (const CMoldBlob* b = DescendingBlob())
            MoveTo(b->GetPosition().x < 511.0f ? 830 : 193, 300);
    }
    // Needs the mini-game's window to be open. A missing text control gives an empty string, so
    // the comparison fails instead of crashing. Narrowing each character is enough for digits and
    // the slash.
    static std::string Counter()
    {
        CTextCtrl* text =
            CGameApp::GetCurrentLocation()->GetMiniGameWindow()->FindControlAs<CTextCtrl>("textfield");
        if (!text)
            return "";
        std::string s;
        for (const WCHAR* c = text->GetText(); c && *c; ++c)
            s += char(*c);
        return s;
    }
};

TEST_F(Lock05Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc05"));
    if (!CanPlayTo("loc07"))
        GTEST_SKIP() << "the game cannot reach loc07 yet";
    EXPECT_TRUE(PlayTo("loc07", [this] { SolveLoc05(); }));
    EXPECT_TRUE(LeftFor("loc05", "loc07", true));
}

TEST_F(Lock05Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc05"));
    if (!CanPlayTo("loc07"))
        GTEST_SKIP() << "the game cannot reach loc07 yet";
    // The last argument asks for the skip, and LeftFor then expects false where the won run
    // expects true.
    EXPECT_TRUE(PlayTo(
        "loc07", [this] { SolveLoc05(); }, true));
    EXPECT_TRUE(LeftFor("loc05", "loc07", false));
}

TEST_F(Lock05Play, BlobsGrowOneAtATimeAndOnlyOnceEveryOtherFalls)
{
    ASSERT_TRUE(EnterMiniGameOf("loc05"));
    CVP3Lock05_MiniGame& g = Game();
    EXPECT_EQ(Counter(), "0/10");
    // The first blob starts at once; no second one while it grows and ripens.
    Step();
    ASSERT_NE(g.GetBlob(0), nullptr);
    EXPECT_EQ(g.GetBlob(1), nullptr);
    // Counts game time. 41 + 31 frames at 25 per second make 2.88 s, so the floor of 2.8 below
    // leaves two steps of 0.04 s to spare; the limit of 30 s ends the loop if the blob never
    // falls.
    float t = 0.0f;
    while (g.GetBlob(0) && g.GetBlob(0)->GetState() != CMoldBlob::STATE_FALLING && t < 30.0f)
    {
        Step();
        t += PASS_TIME;
        EXPECT_EQ(g.GetBlob(1), nullptr);
        EXPECT_EQ(g.GetBlob(2), nullptr);
    }
    // The loop also ends when slot 0 empties, so the pointer is checked again before its use.
    ASSERT_NE(g.GetBlob(0), nullptr);
    // Growing takes 41 frames at 25 per second, ripening at least 31 more.
    EXPECT_GE(t, 2.8f);
    EXPECT_EQ(g.GetBlob(0)->GetFrame(), FALLING_FRAME);
    // Released where it hung: the falling frame's centre at the placement's place on screen.
    const CSprite* s = g.GetBlob(0)->GetSprite();
    EXPECT_FLOAT_EQ(s->GetHotPoint().x, s->GetSize().x * 0.5f);
    // Once it falls the next one starts, at the scheduler's next look (every 0.5 s once the
    // three seconds since the first are over).
    float wait = 0.0f;
    // The loop waits longer than the 0.6 s allowed below, so a late blob fails on its time and a
    // missing one on its absence.
    while (!g.GetBlob(1) && wait < 2.0f)
    {
        Step();
        wait += PASS_TIME;
    }
    EXPECT_NE(g.GetBlob(1), nullptr);
    EXPECT_LE(wait, 0.6f);
}

TEST_F(Lock05Play, AMissedBlobIsLostAndMakesRoomForAnother)
{
    ASSERT_TRUE(EnterMiniGameOf("loc05"));
    // Replaces the script's handler with a counter, which starts at 0 because the loop compares
    // its text with "0".
    Lua("DIED = 0 function loc05_MiniGameMoldDie() DIED = DIED + 1 end");
    CVP3Lock05_MiniGame& g = Game();
    float t = 0.0f;
    // Every round is charged three steps, whether or not MissStep moved the mouse, so the limit
    // comes after about 500 rounds.
    while (Eval("DIED") == "0" && t < 60.0f)
    {
        MissStep();
        Step();
        t += 3 * PASS_TIME;
    }
    EXPECT_EQ(Eval("DIED"), "1");
    EXPECT_EQ(g.GetCollected(), 0u);
    EXPECT_EQ(Counter(), "0/10");
}

TEST_F(Lock05Play, TheSceneMoldTwitchesOneTwoOneEveryFewSeconds)
{
    ASSERT_TRUE(EnterScene("loc05"));
    CVP3Lock05& l = Scene();
    const COverlaySprite* patch = l.FindOverlaySprite("plesen3");
    ASSERT_NE(patch, nullptr);
    std::vector<uint32_t> seen;
    // Only changes of frame are recorded, so the length of the rest between twitches does not
    // matter. A twitch frame lasts 0.05 s, longer than a step of 0.04 s, so none is stepped over.
    for (int i = 0; i < 130; ++i) // 5.2 s: each patch twitches at least once
    {
        Step();
        if (seen.empty() || seen.back() != patch->GetFrameIndex())
            seen.push_back(patch->GetFrameIndex());
    }
    // Has to stop the test when it fails, because the comparison below reads five entries from the
    // start of the list.
    ASSERT_GE(seen.size(), 5u);
    const std::vector<uint32_t> twitch = {0, 1, 2, 1, 0};
    EXPECT_EQ(std::vector<uint32_t>(seen.begin(), seen.begin() + 5), twitch);
    EXPECT_EQ(patch->GetFrame(), 35u + patch->GetFrameIndex());
}

TEST_F(Lock05Play, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    for (const char* event : {"loc05_MiniGameMoldDrop", "loc05_MiniGameMoldJump",
                              "loc05_MiniGameMoldInBasket", "onMiniGameWin", "loc05_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        EXPECT_TRUE(SwitchesInside("loc05", event, [this] { SolveLoc05(); }));
        Stop();
    }
    // Stands outside the loop because it needs a blob to be lost: MissStep keeps the paddle away,
    // while the solver plays to catch.
    EXPECT_TRUE(SwitchesInside("loc05", "loc05_MiniGameMoldDie", [this] { MissStep(); }));
}
#endif
} // namespace
