// A host location's fade into its mini-game and back, driven update by update: the windows by
// mode, the fade's colour, the mini-game's start and stops, the finish event and a scene switch
// from inside it.
#include "engine/gui/cguiwindow.h"
#include "engine/gui/cimagectrl.h"
#include "game/cgamecursor.h"
#include "game/cvp3minigame.h"
#include "scene_fixture.h"

namespace
{
class CountingMiniGame : public CVP3MiniGame
{
public:
    void Render() override {}
    bool Update(float) override { return false; }
    void Start() override
    {
        CVP3MiniGame::Start();
        ++starts;
    }
    void Stop() override
    {
        CVP3MiniGame::Stop();
        ++stops;
    }
    int starts = 0, stops = 0;
};

// The shape of a hosting location, on the scene's script and window and the mini-game windows
// "loc02_1.wnd" (with its "background") and "loc02_2.wnd".
class Host : public CVP3Location
{
public:
    Host() : CVP3Location("loc01") {}
    ~Host() override { Unload(); }
    bool Load() override
    {
        CScriptSystem::AddScriptFile("loc01.lua");
        m_pSceneWnd = NEW CGuiWindow("loc01.wnd");
        m_pFadeWnd = NEW CGuiWindow("loc02_1.wnd");
        m_pMiniGameWnd = NEW CGuiWindow("loc02_2.wnd");
        return true;
    }
    void Unload() override { CVP3Location::Unload(); }
    void Render() override {}
    void Update(float dt) override
    {
        if (UpdateMiniGameCycle(dt, game))
            UpdateCursor(dt);
    }
    uint32_t FadeAlpha() const
    {
        return m_pFadeWnd->FindControlAs<CImageCtrl>("background")->GetColor() >> 24;
    }
    CountingMiniGame game;
};

class MiniGameCycleTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        WriteScene("function loc01_OnMiniGameFinish() rec('Finish') if OnFinish then OnFinish() end end\n");
        vp3tools::WndControl background;
        background.type = vp3tools::WND_IMAGE;
        background.name = "background";
        background.width = 1.0f, background.height = 1.0f;
        vp3tools::WndDesc fade;
        fade.controls = {background};
        WriteData("loc02_1.wnd", vp3tools::WriteWnd(fade));
        WriteData("loc02_2.wnd", vp3tools::WriteWnd(vp3tools::WndDesc{}));
        ASSERT_TRUE(Start());
        Pass();
    }
    // Scene, fade and mini-game windows shown.
    static std::string Windows(const Host& h)
    {
        return std::string(h.GetSceneWindow()->IsActive() ? "S" : "-") +
               (h.GetFadeWindow()->IsActive() ? "F" : "-") + (h.GetMiniGameWindow()->IsActive() ? "M" : "-");
    }
};

TEST_F(MiniGameCycleTest, FadesInStartsFinishesFadesOutAndStops)
{
    Host host;
    host.Load();
    host.Start();
    EXPECT_EQ(Events(), "Start");
    EXPECT_EQ(Windows(host), "S--");
    host.StartMiniGame();
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_FADE_IN));
    EXPECT_EQ(Windows(host), "SF-");
    host.Update(0.5f);
    EXPECT_FLOAT_EQ(host.GetFade(), 0.5f);
    EXPECT_EQ(host.FadeAlpha(), 127u);
    EXPECT_EQ(host.game.starts, 0);
    host.Update(0.6f); // the fade reaches 1: the mini-game starts
    EXPECT_FLOAT_EQ(host.GetFade(), 1.0f);
    EXPECT_EQ(host.FadeAlpha(), 255u);
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_MINI_GAME));
    EXPECT_EQ(Windows(host), "-FM");
    EXPECT_EQ(host.game.starts, 1);
    host.Update(5.0f);
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_MINI_GAME));
    host.game.Stop(); // the mini-game ends itself
    host.LockInput(true);
    CGameApp::GetCursor()->SetMode(CGameCursor::MODE_NORMAL);
    host.Update(0.04f);
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_FADE_OUT));
    EXPECT_EQ(Windows(host), "SF-");
    EXPECT_EQ(Events(), "Finish");
    host.Update(0.5f);
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_FADE_OUT));
    host.Update(0.6f);
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_SCENE));
    EXPECT_EQ(host.GetFade(), 0.0f);
    EXPECT_EQ(Windows(host), "S--");
    EXPECT_EQ(host.game.stops, 2); // once by itself, once by the host: harmless
    // Input stayed locked: the cursor waits.
    EXPECT_EQ(CGameApp::GetCursor()->GetMode(), uint32_t(CGameCursor::MODE_WAIT));
}

TEST_F(MiniGameCycleTest, AFinishEventMaySwitchTheSceneAndAnUnloadedHostTouchesNoWindow)
{
    Host host;
    host.Load();
    host.StartMiniGame();
    host.Update(1.0f);
    ASSERT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_MINI_GAME));
    Lua("function OnFinish() StartLocation('loc03') end");
    host.game.Stop();
    host.Update(0.04f);
    EXPECT_STREQ(CGameApp::GetCurrentLocation()->GetName(), "loc03");
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_FADE_OUT));
    // An unloaded host starting a mini-game touches no window.
    host.Unload();
    host.StartMiniGame();
    EXPECT_EQ(host.GetMode(), uint32_t(CVP3Location::MODE_FADE_IN));
}
} // namespace
