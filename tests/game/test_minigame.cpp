// The mini-game base inside its window, wired as a host wires it, in a started game.
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagebtnctrl.h"
#include "game/cscriptsystem.h"
#include "game/cvp3minigame.h"
#include "support/gamefixture.h"
#include "tools/lib/wndwriter.h"

extern "C"
{
#include <lua.h>
}

#include <cmath>

namespace
{
// The smallest mini-game: it skips when told, counts its updates and shows the win screen.
class TestMiniGame : public CVP3MiniGame
{
public:
    void Render() override { RenderWinScreen(); }
    bool Update(float dt) override
    {
        ++updates;
        if (UpdateSkipButton(dt))
        {
            Stop();
            return false;
        }
        UpdateWinScreen(dt);
        return false;
    }
    void Stop() override
    {
        ++stops;
        CVP3MiniGame::Stop();
    }
    int updates = 0;
    int stops = 0;
};

// Pixels of the 1024 x 768 render target, as fractions.
vp3tools::WndControl Placed(uint8_t type, const char* name, float x, float y, float w, float h)
{
    vp3tools::WndControl c;
    c.type = type;
    c.name = name;
    c.x = x / 1024.0f, c.y = y / 768.0f, c.width = w / 1024.0f, c.height = h / 768.0f;
    return c;
}

const float SKIP_X = 852.0f, SKIP_Y = 560.0f, SKIP_W = 131.0f, SKIP_H = 40.0f;

class MiniGameTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
        WriteData("global.lua", "wins = 0\nfunction StartGame(last) end\n"
                                "function onMiniGameWin() wins = wins + 1; if OnWin then OnWin() end end\n");
        vp3tools::WndDesc wnd;
        vp3tools::WndControl game = Placed(vp3tools::WND_IMAGE, "game", 191, 81, 641, 458);
        vp3tools::WndControl skip =
            Placed(vp3tools::WND_IMAGE_BUTTON, "skip", SKIP_X, SKIP_Y, SKIP_W, SKIP_H);
        skip.sheet = "minigames_interface";
        skip.frame = 0, skip.hoverFrame = 1, skip.pressedFrame = 2, skip.disabledFrame = 4;
        wnd.controls = {game, skip};
        WriteData("loc02_2.wnd", vp3tools::WriteWnd(wnd));
    }
    void TearDown() override
    {
        if (m_pWindow)
        {
            m_MiniGame.DetachFromWindow();
            delete m_pWindow;
        }
        m_MiniGame.Stop(); // its sprites go before the game does
        CMouse::Flush();
        GameTest::TearDown();
    }

    // Starts the game and wires the mini-game into its window as a host's Load does.
    void StartAndWire()
    {
        ASSERT_TRUE(Start());
        Pass();
        lua_register(CScriptSystem::GetState(), "StopMiniGame", &StopMiniGame);
        s_pMiniGame = &m_MiniGame;
        m_pWindow = NEW CGuiWindow("loc02_2.wnd");
        m_pWindow->SetActive(true);
        m_MiniGame.SetParent(m_pWindow->FindControl("game"));
        m_MiniGame.SetSkipButton(m_pWindow->FindControlAs<CImageBtnCtrl>("skip"));
        m_MiniGame.SetWindow(m_pWindow);
        ASSERT_TRUE(m_pWindow->AddControl(&m_MiniGame, nullptr, false));
    }
    // One frame of the window (the mini-game runs inside it), then the frame's end.
    void Frame(float dt)
    {
        m_pWindow->Update(dt);
        CMouse::Update();
    }
    // A left press or release queued as the game window receives it, for the next Frame.
    void Queue(bool down, int x, int y)
    {
        TestPushMouseButtonEvent(Hwnd(), 0, down, x, y);
        GamePumpMessages();
    }
    void PointAt(int x, int y)
    {
        TestPushMouseMotionEvent(Hwnd(), x, y);
        GamePumpMessages();
        CMouse::Update();
    }
    static double Wins() { return LuaNumber("wins"); }
    // The scene switch a win handler may make: the host unloads, which stops its mini-game.
    static int StopMiniGame(lua_State*)
    {
        CGameApp::GoToMainMenu();
        s_pMiniGame->Stop();
        return 0;
    }

    TestMiniGame m_MiniGame;
    CGuiWindow* m_pWindow = nullptr;
    static TestMiniGame* s_pMiniGame;
};
TestMiniGame* MiniGameTest::s_pMiniGame = nullptr;

TEST_F(MiniGameTest, LiesOverTheGameControlAndStartsRunningWithItsFirstUpdate)
{
    WriteSheet("minigames_interface", 5, 131, 40);
    WriteSheet("minigame_win", 9, 32, 32, {{"win", {1, 2, 3, 4, 5, 6, 7, 8}, {}}});
    StartAndWire();
    CVec2 position;
    m_MiniGame.GetAbsolutePosition(position);
    EXPECT_NEAR(position.x * 1024.0f, 191.0f, 1e-3);
    EXPECT_NEAR(position.y * 768.0f, 81.0f, 1e-3);
    EXPECT_NEAR(m_MiniGame.GetSize()->x * 1024.0f, 641.0f, 1e-3);
    EXPECT_EQ(m_pWindow->GetControl(0), &m_MiniGame); // drawn and updated first
    m_MiniGame.Start();
    EXPECT_EQ(m_MiniGame.updates, 1);
    EXPECT_FALSE(m_MiniGame.IsFinished());
    ASSERT_NE(m_MiniGame.GetBanner(0), nullptr);
    EXPECT_EQ(m_MiniGame.GetBanner(0)->GetSize().x, 32.0f);
    EXPECT_EQ(m_MiniGame.GetBanner(1)->GetSize().x, 641.0f);
    EXPECT_EQ(m_MiniGame.GetBanner(1)->GetFlags(), uint32_t(CBaseSprite::FLAG_ADDITIVE));
    const CSprite* clock = m_MiniGame.GetClockBar();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetFrame(), 3u); // the frame after the pressed one
    EXPECT_NEAR(clock->GetPosition().x, SKIP_X, 1e-2);
    EXPECT_NEAR(clock->GetSize().x, SKIP_W, 1e-2);
}

TEST_F(MiniGameTest, TheClockBarFillsForSixtySecondsThenTheSkipButtonIsUsable)
{
    WriteSheet("minigames_interface", 5, 131, 40);
    StartAndWire();
    m_MiniGame.Start();
    auto* skip = m_pWindow->FindControlAs<CImageBtnCtrl>("skip");
    const struct
    {
        float at;
        double fraction;
        bool disabled;
    } steps[] = {{0.0f, 16.0 / 131.0, true},
                 {30.0f, 66.0 / 131.0, true},
                 {59.96f, 115.96 / 131.0, true},
                 {60.0f, 116.0 / 131.0, false}};
    float now = 0.0f;
    for (const auto& s : steps)
    {
        while (now < s.at - 1e-4f)
        {
            const float dt = std::min(0.04f, s.at - now);
            Frame(dt);
            now += dt;
        }
        Frame(0.0f);
        EXPECT_NEAR(m_MiniGame.GetClockFraction(), s.fraction, 1e-3) << s.at;
        EXPECT_EQ(skip->GetState() == CImageBtnCtrl::STATE_DISABLED, s.disabled) << s.at;
    }
    Frame(10.0f);
    EXPECT_EQ(m_MiniGame.GetElapsed(), 60.0f); // held at 60

    // At 30 s the bar covers about half the button; once usable the button shows instead.
    m_MiniGame.Start();
    Frame(30.0f);
    auto draw = [&]()
    {
        CRenderDevice::Clear(3, 0xFF000000u, 1.0f, 0);
        CRenderDevice::BeginScene();
        m_MiniGame.RenderClock();
        CRenderDevice::EndScene();
        CRenderDevice::Present(nullptr);
        std::vector<DWORD> frame;
        UINT w = 0, h = 0;
        EXPECT_TRUE(TestD3DReadFrame(frame, w, h));
        auto at = [&](float x) { return frame[size_t(SKIP_Y + SKIP_H / 2) * w + size_t(x)] & 0xFFFFFFu; };
        return std::make_pair(at(SKIP_X + 0.3f * SKIP_W), at(SKIP_X + 0.7f * SKIP_W));
    };
    auto [left, right] = draw();
    EXPECT_EQ(left, 0xFFFFFFu);
    EXPECT_EQ(right, 0u);
    Frame(30.0f);
    auto [leftAfter, rightAfter] = draw();
    EXPECT_EQ(leftAfter, 0u); // RenderClock draws nothing once the button is enabled
    EXPECT_EQ(rightAfter, 0u);
}

TEST_F(MiniGameTest, TheUsableSkipButtonEndsTheMiniGame)
{
    WriteSheet("minigames_interface", 5, 131, 40);
    StartAndWire();
    m_MiniGame.Start();
    const int x = int(SKIP_X + SKIP_W / 2), y = int(SKIP_Y + SKIP_H / 2);
    PointAt(x, y);
    Queue(true, x, y); // too early: the button is disabled
    Frame(0.04f);
    Frame(0.04f);
    EXPECT_FALSE(m_MiniGame.IsFinished());
    Frame(60.0f);
    Queue(true, x, y);
    Frame(0.04f); // the mini-game updates the button first: it takes the press and is pressed
    EXPECT_TRUE(m_MiniGame.IsFinished());
    EXPECT_EQ(m_MiniGame.stops, 1);
}

TEST_F(MiniGameTest, AfterAWinAPressArmsTheScreenAndOnlyTheReleaseThatFollowsEndsIt)
{
    WriteSheet("minigames_interface", 5, 131, 40);
    WriteSheet("minigame_win", 9, 32, 32, {{"win", {1, 2, 3, 4, 5, 6, 7, 8}, {}}});
    StartAndWire();
    m_MiniGame.Start();
    Frame(20.0f);
    ASSERT_TRUE(m_MiniGame.Win());
    EXPECT_EQ(Wins(), 1.0);
    EXPECT_TRUE(m_MiniGame.IsWon());
    ASSERT_NE(m_MiniGame.GetBanner(1)->GetAnimation(), nullptr);
    Frame(50.0f);
    EXPECT_EQ(m_MiniGame.GetElapsed(), 20.0f); // the time stopped with the win
    EXPECT_EQ(m_pWindow->FindControlAs<CImageBtnCtrl>("skip")->GetState(),
              uint32_t(CImageBtnCtrl::STATE_DISABLED));
    CVec2 p;
    m_MiniGame.GetAbsolutePosition(p);
    EXPECT_NEAR(m_MiniGame.GetBanner(0)->GetPosition().x, p.x * 1024.0f + 117.0f, 1e-2);
    EXPECT_NEAR(m_MiniGame.GetBanner(1)->GetPosition().y, p.y * 768.0f, 1e-2);

    const int x = 500, y = 300;
    PointAt(x, y);
    Queue(false, x, y); // a release without a press
    Frame(0.04f);
    EXPECT_FALSE(m_MiniGame.IsArmed());
    Queue(true, x, y); // press and release in one frame: the press arms, the release waits
    Queue(false, x, y);
    m_pWindow->Update(0.04f);
    EXPECT_TRUE(m_MiniGame.IsArmed());
    EXPECT_FALSE(m_MiniGame.IsFinished());
    EXPECT_TRUE(CMouse::HasEvent(CCtrl::EVENT_LEFT_RELEASE));
    CMouse::Update();
    Queue(false, x, y);
    Frame(0.04f);
    EXPECT_TRUE(m_MiniGame.IsFinished());
    EXPECT_EQ(m_MiniGame.GetBanner(0), nullptr);
    m_MiniGame.Stop(); // a second Stop finds nothing left
    EXPECT_EQ(m_MiniGame.GetClockBar(), nullptr);
}

TEST_F(MiniGameTest, AWinWhoseHandlerSwitchesTheSceneReturnsAtOnce)
{
    WriteSheet("minigames_interface", 5, 131, 40);
    WriteSheet("minigame_win", 9, 32, 32, {{"win", {1, 2, 3, 4, 5, 6, 7, 8}, {}}});
    StartAndWire();
    m_MiniGame.Start();
    ASSERT_TRUE(CScriptSystem::AddScript("function OnWin() StopMiniGame() end"));
    EXPECT_FALSE(m_MiniGame.Win());
    EXPECT_FALSE(m_MiniGame.IsWon());
    EXPECT_TRUE(m_MiniGame.IsFinished());
}

TEST_F(MiniGameTest, MissingSheetsGiveNoClockBarAndNoBanners)
{
    StartAndWire();
    m_MiniGame.Start();
    EXPECT_EQ(m_MiniGame.GetClockBar(), nullptr);
    EXPECT_EQ(m_MiniGame.GetBanner(0), nullptr);
    EXPECT_EQ(m_MiniGame.GetBanner(1), nullptr);
    Frame(1.0f);
    m_MiniGame.RenderClock();
    ASSERT_TRUE(m_MiniGame.Win());
    m_MiniGame.Render();
    PointAt(500, 300);
    Queue(true, 500, 300);
    Frame(0.04f);
    Queue(false, 500, 300);
    Frame(0.04f);
    EXPECT_TRUE(m_MiniGame.IsFinished()); // the win screen still takes its click

    // Without a skip button there is no clock bar either; the time still counts.
    m_MiniGame.SetSkipButton(nullptr);
    m_MiniGame.Start();
    EXPECT_FALSE(m_MiniGame.UpdateSkipButton(2.0f));
    EXPECT_GT(m_MiniGame.GetElapsed(), 1.9f);
}
} // namespace
