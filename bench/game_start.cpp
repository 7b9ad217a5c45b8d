// The game on the demo data set, in one process: the time from the start of the program to its
// first drawn frame of the main menu (no logo folder, so the menu follows at once), and the time
// of one StartLocation, alternating between two scenes. Run headless with
// SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy.

#include "engine/ecore/clog.h"
#include "game/cgameapp.h"
#include "game/cvp3location.h"
#include "game/game.h"
#include "platform/testing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void Quiet(const char*)
{
}

// Save, runtime and program folders of its own; game.ini names the demo data's paks.
class Sandbox
{
public:
    Sandbox()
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
    }
    ~Sandbox()
    {
        CLog::GetListeners().Remove(&Quiet);
        std::error_code ec;
        std::filesystem::remove_all(m_Base, ec);
    }

private:
    std::filesystem::path m_Base;
};

// One turn of the loop on the test clock.
void Pass()
{
    TestClockAdvance(30);
    GamePumpMessages();
    if (!GameIsRunning())
        return;
    RunFrame();
    Sleep(10);
}

void StartToMainMenu(benchmark::State& state)
{
    Sandbox sandbox;
    TestClockSet(1000);
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (GameStartup() != GAME_STARTED)
        {
            state.SkipWithError("the game did not start");
            break;
        }
        Pass(); // the first frame: no logos, so it is the main menu's
        const auto t1 = std::chrono::steady_clock::now();
        if (CGameApp::GetState() != CGameApp::STATE_MAIN_MENU)
            state.SkipWithError("no main menu in the first frame");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        GameShutdown();
    }
    TestClockClear();
}
BENCHMARK(StartToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void StartLocation(benchmark::State& state)
{
    Sandbox sandbox;
    TestClockSet(1000);
    if (GameStartup() != GAME_STARTED)
    {
        state.SkipWithError("the game did not start");
        return;
    }
    Pass();
    static const char* const SCENES[2] = {"loc01", "loc03"};
    int i = 0;
    for (auto _ : state)
    {
        CGameApp::StartLocation(SCENES[i++ & 1]);
        state.PauseTiming();
        Pass(); // the scene's first frame is not part of the switch
        state.ResumeTiming();
    }
    state.counters["in_scene"] = CGameApp::GetState() == CGameApp::STATE_LOCATION ? 1 : 0;
    GameShutdown();
    TestClockClear();
}
BENCHMARK(StartLocation)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace

BENCHMARK_MAIN();
