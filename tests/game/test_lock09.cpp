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
