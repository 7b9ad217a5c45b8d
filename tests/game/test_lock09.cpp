// Location 09 and its spider maze played headless on the demo data: won along the demo's route,
// skipped, and every event of the maze switching the scene from inside the mini-game.
#include "game/locations/cvp3lock09.h"
#include "support/sceneplayer.h"

#include <cmath>

namespace
{
using namespace Lock09;

#ifdef VP3_DEMO_DIR
// The demo's route through the maze, in pixels from the play area's corner: it passes each button
// and stays clear of everything that moves (the rules' tests check that).
const CVec2 ROUTE[] = {{65, 120},  {140, 120}, {140, 369}, {48, 369},  {48, 430}, {548, 430},
                       {548, 375}, {564, 375}, {564, 142}, {605, 142}, {605, 84}, {566, 84}};
const float STEP = 16.0f; // pixels per move of the pointer (two passes): every point on the way is clear

class Lock09Play : public ScenePlayTest
{
protected:
    static CVP3Lock09_MiniGame* Game()
    {
        CVP3Lock09* l = dynamic_cast<CVP3Lock09*>(CGameApp::GetCurrentLocation());
        return l ? &l->GetLock09MiniGame() : nullptr;
    }

    // Picks the piece up at its start (a click: the release starts the carry), then carries it
    // along the route a few pixels per move; a death starts the route again.
    void SolveStep(const CVec2* route, size_t count)
    {
        CVP3Lock09_MiniGame* g = Game();
        if (!g || !g->GetPiece())
            return;
        const CVec2 origin = CVP3Lock09_MiniGame::GetOrigin();
        if (!g->IsCarrying())
        {
            m_Next = 1;
            ClickAt(g->GetPiece()->GetPosition());
            return;
        }
        if (m_Next >= count)
            return;
        const CVec2 at = g->GetPiece()->GetPosition();
        const CVec2 to = origin + route[m_Next];
        const CVec2 d = to - at;
        const float length = std::sqrt(d.LengthSq());
        if (length <= STEP)
        {
            MoveTo(to);
            ++m_Next;
            return;
        }
        MoveTo(CVec2(at.x + d.x * STEP / length, at.y + d.y * STEP / length));
    }
    void SolveStep() { SolveStep(ROUTE, std::size(ROUTE)); }

    size_t m_Next = 1;
};

TEST_F(Lock09Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc09"));
    EXPECT_TRUE(PlayTo("loc11", [this] { SolveStep(); }));
    EXPECT_TRUE(LeftFor("loc09", "loc11", true));
}

TEST_F(Lock09Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc09"));
    EXPECT_TRUE(PlayTo(
        "loc11", [this] { SolveStep(); }, true));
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
        m_Next = 1;
        const bool wall = std::string(event) == "loc09_MiniGameDie";
        EXPECT_TRUE(SwitchesInside("loc09", event,
                                   [&]
                                   {
                                       if (wall)
                                           SolveStep(intoTheWall, std::size(intoTheWall));
                                       else
                                           SolveStep();
                                   }));
        Stop();
    }
}
#endif
} // namespace
