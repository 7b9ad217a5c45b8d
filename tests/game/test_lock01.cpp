// Location 01, its piece puzzle and the tutorial hint: the puzzle's rules, pieces that drop only on
// their own targets, the arrow following the script's steps, and the scene played headless on the
// demo data, won and skipped (the plays from its start, won and skipped, and the scene switches
// inside its events stand in the hosts' table of test_hostplay.cpp, with what this file adds to
// them).
#include "engine/gui/cguiwindow.h"
#include "game/coverlaysprite.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/csprite.h"
#include "game/cactor.h"
#include "engine/gui/cimagectrl.h"
#include "game/locations/cvp3lock01.h"
#include "game/locations/minigameutil.h"
#include "support/solvers.h"

#include <cmath>

namespace
{
using namespace Lock01;

TEST(Lock01Rules, APieceSnapsWithinEightPixelsOnBothAxes)
{
    const CVec2 t(100.0f, 50.0f);
    const struct
    {
        float dx, dy;
        bool snaps;
    } cases[] = {{0, 0, true},      {8, 8, true},     {-8, -8, true},  {8.5f, 0, false},
                 {0, -8.5f, false}, {8, 8.5f, false}, {-8, 7.9f, true}};
    for (const auto& c : cases)
        EXPECT_EQ(Snaps(t + CVec2(c.dx, c.dy), t), c.snaps) << c.dx << ", " << c.dy;
}

TEST(Lock01Rules, PiecesScatterOnTheRightAndPieceSixLiesBelow)
{
    const float w = 641.0f, h = 458.0f;
    for (uint32_t i = 0; i < PIECE_COUNT; ++i)
    {
        const CVec2 lo = Scatter(i, 0.0f, 0.0f, w, h), hi = Scatter(i, 0.999f, 0.999f, w, h);
        if (i == 6)
        {
            EXPECT_FLOAT_EQ(lo.x, 0.7f * w);
            EXPECT_FLOAT_EQ(lo.y, 0.68f * h);
            EXPECT_FLOAT_EQ(hi.y, 0.68f * h) << "the second number does not move piece 6";
            EXPECT_NEAR(hi.x, 0.7999f * w, 0.01f);
        }
        else
        {
            EXPECT_FLOAT_EQ(lo.x, 0.68f * w);
            EXPECT_FLOAT_EQ(lo.y, 0.15f * h);
            EXPECT_NEAR(hi.x, (0.68f + 0.18f * 0.999f) * w, 0.01f);
            EXPECT_NEAR(hi.y, (0.15f + 0.32f * 0.999f) * h, 0.01f);
        }
    }
}

TEST(Lock01Rules, CompactingThePileKeepsItsOrder)
{
    int a = 1, b = 2, c = 3;
    int* pile[PIECE_COUNT] = {};
    pile[2] = &a, pile[5] = &b, pile[14] = &c;
    Compact(pile);
    EXPECT_EQ(pile[0], &a);
    EXPECT_EQ(pile[1], &b);
    EXPECT_EQ(pile[2], &c);
    for (uint32_t i = 3; i < PIECE_COUNT; ++i)
        EXPECT_EQ(pile[i], nullptr);
}

TEST(Lock01Rules, TheHeldPieceKeepsItsCentreInsideTheMiniGame)
{
    const CVec2 half(30.0f, 30.0f), tl(191.0f, 81.0f), br(832.0f, 539.0f), grab(30.0f, 30.0f);
    const CVec2 inside = HeldPosition(CVec2(400.0f, 300.0f), grab, half, tl, br);
    EXPECT_FLOAT_EQ(inside.x, 370.0f);
    EXPECT_FLOAT_EQ(inside.y, 270.0f);
    const CVec2 out = HeldPosition(CVec2(0.0f, 1000.0f), grab, half, tl, br);
    EXPECT_FLOAT_EQ(out.x, 161.0f) << "left edge minus half";
    EXPECT_FLOAT_EQ(out.y, 509.0f) << "bottom edge minus half";
}

TEST(Lock01Rules, TheArrowBobsFifteenPixelsAlongItsDirection)
{
    const CVec2 anchor(100.0f, 200.0f);
    const float right = 0.0f, down = 1.5707964f;
    CVec2 p = CVP3Lock01::ArrowPosition(anchor, right, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 115.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f);
    // A period of 2 pi / 3 s: half of it later the arrow is at the other end, a whole one later back.
    const float period = 2.0f * 3.14159265f / 3.0f;
    p = CVP3Lock01::ArrowPosition(anchor, down, period / 2.0f);
    EXPECT_NEAR(p.x, 100.0f, 1e-3f);
    EXPECT_NEAR(p.y, 185.0f, 1e-3f);
    p = CVP3Lock01::ArrowPosition(anchor, down, period);
    EXPECT_NEAR(p.y, 215.0f, 1e-3f);
}

#ifdef VP3_DEMO_DIR
class Lock01Play : public SolverPlayTest
{
protected:
    static CVP3Lock01& Scene() { return *static_cast<CVP3Lock01*>(CGameApp::GetScene(1)); }
    static CVP3Lock01_MiniGame& Game() { return Scene().GetLock01MiniGame(); }

    void EnterPuzzle()
    {
        ASSERT_TRUE(EnterMiniGameOf("loc01"));
        Step();
    }
};

TEST_F(Lock01Play, APieceDropsOnlyOnItsOwnTargetElseItReturnsToTheTopOfThePile)
{
    EnterPuzzle();
    Lua("DROPS = {} function loc01_MiniGameDropObject(placed) DROPS[#DROPS + 1] = tostring(placed) end");
    CVP3Lock01_MiniGame& g = Game();
    const CVec2 origin = ControlOrigin(g);
    SolveLoc01(); // picks the top piece
    const COverlaySprite* held = g.GetHeld();
    ASSERT_NE(held, nullptr);
    const uint32_t frame = held->GetFrameIndex();
    const uint32_t other = (frame + 1) % PIECE_COUNT;
    MoveTo(origin + TARGETS[other] + g.GetGrabOffset());
    PressHere();
    ReleaseHere();
    EXPECT_EQ(g.GetHeld(), nullptr);
    EXPECT_EQ(g.GetPlaced(other), nullptr);
    EXPECT_EQ(g.GetPlaced(frame), nullptr);
    ASSERT_NE(g.GetLoose(PIECE_COUNT - 1), nullptr);
    EXPECT_EQ(g.GetLoose(PIECE_COUNT - 1)->GetFrameIndex(), frame) << "back on top of the pile";
    EXPECT_EQ(g.GetLoose(PIECE_COUNT - 1)->GetColor().value, LOOSE_COLOR);
    // Picked again, put down a few pixels off on both axes (the cursor stands on whole pixels):
    // placed, snapped and lit.
    SolveLoc01();
    ASSERT_NE(g.GetHeld(), nullptr);
    EXPECT_EQ(g.GetHeld()->GetFrameIndex(), frame);
    MoveTo(origin + TARGETS[frame] + g.GetGrabOffset() + CVec2(6.0f, -6.0f));
    PressHere();
    ReleaseHere();
    const COverlaySprite* placed = g.GetPlaced(frame);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetPosition().x, origin.x + TARGETS[frame].x);
    EXPECT_EQ(placed->GetPosition().y, origin.y + TARGETS[frame].y);
    EXPECT_EQ(placed->GetColor().value, PLACED_COLOR);
    EXPECT_EQ(Eval("table.concat(DROPS, ',')"), "false,true");
}

TEST_F(Lock01Play, TheTutorialArrowFollowsTheScriptsSteps)
{
    ASSERT_TRUE(EnterScene("loc01"));
    Step();
    CVP3Lock01& l = Scene();
    COverlaySprite* arrow = l.GetTutorialArrow();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(l.GetTutorialWindow(), nullptr);
    CCtrl* box = l.GetTutorialWindow()->FindControl("small");
    ASSERT_NE(box, nullptr);
    // The start's hint: the box at (540, 560), the arrow from (400, 640) toward the strip's first slot.
    EXPECT_EQ(l.GetArrowAnchor().x, 400.0f);
    EXPECT_EQ(l.GetArrowAnchor().y, 640.0f);
    EXPECT_NEAR(arrow->GetRotation(), std::atan2(733.0f - 640.0f, 201.0f - 400.0f), 1e-5f);
    EXPECT_FALSE(box->IsFlagSet(CCtrl::FLAG_HIDDEN));
    Step(15); // the fade in takes 0.501 s
    EXPECT_EQ(arrow->GetVisibleAlpha(), 1.0f);
    const CVec2 bob =
        CVP3Lock01::ArrowPosition(l.GetArrowAnchor(), arrow->GetRotation(), CVP3Lock01::GetTutorialClock());
    EXPECT_NEAR(arrow->GetPosition().x, bob.x, 1e-3f);
    EXPECT_NEAR(arrow->GetPosition().y, bob.y, 1e-3f);
    // The box and its text share the arrow's alpha.
    EXPECT_EQ(l.GetTutorialWindow()->FindControlAs<CImageCtrl>("small")->GetSprite()->GetColor().value >> 24,
              0xFFu);

    // A show of three numbers moves the box only; a show while the arrow is up does not fade it again.
    Lua("TutorialShow('tutorial_use', 100, 120)");
    EXPECT_EQ(l.GetArrowAnchor().x, 400.0f);
    CVec2 at;
    box->GetAbsolutePosition(at);
    EXPECT_NEAR(at.x * 1024.0f, 100.0f, 0.01f);
    EXPECT_NEAR(at.y * 768.0f, 120.0f, 0.01f);
    // Its text moves with it, 10 and 6 pixels inside.
    CVec2 text;
    l.GetTutorialWindow()->FindControl("small_text")->GetAbsolutePosition(text);
    EXPECT_NEAR(text.x * 1024.0f, 110.0f, 0.01f);
    EXPECT_NEAR(text.y * 768.0f, 126.0f, 0.01f);
    Lua("TutorialShow('tutorial_use', 560, 380, 473, 440, 473, 512)");
    EXPECT_EQ(l.GetArrowAnchor().y, 440.0f);
    EXPECT_NEAR(arrow->GetRotation(), 1.5707964f, 1e-5f);
    EXPECT_EQ(arrow->GetEffect(), uint32_t(COverlaySprite::EFFECT_APPEAR));
    EXPECT_EQ(arrow->GetVisibleAlpha(), 1.0f) << "no new fade in";

    // The hide: the box at once, the arrow fading out, not restarted by a second hide.
    Lua("TutorialHide()");
    EXPECT_TRUE(box->IsFlagSet(CCtrl::FLAG_HIDDEN));
    EXPECT_EQ(arrow->GetEffect(), uint32_t(COverlaySprite::EFFECT_DISAPPEAR));
    Step(2);
    const float t = arrow->GetEffectTime();
    Lua("TutorialHide()");
    EXPECT_EQ(arrow->GetEffectTime(), t);
    Step(10);
    EXPECT_EQ(arrow->GetVisibleAlpha(), 0.0f);
    // A show of three numbers now shows the box, but it stays invisible with the arrow.
    Lua("TutorialShow('tutorial_find', 300, 300)");
    Step();
    EXPECT_FALSE(box->IsFlagSet(CCtrl::FLAG_HIDDEN));
    EXPECT_EQ(l.GetTutorialWindow()->FindControlAs<CImageCtrl>("small")->GetSprite()->GetColor().value >> 24,
              0u);
}

TEST_F(Lock01Play, TheExtinguishersSprayFollowsItsSixthBoneAlongTheBonesFirstAxis)
{
    ASSERT_TRUE(EnterScene("loc01"));
    Step(3);
    CVP3Lock01& l = Scene();
    CActor* extinguisher = l.FindActor("extinguisher");
    ASSERT_NE(extinguisher, nullptr);
    const Bone* bone = extinguisher->GetMeshInstance()->GetSkeleton()->GetBone(CVP3Lock01::EXTINGUISHER_BONE);
    ASSERT_NE(bone, nullptr);
    const CMatrix4& m = l.GetEmitterMatrix();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.m[8 + i], m.m[i]) << "the spray's axis is the bone's first";
    // Taken before this frame's animation step: within a step's motion of the bone.
    for (int i : {0, 1, 2, 12, 13, 14})
        EXPECT_NEAR(m.m[i], bone->modelMatrix.m[i], 0.05f) << i;
    CParticleEmitter* spray = l.FindEmitter(CVP3Lock01::EXTINGUISHER_EMITTER);
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->GetTransform(), &m);
}

#endif
} // namespace
