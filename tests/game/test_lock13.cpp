// Location 13 and its parts puzzle played headless on the demo data: each part turned upright
// with its buttons and dragged onto its place, the puzzle skipped, a drag held inside the play
// area, and each event of the puzzle switching the scene from inside the mini-game.
#include "engine/graphics/csprite.h"
#include "game/cgamecursor.h"
#include "game/locations/cvp3lock13.h"
#include "support/solvers.h"

#include <cmath>

namespace
{
using namespace Lock13;

#ifdef VP3_DEMO_DIR
class Lock13Play : public SolverPlayTest
{
protected:
    static CVP3Lock13_MiniGame* Game()
    {
        CVP3Lock13* l = dynamic_cast<CVP3Lock13*>(CGameApp::GetCurrentLocation());
        return l ? &l->GetLock13MiniGame() : nullptr;
    }
};

TEST_F(Lock13Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc13"));
    EXPECT_TRUE(PlayTo("loc15", [this] { SolveLoc13(); }));
    EXPECT_TRUE(LeftFor("loc13", "loc15", true));
}

TEST_F(Lock13Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc13"));
    EXPECT_TRUE(PlayTo(
        "loc15", [this] { SolveLoc13(); }, true));
    EXPECT_TRUE(LeftFor("loc13", "loc15", false));
}

TEST_F(Lock13Play, TheTopPartIsHeldAndADragStaysInsideThePlayArea)
{
    ASSERT_TRUE(EnterScene("loc13"));
    Lua("StartMiniGame()");
    Step(30);
    CVP3Lock13_MiniGame* g = Game();
    ASSERT_TRUE(g);
    // Off every part first (the parts lie in two columns at the sides), so all are loose.
    MoveTo(ControlOrigin(*g) + CVec2(320.0f, 229.0f));
    Step();
    ASSERT_TRUE(g->GetLoose(PART_COUNT - 1));
    // A point between two neighbours of a column that both parts cover.
    CVec2 point(0.0f, 0.0f);
    const CSprite* top = nullptr;
    for (uint32_t i = 0; i < PART_COUNT && !top; ++i)
        for (uint32_t j = 0; j < PART_COUNT && !top; ++j)
        {
            const CSprite* a = g->GetLoose(i);
            const CSprite* b = g->GetLoose(j);
            if (i == j || !a || !b)
                continue;
            const CVec2 p(std::round((a->GetPosition().x + b->GetPosition().x) / 2),
                          std::round((a->GetPosition().y + b->GetPosition().y) / 2));
            if (g->IsOnPart(*a, p) && g->IsOnPart(*b, p))
            {
                point = p;
                for (uint32_t k = 0; k < PART_COUNT; ++k)
                    if (g->GetLoose(k) && g->IsOnPart(*g->GetLoose(k), p))
                        top = g->GetLoose(k); // the last that covers it is drawn on top
            }
        }
    ASSERT_TRUE(top) << "no two loose parts overlap";
    MoveTo(point);
    Step();
    EXPECT_EQ(g->GetHeld(), top);

    // Pressed and dragged far outside: the part's centre stays on the play area's edge.
    PressHere();
    Step();
    ASSERT_TRUE(g->IsDragging());
    MoveTo(1000, 760);
    const CVec2 origin = ControlOrigin(*g);
    const CVec2 size = *g->GetSize();
    EXPECT_FLOAT_EQ(top->GetPosition().x, origin.x + size.x * 1024.0f);
    EXPECT_FLOAT_EQ(top->GetPosition().y, origin.y + size.y * 768.0f);
    MoveTo(5, 5);
    EXPECT_FLOAT_EQ(top->GetPosition().x, origin.x);
    EXPECT_FLOAT_EQ(top->GetPosition().y, origin.y);
    ReleaseHere();
    Step(); // the release shows as the button up from the next update on
    EXPECT_FALSE(g->IsDragging());
}

TEST_F(Lock13Play, ASceneSwitchInsideEachMiniGameEventLeavesNothingDangling)
{
    for (const char* event : {"loc13_MiniGameTakePart", "loc13_MiniGameRotatePart", "loc13_MiniGameValidDrop",
                              "onMiniGameWin", "loc13_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        ResetSolvers();
        EXPECT_TRUE(SwitchesInside("loc13", event, [this] { SolveLoc13(); }));
        Stop();
    }
}
#endif
} // namespace
