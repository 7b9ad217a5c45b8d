// The game application running: logos, scene switches to names without a scene, misclicks,
// the windowed/full-screen switch and the recovery of a lost device.
#include "engine/ecore/ciniconfig.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/csprite.h"
#include "engine/gui/cguiwindow.h"
#include "game/cgamecursor.h"
#include "game/locations/scenetable.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

#include <cstring>

namespace
{
class GameAppTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WriteMinimalData();
    }
    void TearDown() override
    {
        TestD3DRefuseClear();
        GameTest::TearDown();
    }
    static uint8_t LogoAlpha(int i) { return uint8_t(CGameApp::GetLogo(i)->GetColor().value >> 24); }
    static CVec2 LogoSize(int i) { return CGameApp::GetLogo(i)->GetSize(); }
    // Passes until the logo clock reaches t (it moves 0.04 s a pass).
    void LogoTimeTo(float t)
    {
        while (CGameApp::GetLogoTime() + 0.02f < t && CGameApp::GetState() == CGameApp::STATE_LOGOS)
            Pass();
    }
    int PresentsIn(int passes)
    {
        TestD3DCallLogEnable(true);
        TestD3DCallLogTake();
        Pass(passes);
        int n = 0;
        for (const std::string& line : TestD3DCallLogTake())
            n += line.rfind("Present", 0) == 0;
        TestD3DCallLogEnable(false);
        return n;
    }
};

TEST_F(GameAppTest, LogosShowInNameOrderFiveSecondsEachWithFades)
{
    WriteLogo("b.jpg", 64, 32);
    WriteLogo("a.jpg", 32, 32);
    WriteLogo("ab.jpg", 128, 64);
    WriteLogo("c.jpg", 16, 16, false); // listed, but not in the data folder
    ASSERT_TRUE(Start());
    ASSERT_EQ(CGameApp::GetLogoCount(), 4);
    // Byte-wise order, a prefix first: a, ab, b, c.
    EXPECT_EQ(LogoSize(0).x, 32.0f);
    EXPECT_EQ(LogoSize(1).x, 128.0f);
    EXPECT_EQ(LogoSize(2).x, 64.0f);
    EXPECT_EQ(CGameApp::GetLogo(3), nullptr); // its picture failed: an empty slot
    EXPECT_EQ(CGameApp::GetLogo(1)->GetPosition().x, 512.0f);
    EXPECT_EQ(CGameApp::GetLogo(1)->GetHotPoint().y, 32.0f); // centred on the screen

    // Fading in over the first 0.5 s, opaque between, fading out over the last 0.5 s.
    uint8_t last = 0;
    for (float t : {0.1f, 0.2f, 0.3f, 0.4f})
    {
        LogoTimeTo(t);
        EXPECT_GT(LogoAlpha(0), last) << t;
        last = LogoAlpha(0);
    }
    LogoTimeTo(0.52f);
    EXPECT_EQ(LogoAlpha(0), 255);
    LogoTimeTo(4.48f);
    EXPECT_EQ(LogoAlpha(0), 255);
    LogoTimeTo(4.6f);
    uint8_t fading = LogoAlpha(0);
    EXPECT_LT(fading, 255);
    LogoTimeTo(4.9f);
    EXPECT_LT(LogoAlpha(0), fading);
    LogoTimeTo(5.1f);
    EXPECT_LT(LogoAlpha(1), 128); // the next one fades in

    // The empty slot still takes its 5 s: the main menu comes at 20 s.
    LogoTimeTo(19.9f);
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOGOS));
    Pass(4);
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_EQ(CGameApp::GetLogo(0), nullptr); // the logos are gone with their state
}

TEST_F(GameAppTest, ReleasingTheLeftButtonSkipsToTheNextLogoAndPastTheLast)
{
    WriteLogo("one.jpg", 32, 32);
    WriteLogo("two.jpg", 64, 64);
    ASSERT_TRUE(Start());
    Pass(3);
    Move(100, 100);
    Press();
    EXPECT_LT(CGameApp::GetLogoTime(), 0.5f); // a press alone does nothing
    Release();
    // The release lands at the start of the next logo, at alpha 0.
    EXPECT_NEAR(CGameApp::GetLogoTime(), 5.0f, 0.05f);
    EXPECT_LT(LogoAlpha(1), 30);
    Press();
    Release();
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
}

TEST_F(GameAppTest, OnlyTheFirstEightLogosAreShown)
{
    for (char c = '1'; c <= '9'; ++c)
        WriteLogo(std::string("logo") + c + ".jpg", 16, 16);
    WriteData("not_a_logo.png", "x");
    ASSERT_TRUE(Start());
    EXPECT_EQ(CGameApp::GetLogoCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(CGameApp::GetLogo(i), nullptr) << i;
}

TEST_F(GameAppTest, ANameWithoutASceneGoesToTheMainMenuAndWritesNoPlayersFile)
{
    ASSERT_TRUE(Start());
    Pass();
    std::vector<std::string> names = {"loc31", "", "LOC01"};
    // An entry of the table whose scene object does not exist yet behaves the same.
    for (int i = 0; i < CGameApp::SCENE_COUNT; ++i)
        if (!CGameApp::GetScene(i))
        {
            names.push_back(g_SceneTable[i].pszName);
            break;
        }
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        LogCapture log;
        const uint32_t changes = CGameApp::GetSceneChangeCount();
        CGameApp::StartLocation(name.c_str());
        EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
        EXPECT_EQ(CGameApp::GetCurrentLocation(), nullptr);
        EXPECT_GT(CGameApp::GetSceneChangeCount(), changes);
        EXPECT_EQ(CGameApp::GetCurrentLoadingScreen(), CGameApp::GetLoadingScreen(0));
        EXPECT_TRUE(log.Contains("CGameApp::StartLocation: ")) << "a line names the failure";
        EXPECT_FALSE(std::filesystem::exists(SaveFile("vp3.sav")));
        Pass();
    }
}

TEST_F(GameAppTest, LoadingScreenGroupsFollowTheSceneTable)
{
    struct Case
    {
        const char* name;
        uint32_t group;
    };
    const Case cases[] = {{"loc01", 1}, {"com04", 1}, {"loc18", 1}, {"loc16", 2}, {"com02", 2}, {"loc25", 3},
                          {"com06", 3}, {"loc30", 4}, {"loc31", 0}, {"Loc01", 0}, {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetLoadingGroup(c.name), c.group) << (c.name ? c.name : "null");
    // The sequence: 24 distinct names, com01 first.
    ASSERT_EQ(g_iSceneTableSize, CGameApp::SCENE_COUNT);
    EXPECT_STREQ(g_SceneTable[0].pszName, "com01");
    for (int i = 0; i < g_iSceneTableSize; ++i)
        for (int j = i + 1; j < g_iSceneTableSize; ++j)
            EXPECT_STRNE(g_SceneTable[i].pszName, g_SceneTable[j].pszName);
}

TEST_F(GameAppTest, FinishGameMarksTheCurrentPlayerWithoutWritingTheFile)
{
    ASSERT_TRUE(Start());
    Pass();
    CGameApp::GetCurrentPlayer()->SetLastLocation("loc30");
    CGameApp::FinishGame();
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    EXPECT_STREQ(CGameApp::GetCurrentPlayer()->GetLastLocation(), "com01");
    EXPECT_TRUE(CGameApp::GetCurrentPlayer()->IsFinished());
    EXPECT_FALSE(std::filesystem::exists(SaveFile("vp3.sav")));
}

TEST_F(GameAppTest, TheFifthMisclickInARowStartsThePenaltyAndCountsAgainFromZero)
{
    ASSERT_TRUE(Start());
    Pass();
    CGameCursor* cursor = CGameApp::GetCursor();
    for (int i = 1; i <= 4; ++i)
    {
        CGameApp::IncrementMisclicks();
        EXPECT_EQ(CGameApp::GetMisclicks(), i);
        EXPECT_FALSE(cursor->IsPenaltyRunning());
    }
    CGameApp::ResetMisclicks();
    for (int i = 0; i < 4; ++i)
        CGameApp::IncrementMisclicks();
    EXPECT_FALSE(cursor->IsPenaltyRunning());
    CGameApp::IncrementMisclicks();
    EXPECT_TRUE(cursor->IsPenaltyRunning());
    EXPECT_EQ(CGameApp::GetMisclicks(), 0);
}

TEST_F(GameAppTest, SwitchingTheModeRecreatesWindowAndDevice)
{
    ASSERT_TRUE(Start());
    Pass();
    HWND before = Hwnd();
    CGameApp::SetWindowed(false);
    EXPECT_NE(Hwnd(), before);
    EXPECT_TRUE(CRenderDevice::IsInitialized());
    EXPECT_FALSE(CIniConfig::GetBool("scr_windowed"));
    EXPECT_EQ(PresentsIn(3), 3); // the new window is active and draws
    CGameApp::SetWindowed(true);
    EXPECT_TRUE(CIniConfig::GetBool("scr_windowed"));
    EXPECT_EQ(PresentsIn(2), 2);
}

TEST_F(GameAppTest, AModeThatFailsFallsBackToTheOtherOnceAndBothFailingQuits)
{
    ASSERT_TRUE(Start()); // windowed
    Pass();
    TestD3DRefuse("Direct3DCreate8", 1);
    CGameApp::SetWindowed(false);
    EXPECT_TRUE(CRenderDevice::IsInitialized());
    EXPECT_TRUE(CIniConfig::GetBool("scr_windowed")); // the other mode took over
    EXPECT_FALSE(CGameApp::IsQuitRequested());

    TestD3DRefuse("Direct3DCreate8", 2);
    TestMessageBoxTake();
    CGameApp::SetWindowed(false);
    EXPECT_FALSE(CRenderDevice::IsInitialized());
    EXPECT_TRUE(CGameApp::IsQuitRequested());
    EXPECT_TRUE(CIniConfig::GetBool("scr_windowed")); // what worked last
    EXPECT_EQ(TestMessageBoxTake().size(), 2u);       // one try each, no more
    Pass(3);
    EXPECT_FALSE(GameIsRunning());
    Stop();
    std::vector<uint8_t> ini = ReadBytes(SaveFile("game.ini"));
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("scr_windowed\t= true"), std::string::npos);
}

TEST_F(GameAppTest, DrawingResumesWhenADeviceComesBackAfterAFailedRecovery)
{
    ASSERT_TRUE(Start());
    Pass();
    TestMessageBoxTake();
    LogCapture log;
    TestD3DRefuse("Reset", -1);
    TestD3DRefuse("CreateDevice", -1);
    TestD3DMakeLost(1000);
    EXPECT_EQ(PresentsIn(1), 1); // the present that finds the device lost
    EXPECT_EQ(PresentsIn(100), 0);
    EXPECT_FALSE(CRenderDevice::IsInitialized());
    // Tried again at most once a second, and the player told once.
    const int tries = log.Count("CRenderDevice::RestoreLostDevice: failed to create the Direct3D device");
    EXPECT_GE(tries, 2);
    EXPECT_LE(tries, 6);
    EXPECT_EQ(TestMessageBoxTake().size(), 1u);

    TestD3DRefuseClear();
    Pass(30); // within a second
    EXPECT_TRUE(CRenderDevice::IsInitialized());
    EXPECT_EQ(PresentsIn(2), 2);
}
} // namespace
