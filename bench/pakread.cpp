// Reading a 64 MiB archive of mixed entries through the file system, beside a bare loop that
// does only what a read must do with the same bytes in memory: lzo1x_decompress_safe for the
// LZO entries, a copy for the others. The two run in turns within each iteration, so both see
// the same machine; the ratio of their rates is the cost of the engine's own layers (the
// archive reads, unscrambling, buffers and copies).
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "tools/lib/pakwriter.h"

#include <benchmark/benchmark.h>
#include <lzo1x.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
using vp3tools::PakEntry;
using Clock = std::chrono::steady_clock;

const size_t kEntrySize = 256 << 10;
const size_t kEntries = 256; // 64 MiB of data

void Quiet(const char*)
{
}

// Text-like bytes: words from a small vocabulary with random noise, about 3:1 under LZO.
std::vector<uint8_t> Content(std::mt19937& rng)
{
    static const char* words[] = {"sprite ",  "mesh ",  "frame ", "0.5 ",
                                  "texture ", "loc01 ", "\r\n",   "alpha "};
    std::vector<uint8_t> v;
    v.reserve(kEntrySize);
    while (v.size() < kEntrySize)
    {
        if (rng() % 8 == 0)
            v.push_back(uint8_t(rng()));
        else
            for (const char* w = words[rng() % 8]; *w && v.size() < kEntrySize; ++w)
                v.push_back(uint8_t(*w));
    }
    return v;
}

// One entry as the file system reads it, and as the bare loop gets it: the LZO stream without
// its method byte, or the plain data.
struct Entry
{
    std::string name;
    bool lzo;
    std::vector<uint8_t> bare;
};

struct Archive
{
    std::filesystem::path folder;
    std::vector<Entry> entries;
    bool ok = false;

    Archive()
    {
        g_MemManager.Initialize(96u << 20);
        CLog::GetListeners().Add(&Quiet);
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("vp3-bench-pak-" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
        std::mt19937 rng(1234);
        vp3tools::PakWriter writer;
        const uint32_t kinds[] = {PakEntry::STORED, PakEntry::SCRAMBLED, PakEntry::COMPRESSED,
                                  PakEntry::COMPRESSED | PakEntry::SCRAMBLED};
        for (size_t i = 0; i < kEntries; ++i)
        {
            Entry e;
            e.name = "entry" + std::to_string(i) + ".bin";
            std::vector<uint8_t> data = Content(rng);
            const uint32_t flags = kinds[i % 4];
            writer.Add(e.name, data, flags);
            e.lzo = (flags & PakEntry::COMPRESSED) != 0;
            e.bare = e.lzo ? vp3tools::CompressLzo(data) : std::move(data);
            entries.push_back(std::move(e));
        }
        ok = writer.Write((folder / "bench.pak").string()) && CFileSystem::Initialize(folder.c_str());
    }
    ~Archive()
    {
        CFileSystem::Deinitialize();
        std::filesystem::remove_all(folder);
    }
};

Archive& TheArchive()
{
    static Archive archive;
    return archive;
}

// Each entry opened, read whole and closed through the file system; its size, or 0 on failure.
size_t ReadThroughFileSystem(const Entry& e, std::vector<uint8_t>& buffer)
{
    CFile* file = CFileSystem::FindFile(e.name.c_str());
    if (!file || !file->Open())
        return 0;
    const uint32_t size = uint32_t(file->GetSize());
    const bool read = file->Read(buffer.data(), size);
    file->Close();
    benchmark::DoNotOptimize(buffer.data());
    return read ? size : 0;
}

size_t ReadBare(const Entry& e, std::vector<uint8_t>& buffer)
{
    lzo_uint length = buffer.size();
    if (!e.lzo)
    {
        std::memcpy(buffer.data(), e.bare.data(), e.bare.size());
        length = e.bare.size();
    }
    else if (lzo1x_decompress_safe(e.bare.data(), e.bare.size(), buffer.data(), &length, nullptr) != LZO_E_OK)
        return 0;
    benchmark::DoNotOptimize(buffer.data());
    return length;
}

// Reads the chosen entries both ways in turns; the iteration's time is the file system's.
void ReadBothWays(benchmark::State& state, bool lzoOnly)
{
    Archive& a = TheArchive();
    if (!a.ok)
    {
        state.SkipWithError("no archive");
        return;
    }
    std::vector<uint8_t> buffer(kEntrySize);
    double fsSeconds = 0, bareSeconds = 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        size_t fsBytes = 0;
        for (const Entry& e : a.entries)
            if (!lzoOnly || e.lzo)
            {
                const size_t n = ReadThroughFileSystem(e, buffer);
                if (n == 0)
                    state.SkipWithError(("cannot read " + e.name).c_str());
                fsBytes += n;
            }
        const auto middle = Clock::now();
        size_t bareBytes = 0;
        for (const Entry& e : a.entries)
            if (!lzoOnly || e.lzo)
                bareBytes += ReadBare(e, buffer);
        const auto end = Clock::now();
        if (bareBytes != fsBytes)
            state.SkipWithError("the two ways read different sizes");
        const double fs = std::chrono::duration<double>(middle - start).count();
        state.SetIterationTime(fs);
        fsSeconds += fs;
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        bytes += fsBytes;
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["file_system_MB_per_s"] = fsSeconds > 0 ? double(bytes) / fsSeconds / 1e6 : 0;
    state.counters["bare_MB_per_s"] = bareSeconds > 0 ? double(bytes) / bareSeconds / 1e6 : 0;
    state.counters["ratio_file_system_over_bare"] = fsSeconds > 0 ? bareSeconds / fsSeconds : 0;
}

// The LZO entries against a bare lzo1x_decompress_safe loop over their streams.
void BM_LzoEntries(benchmark::State& state)
{
    ReadBothWays(state, true);
}

// Every entry: stored and scrambled ones against a copy of their data, LZO ones as above.
void BM_AllEntries(benchmark::State& state)
{
    ReadBothWays(state, false);
}
} // namespace

BENCHMARK(BM_LzoEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK(BM_AllEntries)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.5)->MinTime(2.0);
BENCHMARK_MAIN();
