// Location 26 and its ball puzzle in the game on the demo data: the puzzle's clicks, its states
// and its carts, and the scene played headless from its start to the next one, won and skipped.
#include "engine/ecore/cmouse.h"
#include "game/coverlaysprite.h"
#include "game/locations/cvp3lock26.h"
#include "game/locations/minigameutil.h"
#include "support/solvers.h"

#include <bit>

namespace
{
#ifdef VP3_DEMO_DIR
using namespace Lock27;

class Lock26Play : public SolverPlayTest
{
protected:
    static CVP3Lock27_MiniGame& Game()
    {
        return static_cast<CVP3Lock26*>(CGameApp::GetScene(20))->GetLock27MiniGame();
    }

    // Into the puzzle's first frames, the events of the puzzle recorded in EV.
    void EnterPuzzle()
    {
        ASSERT_TRUE(EnterMiniGameOf("loc26",
                                    "EV = {} "
                                    "function loc26_MiniGameChangeState() EV[#EV + 1] = 'change' end "
                                    "function loc26_MiniGameMoveBalls() EV[#EV + 1] = 'move' end"));
        Step();
    }
    static std::string Events() { return Eval("table.concat(EV, ' ')"); }
    static std::vector<bool> Lit()
    {
        std::vector<bool> lit;
        for (uint32_t i = 0; i < BALLS; ++i)
            lit.push_back(Game().IsLit(i));
        return lit;
    }
    void WaitSettled()
    {
        for (int i = 0; i < 100 && !Game().IsSettled(); ++i)
            Step();
    }
};

TEST_F(Lock26Play, AClickSwitchesTheBallAndItsNeighboursAndEveryPressTellsTheScript)
{
    EnterPuzzle();
    // The first pattern shows at once: 1111 / 0101 / 0100 / 0101.
    for (uint32_t i = 0; i < BALLS; ++i)
        EXPECT_EQ(Game().IsLit(i), PatternLit(0, i)) << i;

    const struct
    {
        uint32_t ball;
        uint32_t switched; // 3 in a corner, 4 on an edge, 5 inside
    } cases[] = {{0, 3}, {7, 4}, {10, 5}};
    for (const auto& c : cases)
    {
        const std::vector<bool> before = Lit();
        ClickAt(BallCentre(c.ball));
        uint32_t changed = 0;
        const std::vector<bool> after = Lit();
        for (uint32_t i = 0; i < BALLS; ++i)
            changed += before[i] != after[i] ? 1 : 0;
        EXPECT_EQ(changed, c.switched) << "ball " << c.ball;
        WaitSettled();
    }
    EXPECT_EQ(Events(), "change change change");

    // A press between the balls tells the script and changes nothing.
    const std::vector<bool> before = Lit();
    ClickAt(ControlOrigin(Game()) + CVec2(20.0f, 440.0f));
    EXPECT_EQ(Lit(), before);
    EXPECT_EQ(Events(), "change change change change");
}

TEST_F(Lock26Play, AClickDuringAnEffectReversesItAndTheSolveWaitsForTheEffects)
{
    EnterPuzzle();
    // Pattern 0 is solved by balls 8 and 10; pressing 8 twice in quick succession undoes it.
    ClickAt(BallCentre(8));
    EXPECT_FALSE(Game().IsSettled());
    ClickAt(BallCentre(8));
    WaitSettled();
    for (uint32_t i = 0; i < BALLS; ++i)
        EXPECT_EQ(Game().IsLit(i), PatternLit(0, i)) << i;

    // The second of the two solving presses: every ball lit, but only once the effects have run
    // out do the carts move.
    ClickAt(BallCentre(8));
    ClickAt(BallCentre(10));
    EXPECT_EQ(Game().GetState(), uint32_t(CVP3Lock27_MiniGame::STATE_PLAYING));
    EXPECT_EQ(Lit(), std::vector<bool>(BALLS, true));
    WaitSettled();
    Step();
    EXPECT_EQ(Game().GetState(), uint32_t(CVP3Lock27_MiniGame::STATE_CARTS_MOVING));
    EXPECT_EQ(Game().GetLevel(), 1u);
    EXPECT_EQ(Game().GetTarget(), 1.0f);
    EXPECT_EQ(Events(), "change change change change move");

    // While the carts move a press is not the puzzle's.
    ClickAt(BallCentre(0));
    EXPECT_EQ(Lit(), std::vector<bool>(BALLS, true));
    EXPECT_EQ(Events(), "change change change change move");

    // The carts stop a quarter along (1 s of track time, 4 keys), the balls clear and the
    // second pattern comes.
    for (int i = 0; i < 200 && Game().GetState() != CVP3Lock27_MiniGame::STATE_PLAYING; ++i)
        Step();
    EXPECT_EQ(Game().GetClock(), 1.0f);
    const CVec2 cart = Game().GetCart(0)->GetPosition() - ControlOrigin(Game());
    EXPECT_NEAR(cart.x, TRACK_KEYS_LEFT[4].x, 0.01);
    EXPECT_NEAR(cart.y, TRACK_KEYS_LEFT[4].y, 0.01);
    WaitSettled();
    for (uint32_t i = 0; i < BALLS; ++i)
        EXPECT_EQ(Game().IsLit(i), PatternLit(1, i)) << i;
}

TEST_F(Lock26Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc26"));
    EXPECT_TRUE(PlayTo("loc28", [this] { SolveLoc26(); }));
    EXPECT_TRUE(LeftFor("loc26", "loc28", true));
    // After the fourth pattern the carts stand at the ends of their tracks.
    EXPECT_EQ(Game().GetLevel(), LEVELS);
}

TEST_F(Lock26Play, SkipsThePuzzleAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc26"));
    EXPECT_TRUE(PlayTo(
        "loc28", [this] { SolveLoc26(); }, true));
    EXPECT_TRUE(LeftFor("loc26", "loc28", false));
}

// Each event the puzzle raises (and the win and finish events around it) switching the scene
// leaves nothing of the host in use.
TEST_F(Lock26Play, ASceneSwitchInsideEachPuzzleEventLeavesNothingDangling)
{
    for (const char* event :
         {"loc26_MiniGameChangeState", "loc26_MiniGameMoveBalls", "onMiniGameWin", "loc26_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        EXPECT_TRUE(SwitchesInside("loc26", event, [this] { SolveLoc26(); }));
        Stop();
    }
}
#endif
} // namespace
