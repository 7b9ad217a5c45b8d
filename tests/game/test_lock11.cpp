// Location 11 and its sarcophagus puzzle played headless on the demo data: solved by pointing at
// the pieces and their arrows through the puzzle's own camera, skipped, and each event of the
// puzzle switching the scene from inside the mini-game.
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "game/locations/cvp3lock11.h"
#include "support/solvers.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace Lock11;

#ifdef VP3_DEMO_DIR
class Lock11Play : public SolverPlayTest
{
protected:
    static CVP3Lock11_MiniGame* Game()
    {
        CVP3Lock11* l = dynamic_cast<CVP3Lock11*>(CGameApp::GetCurrentLocation());
        return l ? &l->GetLock11MiniGame() : nullptr;
    }
};

TEST_F(Lock11Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc11"));
    EXPECT_TRUE(PlayTo("loc13", [this] { SolveLoc11(); }));
    EXPECT_TRUE(LeftFor("loc11", "loc13", true));
}

TEST_F(Lock11Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc11"));
    EXPECT_TRUE(PlayTo(
        "loc13", [this] { SolveLoc11(); }, true));
    EXPECT_TRUE(LeftFor("loc11", "loc13", false));
}

TEST_F(Lock11Play, TheSelectionHoldsWhileThePieceSlides)
{
    ASSERT_TRUE(EnterScene("loc11"));
    Lua("StartMiniGame()");
    Step(30);
    CVP3Lock11_MiniGame* g = Game();
    ASSERT_TRUE(g);
    // The first step of the solution: piece 1 one cell along +x.
    const float start = GameTime();
    while (g->GetSelected() != 1 || (!g->CanForward() && !g->CanBack()))
    {
        SolveLoc11();
        Step();
        ASSERT_LT(GameTime() - start, 60.0f);
    }
    SolveLoc11(); // the click on the arrow
    ASSERT_TRUE(m_Loc11.clicked);
    ASSERT_TRUE(g->GetSarcophagus(1).IsMoving());
    // Over another piece while it slides: the selection stays, no arrow shows.
    CVec2 pixel;
    ASSERT_TRUE(FindPuzzlePixel(
        *g, g->GetSarcophagus(6).GetWorldBox(), [&](const CVec2& p) { return PickedAt(*g, p) == 6; }, pixel));
    MoveTo(pixel);
    EXPECT_TRUE(g->GetSarcophagus(1).IsMoving());
    EXPECT_EQ(g->GetSelected(), 1);
    EXPECT_FALSE(g->CanForward());
    EXPECT_FALSE(g->CanBack());
    while (AnySarcophagusMoving(*g))
        Step();
    Step(2);
    EXPECT_EQ(g->GetSelected(), 6) << "the selection follows the cursor again";
}

TEST_F(Lock11Play, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    const struct
    {
        const char* event;
        const char* handler; // replaces the switching handler; empty: any call switches
    } cases[] = {
        {"loc11_MoveSarcophagus", ""},
        // Only when the key leaves by itself.
        {"loc11_MoveSarcophagus",
         "function loc11_MoveSarcophagus(out) if out then StartLocation('loc03') end end"},
        {"onMiniGameWin", ""},
        {"loc11_OnMiniGameFinish", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.event) + " " + c.handler);
        ResetSolvers();
        bool first = true;
        EXPECT_TRUE(SwitchesInside("loc11", c.event,
                                   [&]
                                   {
                                       if (first && *c.handler)
                                           Lua(c.handler);
                                       first = false;
                                       SolveLoc11();
                                   }));
        Stop();
    }
}
#endif
} // namespace
