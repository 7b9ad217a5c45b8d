// The game on the demo data set, in one process: the time from the start of the program to its
// first drawn frame of the main menu, and the time of each StartLocation of the game's order as a
// player meets it, from the scene before it (the first from the main menu): the loading screen,
// the unload of the old scene and the load and start of the new one.

#include "game/cvp3location.h"
#include "game/locations/scenetable.h"
#include "gamebench.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
void StartToMainMenu(benchmark::State& state)
{
    GameBenchSandbox sandbox;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        if (GameStartup() != GAME_STARTED)
        {
            state.SkipWithError("the game did not start");
            break;
        }
        GameBenchSandbox::Pass(); // the first frame: no logos, so it is the main menu's
        const auto t1 = std::chrono::steady_clock::now();
        if (CGameApp::GetState() != CGameApp::STATE_MAIN_MENU)
            state.SkipWithError("no main menu in the first frame");
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        GameShutdown();
    }
}
BENCHMARK(StartToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The argument is the scene's index in the game's order.
void StartLocation(benchmark::State& state)
{
    const int index = int(state.range(0));
    const char* const name = g_SceneTable[index].pszName;
    state.SetLabel(name);
    GameBenchSandbox sandbox;
    if (GameStartup() != GAME_STARTED)
    {
        state.SkipWithError("the game did not start");
        return;
    }
    GameBenchSandbox::Pass();
    bool started = true;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (index == 0)
            CGameApp::GoToMainMenu();
        else
            CGameApp::StartLocation(g_SceneTable[index - 1].pszName);
        GameBenchSandbox::Pass();
        state.ResumeTiming();
        CGameApp::StartLocation(name);
        state.PauseTiming();
        CVP3Location* l = CGameApp::GetCurrentLocation();
        started = started && CGameApp::GetState() == CGameApp::STATE_LOCATION && l &&
                  std::string(l->GetName()) == name;
        GameBenchSandbox::Pass(); // the scene's first frame is not part of the switch
        state.ResumeTiming();
    }
    if (!started)
        state.SkipWithError("the scene did not start");
    GameShutdown();
}
BENCHMARK(StartLocation)->DenseRange(0, g_iSceneTableSize - 1)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

BENCHMARK_MAIN();
