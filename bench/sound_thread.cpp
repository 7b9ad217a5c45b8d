// The sound thread's load: 8 voices, 2 of them streamed Ogg Vorbis, played for 10 seconds on
// whatever output there is (the dummy driver in CI), reported as a share of one core.
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundmanager.h"
#include "tools/lib/oggwriter.h"
#include "tools/lib/wavwriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <thread>

namespace
{
namespace fs = std::filesystem;

std::vector<int16_t> Tone(int channels, long rate, size_t frames, double hz)
{
    std::vector<int16_t> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * size_t(channels) + size_t(c)] =
                int16_t(std::lrint(6000 * std::sin(2 * std::numbers::pi * hz * double(i) / double(rate))));
    return s;
}

void Write(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Nanoseconds on a processor of every thread of this process, by thread id.
std::map<int, uint64_t> ThreadCpu()
{
    std::map<int, uint64_t> cpu;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/task"))
    {
        std::ifstream in(e.path() / "schedstat");
        uint64_t ns = 0;
        if (in >> ns)
            cpu[std::stoi(e.path().filename().string())] = ns;
    }
    return cpu;
}

void DropLine(const char*)
{
}
} // namespace

static void BM_SoundThreadEightVoices(benchmark::State& state)
{
    g_MemManager.Initialize(64u << 20);
    CLog::GetListeners().Add(&DropLine);
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("vp3-bench-sound-" + std::to_string(rd()));
    fs::create_directories(root);
    for (int i = 0; i < 6; ++i)
    {
        const std::vector<int16_t> pcm = Tone(1 + i % 2, 22050 + 11025 * (i % 3), 30000, 300 + 50 * i);
        Write(root / ("sfx" + std::to_string(i) + ".wav"),
              WriteWav(uint16_t(1 + i % 2), 22050 + 11025 * (i % 3), 16, pcm.data(), pcm.size() * 2));
    }
    for (int i = 0; i < 2; ++i)
    {
        const std::vector<int16_t> pcm = Tone(2, 44100, 44100 * 4, 220 + 110 * i);
        Write(root / ("music" + std::to_string(i) + ".ogg"),
              EncodeOggVorbis(2, 44100, pcm.data(), 44100 * 4));
    }
    CFileSystem::Initialize(root.c_str());

    const std::map<int, uint64_t> before = ThreadCpu();
    CSoundManager* manager = new CSoundManager;
    const std::map<int, uint64_t> started = ThreadCpu();
    for (int i = 0; i < 6; ++i)
        manager->GetSound(("sfx" + std::to_string(i) + ".wav").c_str())->Play(0.5f, true, 0.0f, 0.0f);
    for (int i = 0; i < 2; ++i)
        manager->GetSound(("music" + std::to_string(i) + ".ogg").c_str())->Play(0.5f, true, 0.0f, 0.0f);

    const double seconds = 10.0;
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));

    // The threads that the manager started: the newest is the sound thread, the other the output.
    const std::map<int, uint64_t> after = ThreadCpu();
    uint64_t soundNs = 0, outputNs = 0;
    int newest = -1;
    for (const auto& [tid, ns] : started)
        if (!before.count(tid) && tid > newest)
            newest = tid;
    for (const auto& [tid, ns] : after)
    {
        if (before.count(tid) || !started.count(tid))
            continue;
        const uint64_t used = ns - started.at(tid);
        (tid == newest ? soundNs : outputNs) += used;
    }
    state.counters["sound_thread_core_share"] = double(soundNs) / (seconds * 1e9);
    state.counters["output_core_share"] = double(outputNs) / (seconds * 1e9);

    delete manager;
    CFileSystem::Deinitialize();
    fs::remove_all(root);
    CLog::GetListeners().Remove(&DropLine);
    g_MemManager.Deinitialize();
}
BENCHMARK(BM_SoundThreadEightVoices)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
