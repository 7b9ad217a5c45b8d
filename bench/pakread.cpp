// Reading a 64 MiB archive of mixed entries through the file system, beside a plain LZO loop
// over the same compressed blocks: the difference is the cost of the engine's own layers.
#include "engine/ecore/cfile.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/pakkeystream.h"
#include "tools/lib/pakwriter.h"

#include <benchmark/benchmark.h>
#include <lzo1x.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
using vp3tools::PakEntry;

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

struct Archive
{
    std::filesystem::path folder;
    std::vector<std::string> names;              // every entry
    std::vector<std::string> lzoNames;           // the LZO entries
    std::vector<std::vector<uint8_t>> lzoBlocks; // their LZO streams, unscrambled, without the method byte
    size_t lzoBytes = 0;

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
            std::string name = "entry" + std::to_string(i) + ".bin";
            std::vector<uint8_t> data = Content(rng);
            uint32_t flags = kinds[i % 4];
            writer.Add(name, data, flags);
            names.push_back(name);
            if (flags & PakEntry::COMPRESSED)
            {
                lzoNames.push_back(name);
                lzoBlocks.push_back(vp3tools::CompressLzo(data));
                lzoBytes += data.size();
            }
        }
        writer.Write((folder / "bench.pak").string());
        CFileSystem::Initialize(folder.c_str());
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

void ReadThroughFileSystem(benchmark::State& state, const std::vector<std::string>& names)
{
    std::vector<uint8_t> buffer(kEntrySize);
    size_t bytes = 0;
    for (auto _ : state)
        for (const std::string& name : names)
        {
            CFile* file = CFileSystem::FindFile(name.c_str());
            if (!file || !file->Open())
            {
                state.SkipWithError("entry does not open");
                return;
            }
            uint32_t size = uint32_t(file->GetSize());
            if (!file->Read(buffer.data(), size))
                state.SkipWithError("entry does not read");
            file->Close();
            bytes += size;
        }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_FileSystemAllEntries(benchmark::State& state)
{
    ReadThroughFileSystem(state, TheArchive().names);
}

void BM_FileSystemLzoEntries(benchmark::State& state)
{
    ReadThroughFileSystem(state, TheArchive().lzoNames);
}

void BM_PlainLzoDecompress(benchmark::State& state)
{
    Archive& a = TheArchive();
    std::vector<uint8_t> out(kEntrySize);
    for (auto _ : state)
        for (const std::vector<uint8_t>& block : a.lzoBlocks)
        {
            lzo_uint length = out.size();
            if (lzo1x_decompress_safe(block.data(), block.size(), out.data(), &length, nullptr) != LZO_E_OK)
                state.SkipWithError("block does not decode");
            benchmark::DoNotOptimize(out.data());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.lzoBytes));
}
} // namespace

BENCHMARK(BM_FileSystemAllEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileSystemLzoEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLzoDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
