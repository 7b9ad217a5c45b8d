// The whole game played through headless on the generated demo data, as a player plays it: the
// start-up the program runs, a new player, every scene in the game's order with its hidden
// objects, items and mini-games won from their own state, the finish and the trophy hall. A
// second run quits inside a chapter and goes on after a new start; a scene made unwinnable
// fails the run with its name. At fixed moments the frame is written as a PNG for a person to
// look at and probed where the demo data fixes its colours.
#include "engine/gui/cguiwindow.h"
#include "game/chidenobject.h"
#include "game/cplayerinfo.h"
#include "game/cvp3prizehall.h"
#include "game/locations/scenetable.h"
#include "game/trophytable.h"
#include "support/gameplayer.h"
#include "support/logcapture.h"
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/menuart.h"
#include "tools/mkdemo/pictures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

class Playthrough : public GamePlayTest
{
protected:
    // The scenes in the game's order.
    static std::vector<std::string> SceneOrder()
    {
        std::vector<std::string> names;
        for (int i = 0; i < g_iSceneTableSize; ++i)
            names.emplace_back(g_SceneTable[i].pszName);
        return names;
    }

    // The frame drawn now, written as <name>.png into the frames folder; drawing stays as it was.
    void Capture(const char* name)
    {
        SetDrawing(true);
        Step(2);
        fs::create_directories(VP3_FRAMES_DIR);
        const fs::path png = fs::path(VP3_FRAMES_DIR) / (std::string(name) + ".png");
        EXPECT_TRUE(TestD3DWritePng(png.c_str())) << png;
        UINT w = 0, h = 0;
        m_Frame.clear();
        EXPECT_TRUE(TestD3DReadFrame(m_Frame, w, h));
        m_FrameWidth = int(w);
        m_FrameHeight = int(h);
        m_Captured.push_back(name);
        SetDrawing(false);
    }
    // The captured colour at a point, without alpha.
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_FrameWidth || y >= m_FrameHeight)
            return 0xDEADBEEFu;
        return m_Frame[size_t(y) * size_t(m_FrameWidth) + size_t(x)] & 0xFFFFFFu;
    }
    // The captured colour at a point is the expected one, each channel within tolerance.
    ::testing::AssertionResult Shows(int x, int y, uint32_t expected, int tolerance = 3) const
    {
        const uint32_t got = At(x, y);
        for (int shift = 0; shift < 24; shift += 8)
        {
            const int a = int((got >> shift) & 0xFF), b = int((expected >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance)
            {
                char text[64];
                snprintf(text, sizeof(text), "%06X at (%d, %d), not %06X", got, x, y, expected & 0xFFFFFFu);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // No log line of the run says that something failed or is missing.
    static void ExpectCleanLog(const LogCapture& log)
    {
        for (const std::string& line : log.Lines())
            for (const char* bad :
                 {"failed to", "can't find", "error during execution", "arguments error", "not found"})
                EXPECT_EQ(line.find(bad), std::string::npos) << line;
    }

    bool Captured(const char* name) const
    {
        return std::find(m_Captured.begin(), m_Captured.end(), name) != m_Captured.end();
    }

    // Every hidden object shown in the scene outside the rectangle covered (by a window over the
    // scene) is drawn where its table puts it: the demo paints it in its name's colour, with a
    // plain band above its bottom outline.
    void ExpectHiddenObjectsShown(CVP3Location& l, const CRect& covered) const
    {
        int probed = 0;
        for (int i = 0; i < CVP3Location::MAX_HIDDEN_OBJECTS; ++i)
        {
            const CHidenObject* h = l.GetHiddenObject(i);
            if (!h || !h->IsShown() || !h->IsIdle())
                continue;
            const int x = int(h->GetPosition().x) + 3, y = int(h->GetPosition().y + h->GetSize().y) - 4;
            if (covered.min.x <= float(x) && float(x) < covered.max.x && covered.min.y <= float(y) &&
                float(y) < covered.max.y)
                continue;
            EXPECT_TRUE(Shows(x, y, mkdemo::NameColor(h->GetName()))) << h->GetName();
            ++probed;
        }
        EXPECT_GT(probed, 0);
    }
    // The puzzle's top loose piece lies on the pile in its own colour, tinted by the pile's.
    void ExpectTopPieceShown() const
    {
        const CVP3Lock01_MiniGame& g = static_cast<CVP3Lock01*>(CGameApp::GetScene(1))->GetLock01MiniGame();
        for (int i = int(Lock01::PIECE_COUNT) - 1; i >= 0; --i)
            if (const COverlaySprite* piece = g.GetLoose(uint32_t(i)))
            {
                const uint32_t art = mkdemo::Hsv(24.0f * float(piece->GetFrameIndex()), 0.55f, 0.85f);
                const uint32_t tint = piece->GetColor().value;
                uint32_t expected = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    expected |= (((art >> shift) & 0xFF) * ((tint >> shift) & 0xFF) / 255) << shift;
                EXPECT_TRUE(Shows(int(piece->GetPosition().x) + 6, int(piece->GetPosition().y) + 6, expected))
                    << "piece " << piece->GetFrameIndex();
                return;
            }
        ADD_FAILURE() << "no loose piece";
    }

    std::vector<DWORD> m_Frame;
    int m_FrameWidth = 0, m_FrameHeight = 0;
    std::vector<std::string> m_Captured;
};

TEST_F(Playthrough, TheWholeGameFromTheFirstStartToTheTrophyHall)
{
    LogCapture log;
    ASSERT_TRUE(Boot());
    ASSERT_TRUE(NewPlayer("Tester"));
    MoveTo(1010, 5); // away from every button
    Capture("01-main-menu");
    for (const char* button : {"btn_play", "btn_options", "btn_change_player", "btn_trophies", "btn_exit"})
    {
        CVec2 c;
        ASSERT_TRUE(ControlCentre(CGameApp::GetMainMenu()->GetTitle(), button, c)) << button;
        EXPECT_TRUE(Shows(int(c.x), int(c.y), menuart::BUTTON_FACE[0])) << button;
    }

    // The captures of the first location: its intro dialog with the portrait, the scene with
    // its objects once the dialog is gone, and the puzzle.
    uint32_t portraitCentre = 0;
    auto watch = [&]
    {
        CVP3Location* l = CGameApp::GetCurrentLocation();
        if (CGameApp::GetState() != CGameApp::STATE_LOCATION || !l || std::string(l->GetName()) != "loc01")
            return;
        const bool talking = CGameApp::GetDialogSystem()->IsActive();
        if (talking && !Captured("02-dialog-portrait"))
        {
            Step(15); // the portrait has come in
            Capture("02-dialog-portrait");
            // The frame around the portrait; inside it, the speaker's head over the scene.
            EXPECT_TRUE(Shows(34, 640, 0xC0B080u));
            EXPECT_TRUE(Shows(110, 564, 0xC0B080u));
            portraitCentre = At(110, 640);
        }
        else if (!talking && l->GetMode() == CVP3Location::MODE_SCENE && !Captured("03-location"))
        {
            Capture("03-location");
            EXPECT_NE(At(110, 640), portraitCentre) << "the portrait showed the scene, not a head";
            // The tutorial's box lies over the scene.
            CVec2 box, size;
            const CCtrl* small = static_cast<CVP3Lock01*>(l)->GetTutorialWindow()->FindControl("small");
            small->GetAbsolutePosition(box);
            size = *small->GetSize();
            CRect covered;
            covered.min = CVec2(box.x * 1024.0f, box.y * 768.0f);
            covered.max = CVec2((box.x + size.x) * 1024.0f, (box.y + size.y) * 768.0f);
            ExpectHiddenObjectsShown(*l, covered);
        }
        else if (l->GetMode() == CVP3Location::MODE_MINI_GAME && !Captured("04-mini-game"))
        {
            Step(5);
            Capture("04-mini-game");
            ExpectTopPieceShown();
        }
    };
    ASSERT_TRUE(PlayGame({}, watch));
    EXPECT_EQ(m_Visited, SceneOrder());

    // The finish: the main menu, the player's record begun anew with every trophy.
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    const CPlayerInfo* player = CGameApp::GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(PlayerName(*player), "Tester");
    EXPECT_STREQ(player->GetLastLocation(), "com01");
    EXPECT_TRUE(player->IsFinished());
    EXPECT_EQ(player->GetTrophyMask(), 0x1FFFFu);
    EXPECT_EQ(SavedLocation(), "com04") << "written at the last page's start";
    EXPECT_EQ(SavedTrophyMask(), 0x1FFFFu);

    // The trophy hall shows all 17 trophies; its close button leads back to the main menu.
    ASSERT_TRUE(ClickControl(CGameApp::GetMainMenu()->GetTitle(), "btn_trophies"));
    ASSERT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_TROPHY_HALL));
    EXPECT_EQ(CGameApp::GetPrizeHall()->GetMask(), 0x1FFFFu);
    MoveTo(1010, 760);
    Capture("05-trophy-hall");
    for (int i = 0; i < TROPHY_COUNT; ++i)
    {
        const OverlaySpriteDesc& t = g_TrophyTable[i];
        EXPECT_TRUE(Shows(int(t.position.x) + 40, int(t.position.y) + 26, mkdemo::NameColor(t.name)))
            << t.name;
    }
    ASSERT_TRUE(ClickControl(CGameApp::GetPrizeHall()->GetWindow(), "close"));
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_TRUE(CGameApp::GetMainMenu()->GetTitle()->IsActive());

    EXPECT_EQ(m_Captured, (std::vector<std::string>{"01-main-menu", "02-dialog-portrait", "03-location",
                                                    "04-mini-game", "05-trophy-hall"}));

    // Play again: the finished player is asked, and the restart begins the game anew.
    m_Visited.clear();
    ASSERT_TRUE(PlayGame(
        []
        {
            CVP3Location* l = CGameApp::GetCurrentLocation();
            return CGameApp::GetState() == CGameApp::STATE_LOCATION && std::string(l->GetName()) == "com01";
        }));
    EXPECT_EQ(player->GetTrophyMask(), 0u);
    EXPECT_FALSE(player->IsFinished());
    Stop();
    ExpectCleanLog(log);
}

// The bit of the trophy hall's mask that a trophy sets.
uint32_t TrophyBit(const char* name)
{
    for (int i = 0; i < TROPHY_COUNT; ++i)
        if (std::string(g_TrophyTable[i].name) == name)
            return 1u << (TROPHY_COUNT - 1 - i);
    ADD_FAILURE() << "no trophy " << name;
    return 0;
}

TEST_F(Playthrough, AQuitInsideAChapterGoesOnFromTheSavedSceneWithThePlayerAndTrophies)
{
    LogCapture log;
    ASSERT_TRUE(Boot());
    SetDrawing(false);
    ASSERT_TRUE(NewPlayer("Second"));
    // Into the first chapter's third location, up to its first find.
    ASSERT_TRUE(PlayGame(
        []
        {
            CVP3Location* l = CGameApp::GetCurrentLocation();
            return l && std::string(l->GetName()) == "loc05" &&
                   Eval("DEMO_STATE.loc05 ~= nil and next(DEMO_STATE.loc05.found) ~= nil") == "true";
        }));
    const uint32_t mask = CGameApp::GetCurrentPlayer()->GetTrophyMask();
    const uint32_t before = TrophyBit("amulet") | TrophyBit("glaz") | TrophyBit("watches");
    EXPECT_EQ(mask & before, before) << "the trophies of loc01 and loc03";

    // Closing the window asks whether to quit; yes ends the program, which saved the players.
    TestPushWindowEvent(Hwnd(), TEST_WINDOW_CLOSE);
    Step();
    ASSERT_TRUE(CGameApp::GetMessageBox()->IsActive());
    ASSERT_TRUE(ClickControl(CGameApp::GetMessageBox(), "mb_btn_yes"));
    Step(2);
    EXPECT_FALSE(GameIsRunning());
    Stop();
    EXPECT_EQ(SavedLocation(), "loc05");
    EXPECT_EQ(SavedTrophyMask(), mask);

    // Started again: the same player plays on from the saved scene with the same trophies.
    ASSERT_TRUE(Boot());
    SetDrawing(false);
    ASSERT_TRUE(SkipLogos());
    const CPlayerInfo* player = CGameApp::GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(PlayerName(*player), "Second");
    EXPECT_EQ(player->GetTrophyMask(), mask);
    m_Visited.clear();
    ResetSolvers();
    ASSERT_TRUE(PlayGame(
        []
        {
            CVP3Location* l = CGameApp::GetCurrentLocation();
            return l && std::string(l->GetName()) == "com02";
        }));
    EXPECT_EQ(m_Visited, (std::vector<std::string>{"loc05", "loc07"}));
    EXPECT_EQ(player->GetTrophyMask(), mask | TrophyBit("vacuum") | TrophyBit("wheel"));
    EXPECT_EQ(PlayerName(*CGameApp::GetCurrentPlayer()), "Second");
    Stop();
    ExpectCleanLog(log);
}

// The test of the test: the demo data with one use of loc01 pointed at an object the scene does
// not have, so its box never fills and the puzzle never starts: the run fails there, naming it.
TEST_F(Playthrough, ASceneMadeUnwinnableFailsTheRunWithItsName)
{
    const fs::path loose = DemoDir() / "loose";
    for (const auto& entry : fs::directory_iterator(loose))
        if (entry.path().filename() != "loc01.lua")
            fs::create_symlink(entry.path(), m_Data / entry.path().filename());
    std::ifstream in(loose / "loc01.lua");
    std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string use = "{item = \"shlang\", object = \"korobka\"";
    const size_t at = script.find(use);
    ASSERT_NE(at, std::string::npos) << "the demo's loc01 uses the hose on the box";
    script.replace(at, use.size(), "{item = \"shlang\", object = \"nowhere\"");
    WriteData("loc01.lua", script);
    CGameApp::SetProgramFolder(DemoDir().c_str());

    ASSERT_TRUE(Start());
    Step();
    SetDrawing(false);
    ASSERT_TRUE(NewPlayer("Third"));
    const ::testing::AssertionResult played = PlayGame();
    EXPECT_FALSE(played);
    EXPECT_EQ(std::string(played.message()).rfind("loc01: ", 0), 0u) << played.message();
    ASSERT_FALSE(m_Visited.empty());
    EXPECT_EQ(m_Visited.back(), "loc01");
}
} // namespace
