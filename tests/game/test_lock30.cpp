// Location 30 and the dice duel in the game on the demo data: the board's clicks and swaps, the
// strikes and lives, a board without a move, the fireball in zelmo's palm and in flight, the
// dice cut at the board's top edge, and the scene played headless through the duel to the end of
// the game, won and skipped.
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cskeleton.h"
#include "game/cactor.h"
#include "game/cdialogbox.h"
#include "game/cplayerinfo.h"
#include "game/locations/cvp3lock30.h"
#include "minigame_fixture.h"
#include "support/solvers.h"

#include <cmath>
#include <cstring>

namespace
{
#ifdef VP3_DEMO_DIR
using namespace Lock31;

// No run and no swap that makes one; and the same with one sideways swap (cells 0 and 1) that
// makes a run of 0s.
const char* const STUCK[ROWS] = {"012012012", "345345345", "012012012", "345345345", "012012012"};
const char* const ONE_MOVE[ROWS] = {"010012012", "345345345", "012012012", "345345345", "012012012"};
// Exchanging cells 29 and 38 lines up five 5s along the bottom row.
const char* const COMBO[ROWS] = {"012012012", "345345345", "012012012", "345345345", "551550120"};

class Lock30Play : public SolverPlayTest
{
protected:
    static CVP3Lock31_MiniGame& Game()
    {
        return static_cast<CVP3Lock30*>(CGameApp::GetScene(22))->GetLock31MiniGame();
    }
    // The board settled, both duellists idle and nothing left to strike.
    static bool Quiet()
    {
        const CVP3Lock31_MiniGame& g = Game();
        return DiceSettled() && g.IsHeroReady() && g.IsZelmoReady() && !g.IsZelmoStrikePending() &&
               g.GetHeroStrikes() == 0 && g.GetComboStrikes() == 0 && g.IsFireballInHand();
    }
    void WaitQuiet()
    {
        for (int i = 0; i < 1500 && !Quiet(); ++i)
            Step();
        ASSERT_TRUE(Quiet());
    }
    static void SetBoard(const char* const rows[ROWS])
    {
        for (uint32_t i = 0; i < CELLS; ++i)
            Game().GetDie(i)->SetFace(uint32_t(rows[i / COLUMNS][i % COLUMNS] - '0'));
    }
    static std::string Faces()
    {
        Cell cells[CELLS];
        Game().GetCells(cells);
        std::string s;
        for (const Cell& c : cells)
            s += c.face < 0 ? '.' : char('0' + c.face);
        return s;
    }
    static std::string Rows(const char* const rows[ROWS])
    {
        std::string s;
        for (uint32_t r = 0; r < ROWS; ++r)
            s += rows[r];
        return s;
    }

    // Into the duel's first frame, its events recorded in EV.
    void EnterDuel(bool draw = false)
    {
        ASSERT_TRUE(
            EnterMiniGameOf("loc30",
                            "EV = {} "
                            "function loc30_SelectDice() EV[#EV + 1] = 'select' end "
                            "function loc30_MoveDice(run) EV[#EV + 1] = 'move:' .. tostring(run) end "
                            "function loc30_NoSteps() EV[#EV + 1] = 'nosteps' end "
                            "function loc30_VarkoKick(combo) EV[#EV + 1] = 'kick:' .. tostring(combo) end "
                            "function loc30_ZelmoCast() EV[#EV + 1] = 'cast' end "
                            "function loc30_ZelmoDie() EV[#EV + 1] = 'die' end",
                            draw));
    }
    static std::string Events() { return Eval("table.concat(EV, ' ')"); }
    static void ClearEvents() { Lua("EV = {}"); }

    static uint32_t Pixel(const CVec2& p)
    {
        std::vector<DWORD> frame;
        UINT w = 0, h = 0;
        const int x = int(p.x), y = int(p.y);
        if (!TestD3DReadFrame(frame, w, h) || x < 0 || y < 0 || UINT(x) >= w || UINT(y) >= h)
            return 0xDEADBEEFu;
        return frame[size_t(y) * w + size_t(x)] & 0xFFFFFFu;
    }
};

TEST_F(Lock30Play, ClicksSelectDeselectAndASwapWithoutARunSlidesBack)
{
    EnterDuel();
    WaitQuiet();
    SetBoard(ONE_MOVE);
    Step();
    ClearEvents();
    // Select, select again to deselect, select, then a cell two away moves the selection.
    ClickAt(CellCentre(20));
    EXPECT_EQ(Game().GetSelected(), 20);
    ClickAt(CellCentre(20));
    EXPECT_EQ(Game().GetSelected(), -1);
    ClickAt(CellCentre(20));
    ClickAt(CellCentre(22));
    EXPECT_EQ(Game().GetSelected(), 22);
    EXPECT_EQ(Events(), "select select select");

    // Cells 21 and 22 exchanged make no run: both dice slide toward each other's cell and back,
    // and the board is as it was.
    ClickAt(CellCentre(21));
    EXPECT_EQ(Game().GetSelected(), -1);
    EXPECT_EQ(Events(), "select select select move:false");
    EXPECT_EQ(Game().GetDie(21)->GetState(), uint32_t(CVP3Lock31_MiniGame_Dice::STATE_BOUNCING));
    EXPECT_EQ(Game().GetDie(22)->GetState(), uint32_t(CVP3Lock31_MiniGame_Dice::STATE_BOUNCING));
    EXPECT_GT(Game().GetDie(21)->GetOffset().x, 0.0f); // toward cell 22
    EXPECT_LT(Game().GetDie(22)->GetOffset().x, 0.0f);
    for (int i = 0; i < 25 && !DiceSettled(); ++i)
        Step();
    EXPECT_TRUE(DiceSettled());
    EXPECT_EQ(Faces(), Rows(ONE_MOVE));

    // The one swap that makes a run: the run shrinks away and zelmo casts.
    ClickAt(CellCentre(0));
    ClickAt(CellCentre(1));
    EXPECT_EQ(Events(), "select select select move:false select move:true");
    for (int i = 0; i < 50 && Events().find("cast") == std::string::npos; ++i)
        Step();
    EXPECT_NE(Events().find("cast"), std::string::npos);
}

TEST_F(Lock30Play, AClickNextToASelectedCellWhoseDieHasGoneSelectsAfresh)
{
    EnterDuel();
    WaitQuiet();
    SetBoard(ONE_MOVE);
    Step();
    ClickAt(CellCentre(23));
    ASSERT_EQ(Game().GetSelected(), 23);
    // Column 5 lines up three 2s over the selected die, which shrinks away with the two above
    // it; for a while nothing has fallen into its cell.
    const char* const column[ROWS] = {"010012012", "345342345", "012012012", "345345345", "012012012"};
    SetBoard(column);
    MoveTo(CellCentre(24));
    for (int i = 0; i < 50 && Game().GetDie(23); ++i)
        Step();
    ASSERT_EQ(Game().GetDie(23), nullptr);
    ASSERT_EQ(Game().GetSelected(), 23);
    ClearEvents();
    PressHere();
    EXPECT_EQ(Game().GetSelected(), 24);
    EXPECT_EQ(Events(), "select");
    ReleaseHere();
}

TEST_F(Lock30Play, TheFireballSitsInZelmosPalmFliesToTheHeroAndComesBack)
{
    EnterDuel();
    Step();
    const CActor* zelmo = Game().GetZelmo();
    ASSERT_NE(zelmo, nullptr);
    const CSkeleton* skeleton = zelmo->GetMeshInstance()->GetSkeleton();
    const int32_t palm = skeleton->FindBone("Zelmo_RPalm");
    ASSERT_GE(palm, 0);
    const CVec3 inHand = PalmPoint(skeleton->GetBone(uint32_t(palm))->modelMatrix);
    const CVec3& p = Game().GetFireball()->GetPosition();
    EXPECT_EQ(p.x, inHand.x);
    EXPECT_EQ(p.y, inHand.y);
    EXPECT_EQ(p.z, inHand.z);

    WaitQuiet();
    SetBoard(ONE_MOVE);
    Step();
    ClickAt(CellCentre(0));
    ClickAt(CellCentre(1));
    // The attack's tag lets go of the fireball, which flies 3 units a second to the hero.
    int frames = 0;
    while (Game().IsFireballInHand() && frames++ < 100)
        Step();
    ASSERT_FALSE(Game().IsFireballInHand());
    auto distance = [](const CVec3& p)
    {
        const double x = p.x - FIREBALL_TARGET.x, y = p.y - FIREBALL_TARGET.y, z = p.z - FIREBALL_TARGET.z;
        return std::sqrt(x * x + y * y + z * z);
    };
    const double before = distance(Game().GetFireball()->GetPosition());
    Step();
    // The engine's vector length is a fast approximation, good to better than 1 %.
    EXPECT_NEAR(before - distance(Game().GetFireball()->GetPosition()), 3.0 * 0.04, 3.0 * 0.04 * 0.01);
    while (!Game().IsFireballInHand() && frames++ < 200)
        Step();
    EXPECT_TRUE(Game().IsFireballInHand());
}

TEST_F(Lock30Play, ABoardWithoutAMoveHealsZelmoAndFiveFivesStrikeACombo)
{
    EnterDuel();
    WaitQuiet();
    ClearEvents();
    SetBoard(STUCK);
    Step();
    EXPECT_EQ(Events(), "nosteps");
    EXPECT_EQ(Game().GetLives(), 5);
    EXPECT_EQ(Game().GetBanner()->GetSprite()->GetFrameIndex(),
              uint32_t(CVP3Lock31_MiniGame_Banner::SHOW_NO_MOVES));
    for (uint32_t i = 0; i < CELLS; ++i)
        EXPECT_EQ(Game().GetDie(i)->GetState(), uint32_t(CVP3Lock31_MiniGame_Dice::STATE_SHRINKING)) << i;

    // The new board may line up strikes of its own while it fills.
    WaitQuiet();
    const int32_t lives = Game().GetLives();
    SetBoard(COMBO);
    Step();
    ClearEvents();
    ClickAt(CellCentre(29));
    ClickAt(CellCentre(38));
    for (int i = 0; i < 50 && Events().find("kick") == std::string::npos; ++i)
        Step();
    EXPECT_EQ(Events(), "select move:true kick:true");
    EXPECT_EQ(Game().GetLives(), std::max(lives - 2, 0));
    EXPECT_EQ(Game().GetBanner()->GetSprite()->GetFrameIndex(),
              uint32_t(CVP3Lock31_MiniGame_Banner::SHOW_COMBO));
    // The bar follows at 1.5 lives a second.
    const float shown = Game().GetShownLives();
    Step(10);
    EXPECT_NEAR(shown - Game().GetShownLives(), 10 * 0.04f * 1.5f, 1e-4);
}

TEST_F(Lock30Play, DiceFallingInAreCutAtTheBoardsTopEdge)
{
    EnterDuel(true);
    // Column 0: a point just above the board's top edge and one just inside it.
    const CVec2 above = Game().GetBoardOrigin() + CVec2(CELL_SIZE * 0.5f, -8.0f);
    const CVec2 inside = Game().GetBoardOrigin() + CVec2(CELL_SIZE * 0.5f, 4.0f);
    struct Probe
    {
        uint32_t above, inside;
    };
    std::vector<Probe> falling;
    for (int i = 0; i < 6; ++i)
    {
        Step();
        const CVP3Lock31_MiniGame_Dice* die = Game().GetDie(0);
        if (!die || die->GetState() != CVP3Lock31_MiniGame_Dice::STATE_FALLING)
            continue;
        // Only frames in which the die, unclipped, would cover both points.
        const COverlaySprite& s = die->GetSprite();
        const float top = s.GetPosition().y - s.GetHotPoint().y;
        if (top <= above.y && top + s.GetSize().y > inside.y)
            falling.push_back({Pixel(above), Pixel(inside)});
    }
    ASSERT_FALSE(falling.empty());
    WaitQuiet();
    Step();
    const uint32_t background = Pixel(above);
    for (const Probe& p : falling)
    {
        EXPECT_EQ(p.above, background);
        EXPECT_NE(p.inside, background);
    }
}

TEST_F(Lock30Play, PlaysThroughTheDuelToTheEndOfTheGame)
{
    ASSERT_TRUE(EnterScene("loc30"));
    EXPECT_TRUE(PlayTo("com04", [this] { SolveLoc30(); }));
    EXPECT_TRUE(LeftFor("loc30", "com04", true));
    // zelmo's death won the duel: he had no lives left.
    EXPECT_EQ(Game().GetLives(), 0);

    // The last comics page finishes the game: the main menu, the player back at the start with
    // the game finished; the players file is written at the quit.
    for (int i = 0; i < 1500 && CGameApp::GetState() != CGameApp::STATE_MAIN_MENU; ++i)
        Step();
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    ASSERT_NE(CGameApp::GetCurrentPlayer(), nullptr);
    EXPECT_STREQ(CGameApp::GetCurrentPlayer()->GetLastLocation(), "com01");
    EXPECT_TRUE(CGameApp::GetCurrentPlayer()->IsFinished());
    EXPECT_EQ(SavedLocation(), "com04");
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_CLOSE);
    Step();
    ASSERT_TRUE(CGameApp::GetMessageBox()->IsActive());
    ClickAt(Centre(*CGameApp::GetMessageBox()->FindControl("mb_btn_yes")));
    Step(3);
    EXPECT_FALSE(GameIsRunning());
    EXPECT_EQ(SavedLocation(), "com01");
    const std::vector<uint8_t> bytes = ReadBytes(SaveFile("vp3.sav"));
    ASSERT_GE(bytes.size(), 2u + 40u * (size_t(bytes[1]) + 1));
    EXPECT_EQ(bytes[2 + 40 * size_t(bytes[1]) + 39], 1); // finished
}

TEST_F(Lock30Play, SkipsTheDuelAfterAMinute)
{
    ASSERT_TRUE(EnterScene("loc30"));
    EXPECT_TRUE(PlayTo(
        "com04", [this] { SolveLoc30(); }, true));
    EXPECT_TRUE(LeftFor("loc30", "com04", false));
}

TEST_F(Lock30Play, ASceneSwitchInsideEachDuelEventLeavesNothingDangling)
{
    for (const char* event : {"loc30_SelectDice", "loc30_MoveDice", "loc30_VarkoKick", "loc30_ZelmoCast",
                              "loc30_ZelmoDie", "onMiniGameWin", "loc30_OnMiniGameFinish"})
    {
        SCOPED_TRACE(event);
        EXPECT_TRUE(SwitchesInside("loc30", event, [this] { SolveLoc30(); }));
        Stop();
    }
    // A board without a move, made as soon as the board settles.
    EXPECT_TRUE(SwitchesInside("loc30", "loc30_NoSteps",
                               []
                               {
                                   if (DiceSettled())
                                       SetBoard(STUCK);
                               }));
}
#endif

// The duel's actors are missing from this data: the duel never starts, the board still plays,
// the fireball stays where it is, and the skip button ends the mini-game.
class DuelWithoutDuellistsTest : public HostedMiniGameTest
{
};

TEST_F(DuelWithoutDuellistsTest, TheBoardStillPlaysAndTheSkipButtonEndsIt)
{
    WriteData("loc31_fireball.emt", vp3tools::WriteEmtXml(vp3tools::EmtDesc{}));
    ASSERT_TRUE(Open("loc30", "loc31", 13, 42, 42));
    CVP3Lock31_MiniGame& g = Host<CVP3Lock30>().GetLock31MiniGame();
    EXPECT_EQ(g.GetHero(), nullptr);
    EXPECT_EQ(g.GetZelmo(), nullptr);
    ASSERT_TRUE(PassUntil(
        [&g]
        {
            Cell cells[CELLS];
            g.GetCells(cells);
            return IsSettled(cells);
        }));
    EXPECT_FALSE(g.IsHeroReady());
    EXPECT_FALSE(g.IsZelmoReady());
    ASSERT_NE(g.GetFireball(), nullptr);
    EXPECT_TRUE(g.GetFireball()->IsActive());
    const CVec3 fireball = g.GetFireball()->GetPosition();
    EXPECT_EQ(fireball.x, 0.0f);
    EXPECT_EQ(fireball.z, 0.0f);

    const CVec2 cell = g.GetBoardOrigin() + CellCorner(20) + CVec2(CELL_SIZE * 0.5f, CELL_SIZE * 0.5f);
    MoveTo(cell);
    Press();
    Release();
    EXPECT_EQ(g.GetSelected(), 20);
    EXPECT_NE(Events().find("SelectDice"), std::string::npos);

    ASSERT_TRUE(PassUntil([&g] { return g.GetElapsed() >= CVP3MiniGame::SKIP_TIME; }, 70.0f));
    MoveTo(CVec2(852.0f + 65.0f, 560.0f + 20.0f));
    Press();
    Release();
    EXPECT_TRUE(PassUntil([] { return Current()->GetMode() == CVP3Location::MODE_SCENE; }, 5.0f));
    EXPECT_TRUE(g.IsFinished());
}
} // namespace
