#pragma once
// The whole game on the demo data set in a benchmark: save, runtime and program folders of its
// own (game.ini names the demo data's paks; no logo folder, so the main menu follows the start at
// once), quiet logging, and one turn of the loop on the test clock. Run headless with
// SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy.

#include "engine/ecore/clog.h"
#include "game/cgameapp.h"
#include "game/cgamewnd.h"
#include "game/game.h"
#include "platform/testing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class GameBenchSandbox
{
public:
    GameBenchSandbox()
    {
        m_Base = std::filesystem::temp_directory_path() / ("vp3-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Base / "home" / "vp3");
        std::filesystem::create_directories(m_Base / "runtime");
        std::filesystem::create_directories(m_Base / "program");
        setenv("XDG_DATA_HOME", (m_Base / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_Base / "runtime").c_str(), 1);
        std::ofstream(m_Base / "home" / "vp3" / "game.ini")
            << "scr_windowed = true\r\ndata_path = \"" << VP3_DEMO_DIR << "/data\"\r\n";
        CGameApp::SetProgramFolder((m_Base / "program").c_str());
        CLog::GetListeners().Add(&Quiet);
        TestClockSet(1000);
    }
    ~GameBenchSandbox()
    {
        TestClockClear();
        CGameApp::SetProgramFolder(nullptr);
        CLog::GetListeners().Remove(&Quiet);
        std::error_code ec;
        std::filesystem::remove_all(m_Base, ec);
    }

    // One turn of the loop: 30 ms, the messages, the frame and the loop's 10 ms sleep.
    static void Pass(int count = 1)
    {
        for (int i = 0; i < count && GameIsRunning(); ++i)
        {
            TestClockAdvance(30);
            GamePumpMessages();
            if (!GameIsRunning())
                return;
            RunFrame();
            Sleep(10);
        }
    }
    // A left click at a point of the client area, a pass each for the move, press and release.
    static void Click(int x, int y)
    {
        HWND hwnd = CGameApp::GetGameWnd() ? CGameApp::GetGameWnd()->GetHwnd() : nullptr;
        TestPushMouseMotionEvent(hwnd, x, y);
        Pass(2);
        TestPushMouseButtonEvent(hwnd, 0, true, x, y);
        Pass();
        TestPushMouseButtonEvent(hwnd, 0, false, x, y);
        Pass();
    }

private:
    static void Quiet(const char*) {}

    std::filesystem::path m_Base;
};
