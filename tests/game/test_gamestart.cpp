// The game started in-process through its entry point's start-up and run pass by pass: the
// single instance, a device that cannot be made, the frame's time step, the quit path.
#include "engine/ecore/ciniconfig.h"
#include "engine/ecore/ctimer.h"
#include "support/gamefixture.h"
#include "support/logcapture.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class GameStartTest : public GameTest
{
protected:
    void TearDown() override
    {
        TestD3DRefuseClear();
        if (m_Child > 0)
        {
            kill(m_Child, SIGKILL);
            waitpid(m_Child, nullptr, 0);
        }
        GameTest::TearDown();
    }

    // Another process that holds the game's mutex until it is killed.
    void StartHolder()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_Child = fork();
        ASSERT_GE(m_Child, 0);
        if (m_Child == 0)
        {
            close(fds[0]);
            HANDLE h = CreateMutexA(nullptr, FALSE, GAME_MUTEX_NAME);
            char ok = h && GetLastError() != ERROR_ALREADY_EXISTS ? 1 : 0;
            if (write(fds[1], &ok, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(fds[1]);
        char ok = 0;
        ASSERT_EQ(read(fds[0], &ok, 1), 1);
        close(fds[0]);
        ASSERT_EQ(ok, 1);
    }
    void KillHolder()
    {
        kill(m_Child, SIGKILL);
        waitpid(m_Child, nullptr, 0);
        m_Child = -1;
    }
    bool SaveFolderIsEmpty() const
    {
        return !std::filesystem::exists(SaveFolder()) || std::filesystem::is_empty(SaveFolder());
    }

    pid_t m_Child = -1;
};

TEST_F(GameStartTest, StartsIntoTheMainMenuWithoutLogosAndSavesSettingsAtExit)
{
    WriteMinimalData();
    LogCapture log;
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_LOGOS));
    ASSERT_NE(Hwnd(), nullptr);
    Pass();
    // No "logo" folder: the main menu follows in the first frame.
    EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
    Stop();
    EXPECT_TRUE(log.Contains("CMemManager::Deinitialize: ok"));
    // Normal exit: the four settings with their defaults.
    std::vector<uint8_t> ini = ReadBytes(SaveFile("game.ini"));
    std::string text(ini.begin(), ini.end());
    for (const char* line :
         {"game_cursor\t= true", "snd_volume\t= 0.750000", "scr_windowed\t= false", "mus_volume\t= 0.450000"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(GameStartTest, ASecondInstanceLeavesAtOnceAndAStartAfterAKilledOneRuns)
{
    WriteMinimalData();
    StartHolder();
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(CGameApp::GetGameWnd(), nullptr); // no window was made
    EXPECT_TRUE(SaveFolderIsEmpty());           // and nothing written

    // The system drops a killed process's mutex: the next start runs.
    KillHolder();
    ASSERT_TRUE(Start(false));
    EXPECT_NE(Hwnd(), nullptr);
    // While it runs, another start in this process is the second instance too.
    EXPECT_EQ(GameStartup(), GAME_ALREADY_RUNNING);
}

TEST_F(GameStartTest, ADeviceThatCannotBeMadeEndsTheStartWithoutInitOrSettings)
{
    struct Case
    {
        const char* refused;
        const char* text;
    };
    const Case cases[] = {
        {"Direct3DCreate8", "Sorry, Can't create Direct3D8."},
        {"CreateDevice", "Sorry, Can't create Direct3D device."},
    };
    WriteMinimalData();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.refused);
        TestD3DRefuse(c.refused, -1);
        TestMessageBoxTake();
        LogCapture log;
        EXPECT_EQ(GameStartup(), GAME_DEVICE_FAILED);
        TestD3DRefuseClear();
        std::vector<TestMessageBox> boxes = TestMessageBoxTake();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Crash!");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(CGameApp::GetCursor(), nullptr); // the game never started
        EXPECT_EQ(CGameApp::GetGameWnd(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(SaveFile("game.ini")));
        EXPECT_FALSE(std::filesystem::exists(SaveFile("vp3.sav")));
        EXPECT_TRUE(log.Contains("CMemManager::Deinitialize: ok")); // the window went too
    }
    // The failure exit let the mutex go.
    ASSERT_TRUE(Start(false));
}

TEST_F(GameStartTest, AFrameAdvancesTheGameByAtMostFortyMillisecondsAlsoAcrossTheClocksWrap)
{
    WriteMinimalData();
    WriteLogo("logo.jpg", 64, 32); // the logo's clock is game time
    ASSERT_TRUE(Start());
    Pass();
    // The clock jumps near its end (a step of almost 2^32 ms: the cap) and wraps 256 ms later.
    TestClockSet(0xFFFFFF00u);
    for (int i = 0; i < 10; ++i)
    {
        const float before = CGameApp::GetLogoTime();
        Pass();
        EXPECT_NEAR(CGameApp::GetLogoTime() - before, 0.04f, 1e-5f) << "pass " << i;
    }
    EXPECT_LT(CTimer::GetTime(), 0x1000u); // it did wrap

    // A stall of 2 s: the game moves on by 0.04 s only.
    const float before = CGameApp::GetLogoTime();
    TestClockAdvance(2000);
    Pass();
    EXPECT_NEAR(CGameApp::GetLogoTime() - before, 0.04f, 1e-5f);
}

TEST_F(GameStartTest, TheQuitRequestSavesThePlayersAndEndsTheLoopAfterThatFrame)
{
    WriteMinimalData();
    ASSERT_TRUE(Start());
    Pass();
    CGameApp::QuitRequest();
    EXPECT_TRUE(std::filesystem::exists(SaveFile("vp3.sav")));
    EXPECT_TRUE(GameIsRunning());
    Pass(); // the frame honours it last: the game objects are gone
    EXPECT_EQ(CGameApp::GetCursor(), nullptr);
    GamePumpMessages(); // the dispatch after that frame ends the loop
    EXPECT_FALSE(GameIsRunning());
    EXPECT_EQ(CGameApp::GetSoundManager(), nullptr);
    ASSERT_NE(CGameApp::GetGameWnd(), nullptr); // the entry point deletes the window object
    LogCapture log;
    Stop();
    EXPECT_EQ(CGameApp::GetGameWnd(), nullptr);
    EXPECT_TRUE(log.Contains("CMemManager::Deinitialize: ok"));
    EXPECT_TRUE(std::filesystem::exists(SaveFile("game.ini")));
}
} // namespace

#ifdef VP3_DEMO_DIR
namespace
{
class DemoStartTest : public GameTest
{
};

TEST_F(DemoStartTest, TheDemoDataStartsCleanlyThroughTheLogoIntoTheMainMenu)
{
    for (bool loose : {false, true})
    {
        SCOPED_TRACE(loose ? "loose files" : "paks");
        UseDemoData(loose);
        LogCapture log;
        ASSERT_TRUE(Start());
        EXPECT_EQ(CGameApp::GetLogoCount(), 1);
        ASSERT_NE(CGameApp::GetLogo(0), nullptr);
        Pass(10);
        Click(512, 384); // skips the logo
        EXPECT_EQ(CGameApp::GetState(), uint32_t(CGameApp::STATE_MAIN_MENU));
        Stop();
        for (const std::string& line : log.Lines())
            for (const char* bad : {"failed to", "can't find", "error during execution", "not found"})
                EXPECT_EQ(line.find(bad), std::string::npos) << line;
        EXPECT_TRUE(log.Contains("CMemManager::Deinitialize: ok"));
        std::filesystem::remove_all(SaveFolder());
    }
}
} // namespace
#endif
