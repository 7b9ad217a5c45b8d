// Location 09 and its spider maze played headless on the demo data: won along the demo's route,
// skipped, and every event of the maze switching the scene from inside the mini-game.
#include "game/locations/cvp3lock09.h"
#include "support/solvers.h"

#include <cmath>

namespace
{
using namespace Lock09;

#ifdef VP3_DEMO_DIR
class Lock09Play : public SolverPlayTest
{
protected:
    static CVP3Lock09_MiniGame* Game()
    {
        CVP3Lock09* l = dynamic_cast<CVP3Lock09*>(CGameApp::GetCurrentLocation());
        return l ? &l->GetLock09MiniGame() : nullptr;
    }
};

TEST_F(Lock09Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc09"));
    EXPECT_TRUE(PlayTo("loc11", [this] { SolveLoc09(); }));
    EXPECT_TRUE(LeftFor("loc09", "loc11", true));
}

TEST_F(Lock09Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc09"));
    EXPECT_TRUE(PlayTo(
        "loc11", [this] { SolveLoc09(); }, true));
    EXPECT_TRUE(LeftFor("loc09", "loc11", false));
}

TEST_F(Lock09Play, TouchingAWallSendsThePieceBackToItsStart)
{
    ASSERT_TRUE(EnterScene("loc09"));
    Lua("StartMiniGame()");
    Step(30);
    CVP3Lock09_MiniGame* g = Game();
    ASSERT_TRUE(g && g->GetPiece());
    const CVec2 start = CVP3Lock09_MiniGame::GetOrigin() + START_POINT;
    ClickAt(start);
    ASSERT_TRUE(g->IsCarrying());
    Lua("DIED = 0 function loc09_MiniGameDie() DIED = DIED + 1 end");
    // Straight left: the outer wall stands 51 pixels from the start.
    for (int x = 56; x > 0 && g->IsCarrying(); x -= 8)
        MoveTo(start + CVec2(float(x - 65), 0.0f));
    EXPECT_FALSE(g->IsCarrying());
    EXPECT_EQ(g->GetPiece()->GetPosition().x, start.x);
    EXPECT_EQ(g->GetPiece()->GetPosition().y, start.y);
    EXPECT_EQ(Eval("DIED"), "1");
    for (uint32_t i = 0; i < BUTTON_COUNT; ++i)
        EXPECT_FALSE(g->IsButtonLit(i));
}

TEST_F(Lock09Play, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    // A death needs the piece carried into a wall: straight left from the start.
    const CVec2 intoTheWall[] = {{65, 120}, {0, 120}};
    for (const char* event : {"loc09_MiniGameDie", "loc09_MiniGameButtonClick", "loc09_QuarnAction",
                              "loc09_SkullAction", "onMiniGameWin", "loc09_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        ResetSolvers();
        const bool wall = std::string(event) == "loc09_MiniGameDie";
        EXPECT_TRUE(SwitchesInside("loc09", event,
                                   [&]
                                   {
                                       if (wall)
                                           SolveLoc09(intoTheWall, std::size(intoTheWall));
                                       else
                                           SolveLoc09();
                                   }));
        Stop();
    }
}
#endif
} // namespace
