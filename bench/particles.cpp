// Updates of a full emitter of 512 particles under all ten controllers: emission, the controllers,
// the moves and the vertex buffer of the quads, per update of 1/60 s.

#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crandom.h"
#include "engine/graphics/cparticleemitter.h"
#include "tools/lib/emtwriter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace
{
// Takes log lines and drops them; the same pointer goes to Remove at the end, so the listener does
// not outlast the run.
void Quiet(const char*)
{
}

void BM_EmitterUpdate(benchmark::State& state)
{
    g_MemManager.Initialize(64u << 20);
    CLog::GetListeners().Add(&Quiet);
    std::random_device rd;
    // The random number makes it unlikely that two runs at once share a folder, which each run
    // deletes when it ends.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vp3-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(root);
    vp3tools::EmtDesc d;
    d.width = d.height = d.depth = 1.0f;
    d.flags = CParticleEmitter::FLAG_PRERUN | CParticleEmitter::FLAG_RANDOM_ANGLE;
    d.maxlifetime = 2.0f;
    d.maxspeed = 5.0f;
    d.startspeedfrom = 1.0f;
    d.startspeedto = 2.0f;
    d.startradiusfrom = 0.1f;
    d.startradiusto = 0.3f;
    d.startdirangle = 0.5f;
    d.maxparticles = 512;
    d.controllers = vp3tools::EmtEveryController();
    const std::vector<uint8_t> bytes = vp3tools::WriteEmtBinary(d);
    // The stream is a temporary that closes at the end of this statement, so the file is written
    // out before Load opens it.
    std::ofstream(root / "fx.emt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    CFileSystem::Initialize(root.c_str());
    CRandom::SetSeed(1);
    {
        // The braces end the emitter's life before the file system and the memory manager are shut
        // down below.
        CParticleEmitter e;
        e.Load("fx.emt");
        e.Start(true);
        // One emitter runs through all iterations, so each update starts from the state the last
        // one left.
        for (auto _ : state)
            e.Update(1.0f / 60.0f, nullptr);
        uint32_t n = 0;
        e.GetParticles(n);
        state.counters["particles"] = double(n);
    }
    CFileSystem::Deinitialize();
    std::filesystem::remove_all(root);
    CLog::GetListeners().Remove(&Quiet);
    g_MemManager.Deinitialize();
}
BENCHMARK(BM_EmitterUpdate)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
