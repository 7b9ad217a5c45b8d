// The sound thread's load: 8 voices, 2 of them streamed Ogg Vorbis, played for 10 seconds on
// whatever output there is (the dummy driver in CI), beside a bare loop of the same sleeps and
// waits on plain standard primitives. The loop's cost is what the wake-ups alone cost on this
// machine; the ratio of the two is the cost of the engine's and the platform's own work.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/sound/csound.h"
#include "engine/sound/csoundfileogg.h"
#include "engine/sound/csoundmanager.h"
#include "platform/win32.h"
#include "tools/lib/oggwriter.h"
#include "tools/lib/wavwriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <numbers>
#include <random>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const int kStatic = 6, kStreamed = 2;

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

// Processor time and the number of times each thread of this process was scheduled, by id.
struct ThreadUse
{
    uint64_t ns = 0;
    uint64_t runs = 0;
};
std::map<int, ThreadUse> ThreadsNow()
{
    std::map<int, ThreadUse> use;
    for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/task"))
    {
        std::ifstream in(e.path() / "schedstat");
        ThreadUse u;
        uint64_t waited = 0;
        if (in >> u.ns >> waited >> u.runs)
            use[std::stoi(e.path().filename().string())] = u;
    }
    return use;
}

// The id of the one thread in after that is not in before (the newest when there are several).
int NewThread(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after)
{
    int newest = -1;
    for (const auto& [tid, use] : after)
        if (!before.count(tid) && tid > newest)
            newest = tid;
    return newest;
}

// Processor time of the calling thread.
uint64_t ThisThreadNs()
{
    std::ifstream in("/proc/thread-self/schedstat");
    uint64_t ns = 0;
    in >> ns;
    return ns;
}

// What decoding the streams costs, as a share of one core while they play: every Ogg file is
// decoded whole, a quarter of a second at a time as the refills do, on this thread.
double DecodingCoreShare()
{
    double audioSeconds = 0.0;
    uint64_t ns = 0;
    for (int i = 0; i < kStreamed; ++i)
    {
        CFile* file = CFileSystem::FindFile(("music" + std::to_string(i) + ".ogg").c_str());
        if (!file || !file->Open())
            return 0.0;
        CSoundFileOgg ogg;
        ogg.Load(file);
        const uint32_t quarter = 44100;
        const uint64_t start = ThisThreadNs();
        for (uint32_t at = 0; at + quarter <= ogg.GetSize(); at += quarter)
            benchmark::DoNotOptimize(ogg.GetBytes(at, quarter));
        ns += ThisThreadNs() - start;
        audioSeconds += double(ogg.GetSize()) / (44100.0 * 4);
        ogg.Close();
        file->Close();
    }
    // The streams play at once, so kStreamed seconds of audio are decoded every second.
    return audioSeconds > 0 ? double(ns) / 1e9 / audioSeconds * kStreamed : 0.0;
}

// A pass of the sound thread as the wake-ups alone: one timed wait of 1 ms for each streamed
// voice, then a sleep of 1 ms.
void BareLoop(const std::atomic<bool>& run)
{
    std::mutex m;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(m);
    while (run.load(std::memory_order_relaxed))
    {
        for (int i = 0; i < kStreamed; ++i)
            never.wait_for(lock, 1ms);
        std::this_thread::sleep_for(1ms);
    }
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
    for (int i = 0; i < kStatic; ++i)
    {
        const std::vector<int16_t> pcm = Tone(1 + i % 2, 22050 + 11025 * (i % 3), 30000, 300 + 50 * i);
        Write(root / ("sfx" + std::to_string(i) + ".wav"),
              WriteWav(uint16_t(1 + i % 2), 22050 + 11025 * (i % 3), 16, pcm.data(), pcm.size() * 2));
    }
    for (int i = 0; i < kStreamed; ++i)
    {
        const std::vector<int16_t> pcm = Tone(2, 44100, 44100 * 4, 220 + 110 * i);
        Write(root / ("music" + std::to_string(i) + ".ogg"),
              EncodeOggVorbis(2, 44100, pcm.data(), 44100 * 4));
    }
    CFileSystem::Initialize(root.c_str());
    // The game's main thread pumps its queue, which brings in the window layer's message probe
    // that every wait of the sound thread asks.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);

    const double decoding = DecodingCoreShare();

    const std::map<int, ThreadUse> before = ThreadsNow();
    CSoundManager* manager = new CSoundManager;
    const std::map<int, ThreadUse> started = ThreadsNow();
    const int soundThread = NewThread(before, started);
    for (int i = 0; i < kStatic; ++i)
        manager->GetSound(("sfx" + std::to_string(i) + ".wav").c_str())->Play(0.5f, true, 0.0f, 0.0f);
    for (int i = 0; i < kStreamed; ++i)
        manager->GetSound(("music" + std::to_string(i) + ".ogg").c_str())->Play(0.5f, true, 0.0f, 0.0f);

    std::atomic<bool> run{true};
    std::thread bare(BareLoop, std::cref(run));
    std::this_thread::sleep_for(1s); // warm-up: decoders, caches and the scheduler settle
    const std::map<int, ThreadUse> from = ThreadsNow();
    const int bareThread = NewThread(started, from);

    const double seconds = 10.0;
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));

    const std::map<int, ThreadUse> to = ThreadsNow();
    run.store(false);
    bare.join();

    auto used = [&](int tid)
    {
        const auto a = from.find(tid), b = to.find(tid);
        return a == from.end() || b == to.end()
                   ? ThreadUse{}
                   : ThreadUse{b->second.ns - a->second.ns, b->second.runs - a->second.runs};
    };
    // The output thread (the stand-in's clock without a device): every other thread the manager started.
    uint64_t outputNs = 0;
    for (const auto& [tid, use] : started)
        if (!before.count(tid) && tid != soundThread)
            outputNs += used(tid).ns;
    const ThreadUse sound = used(soundThread), loop = used(bareThread);
    state.counters["sound_thread_core_share"] = double(sound.ns) / (seconds * 1e9);
    state.counters["bare_loop_core_share"] = double(loop.ns) / (seconds * 1e9);
    state.counters["sound_thread_wakeups_per_s"] = double(sound.runs) / seconds;
    state.counters["bare_loop_wakeups_per_s"] = double(loop.runs) / seconds;
    state.counters["stream_decoding_core_share"] = decoding;
    state.counters["output_core_share"] = double(outputNs) / (seconds * 1e9);
    state.counters["ratio_sound_thread_over_bare_loop"] = loop.ns ? double(sound.ns) / double(loop.ns) : 0.0;
    // The same without the streams' decoding (measured warm, so a lower bound of its share).
    const double loopShare = double(loop.ns) / (seconds * 1e9);
    state.counters["sound_thread_less_decoding_over_bare_loop"] =
        loopShare > 0 ? (double(sound.ns) / (seconds * 1e9) - decoding) / loopShare : 0.0;

    delete manager;
    CFileSystem::Deinitialize();
    fs::remove_all(root);
    CLog::GetListeners().Remove(&DropLine);
    g_MemManager.Deinitialize();
}
BENCHMARK(BM_SoundThreadEightVoices)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
