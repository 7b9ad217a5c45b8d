// Location 11 and its sarcophagus puzzle played headless on the demo data: solved by pointing at
// the pieces and their arrows through the puzzle's own camera, skipped, and each event of the
// puzzle switching the scene from inside the mini-game.
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "game/locations/cvp3lock11.h"
#include "support/sceneplayer.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace Lock11;

#ifdef VP3_DEMO_DIR
struct SolutionStep
{
    uint32_t piece;
    CVec3 world; // the direction in the world
    int times;
};
// A solution in world axes; the key's fourth step brings it to the exit, where it leaves by itself.
const SolutionStep SOLUTION[] = {
    {1, {1, 0, 0}, 1},  {4, {0, 0, 1}, 1},  {3, {0, 0, 1}, 1},  {7, {-1, 0, 0}, 1},
    {2, {-1, 0, 0}, 3}, {6, {0, 0, -1}, 2}, {5, {0, 0, -1}, 2}, {KEY, {1, 0, 0}, 4},
};

class Lock11Play : public ScenePlayTest
{
protected:
    static CVP3Lock11_MiniGame* Game()
    {
        CVP3Lock11* l = dynamic_cast<CVP3Lock11*>(CGameApp::GetCurrentLocation());
        return l ? &l->GetLock11MiniGame() : nullptr;
    }

    static bool AnyMoving(const CVP3Lock11_MiniGame& g)
    {
        for (uint32_t i = 0; i < PIECE_COUNT; ++i)
            if (g.GetSarcophagus(i).IsMoving())
                return true;
        return false;
    }

    // The piece the ray through the pixel picks, as the game picks it.
    static int PickedAt(const CVP3Lock11_MiniGame& g, const CVec2& pixel)
    {
        const CRay ray = g.CursorRay(pixel);
        float d[PIECE_COUNT];
        for (uint32_t i = 0; i < PIECE_COUNT; ++i)
            d[i] = g.GetSarcophagus(i).IntersectRay(ray);
        return NearestPiece(d);
    }

    // A pixel of the play area over the box (its corners projected through the camera) that the
    // test accepts; false when none is.
    template <class Accept>
    static bool FindPixel(const CVP3Lock11_MiniGame& g, const CBBox& box, Accept accept, CVec2& out)
    {
        CVec2 at;
        g.GetAbsolutePosition(at);
        const CVec2 size = *g.GetSize();
        const CVec2 origin(at.x * 1024.0f, at.y * 768.0f), extent(size.x * 1024.0f, size.y * 768.0f);
        CVec3 corners[8];
        box.GetCorners(corners);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const CVec3& c : corners)
        {
            CVec2 f;
            CRenderQueue::GetCamera()->Project(f, c);
            const float px = origin.x + f.x * extent.x, py = origin.y + f.y * extent.y;
            x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        x0 = std::max(x0, origin.x + 1), y0 = std::max(y0, origin.y + 1);
        x1 = std::min(x1, origin.x + extent.x - 1), y1 = std::min(y1, origin.y + extent.y - 1);
        // From the centre outwards, so the pick is well inside.
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        for (float r = 0; r <= std::max(x1 - x0, y1 - y0); r += 2)
            for (float dy = -r; dy <= r; dy += 2)
                for (float dx = -r; dx <= r; dx += 2)
                {
                    if (std::max(std::fabs(dx), std::fabs(dy)) != r)
                        continue;
                    const CVec2 p(std::round(cx + dx), std::round(cy + dy));
                    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1)
                        continue;
                    if (accept(p))
                    {
                        out = p;
                        return true;
                    }
                }
        return false;
    }

    // One step of the solution: select its piece, then click the arrow that slides it the right
    // way; once it rests, on to the next step.
    void SolveStep()
    {
        CVP3Lock11_MiniGame* g = Game();
        if (!g || g->IsWon() || AnyMoving(*g) || m_Move >= std::size(SOLUTION))
            return;
        const SolutionStep& m = SOLUTION[m_Move];
        const CVP3Lock11_Sarcophagus& piece = g->GetSarcophagus(m.piece);
        if (m_Clicked)
        {
            m_Clicked = false;
            const CVec3 d = piece.GetPosition() - m_Target;
            if (std::fabs(d.x) < 0.1f && std::fabs(d.z) < 0.1f && ++m_Done == m.times)
                ++m_Move, m_Done = 0;
            return;
        }
        CVec2 pixel;
        if (g->GetSelected() != int(m.piece))
        {
            if (FindPixel(
                    *g, piece.GetWorldBox(), [&](const CVec2& p) { return PickedAt(*g, p) == int(m.piece); },
                    pixel))
                MoveTo(pixel);
            return;
        }
        CVec3 axis(piece.GetTransform().m[8], 0.0f, piece.GetTransform().m[10]);
        const uint32_t arrow = axis.Dot(m.world) > 0.0f ? 0 : 1;
        if (!(arrow == 0 ? g->CanForward() : g->CanBack()) || !g->GetArrow(arrow))
            return;
        const CBBox box = g->GetArrow(arrow)->GetBBox();
        const CBBox other = g->GetArrow(1 - arrow) ? g->GetArrow(1 - arrow)->GetBBox() : CBBox();
        const bool otherShown = arrow == 1 && g->CanForward();
        auto onArrow = [&](const CVec2& p)
        {
            const CRay ray = g->CursorRay(p);
            return box.IntersectRay(ray, nullptr) > 0.0f && PickedAt(*g, p) == int(m.piece) &&
                   !(otherShown && other.IntersectRay(ray, nullptr) > 0.0f);
        };
        if (!FindPixel(*g, box, onArrow, pixel))
            return;
        m_Target = piece.GetPosition() + m.world;
        ClickAt(pixel);
        m_Clicked = true;
    }

    size_t m_Move = 0;
    int m_Done = 0;
    bool m_Clicked = false;
    CVec3 m_Target{0.0f, 0.0f, 0.0f};
};

TEST_F(Lock11Play, PlaysFromItsStartToTheNextScene)
{
    ASSERT_TRUE(EnterScene("loc11"));
    EXPECT_TRUE(PlayTo("loc13", [this] { SolveStep(); }));
    EXPECT_TRUE(LeftFor("loc11", "loc13", true));
}

TEST_F(Lock11Play, SkipsTheMiniGameAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc11"));
    EXPECT_TRUE(PlayTo(
        "loc13", [this] { SolveStep(); }, true));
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
        SolveStep();
        Step();
        ASSERT_LT(GameTime() - start, 60.0f);
    }
    SolveStep(); // the click on the arrow
    ASSERT_TRUE(m_Clicked);
    ASSERT_TRUE(g->GetSarcophagus(1).IsMoving());
    // Over another piece while it slides: the selection stays, no arrow shows.
    CVec2 pixel;
    ASSERT_TRUE(FindPixel(
        *g, g->GetSarcophagus(6).GetWorldBox(), [&](const CVec2& p) { return PickedAt(*g, p) == 6; }, pixel));
    MoveTo(pixel);
    EXPECT_TRUE(g->GetSarcophagus(1).IsMoving());
    EXPECT_EQ(g->GetSelected(), 1);
    EXPECT_FALSE(g->CanForward());
    EXPECT_FALSE(g->CanBack());
    while (AnyMoving(*g))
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
        m_Move = 0, m_Done = 0, m_Clicked = false;
        bool first = true;
        EXPECT_TRUE(SwitchesInside("loc11", c.event,
                                   [&]
                                   {
                                       if (first && *c.handler)
                                           Lua(c.handler);
                                       first = false;
                                       SolveStep();
                                   }));
        Stop();
    }
}
#endif
} // namespace
