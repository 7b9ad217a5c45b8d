// Loading 200 textures of mixed formats from a pak archive through the textures manager: probe,
// Direct3D creation, upload and release, reported in milliseconds per texture for each format.
// Beside each load, in turns, the bare work on the same file's bytes in memory: a plain
// libjpeg-turbo decode of a JPG, a copy of a TGA's or DDS's pixel data; the ratio of the two is
// what the engine, the file system and the device add. Run headless with SDL_VIDEODRIVER=offscreen.

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "platform/testing.h"
#include "tools/lib/ddswriter.h"
#include "tools/lib/jpgwriter.h"
#include "tools/lib/pakwriter.h"
#include "tools/lib/tgawriter.h"

#include <benchmark/benchmark.h>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
const int kTextures = 200;

void Quiet(const char*)
{
}

class CBenchWnd : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
};

// A smooth picture with some noise, as photographs and painted backgrounds are (R, G, B).
std::vector<uint8_t> Picture(uint32_t w, uint32_t h, uint32_t channels, std::mt19937& rng)
{
    std::vector<uint8_t> px(size_t(w) * h * channels);
    const float fx = float(rng() % 50 + 10), fy = float(rng() % 50 + 10);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
            for (uint32_t c = 0; c < channels; c++)
                px[(size_t(y) * w + x) * channels + c] =
                    uint8_t(127 + 100 * std::sin(float(x) / fx + float(c)) * std::cos(float(y) / fy) +
                            float(rng() % 16));
    return px;
}

// A plain decode of a whole JPG in memory into rows of the library's default output.
bool BareJpegDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), (unsigned long)file.size());
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const size_t row = size_t(cinfo.output_width) * cinfo.output_components;
    out.resize(row * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW line = out.data() + row * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// The bare work of one file: kind 0 JPG decode, else a copy of the data behind the header.
bool BareLoad(int kind, const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    if (kind == 0)
        return BareJpegDecode(file, out);
    const size_t header = kind == 1 ? 128 : 18;
    out.resize(file.size() - header);
    std::memcpy(out.data(), file.data() + header, out.size());
    benchmark::DoNotOptimize(out.data());
    return true;
}

struct Data
{
    std::filesystem::path folder;
    std::vector<std::string> names[3]; // jpg, dds, tga
    std::vector<std::vector<uint8_t>> files[3];
    CBenchWnd wnd;
    bool ok = false;

    Data()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g_MemManager.Initialize(256u << 20);
        CLog::GetListeners().Add(&Quiet);
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("vp3-bench-tex-" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
        std::mt19937 rng(3);
        vp3tools::PakWriter pak;
        for (int i = 0; i < kTextures; i++)
        {
            const int kind = i % 3;
            std::string name = "tex" + std::to_string(i) + (kind == 0 ? ".jpg" : kind == 1 ? ".dds" : ".tga");
            if (kind == 0)
            {
                vp3tools::JpgDesc d;
                d.width = 1024;
                d.height = 768;
                d.quality = 85;
                files[kind].push_back(vp3tools::WriteJpg(d, Picture(1024, 768, 3, rng)));
            }
            else if (kind == 1)
            {
                vp3tools::DdsDesc d;
                d.width = 512;
                d.height = 512;
                d.format = vp3tools::DdsFormat::DXT5;
                d.mipCount = 10;
                files[kind].push_back(vp3tools::WriteDdsFromPixels(d, Picture(512, 512, 4, rng)));
            }
            else
            {
                vp3tools::TgaDesc d;
                d.width = 512;
                d.height = 512;
                d.bitsPerPixel = 32;
                files[kind].push_back(vp3tools::WriteTga(d, Picture(512, 512, 4, rng)));
            }
            pak.Add(name, files[kind].back());
            names[kind].push_back(name);
        }
        ok = pak.Write((folder / "textures.pak").string()) && CFileSystem::Initialize(folder.c_str()) &&
             wnd.CreateA(0, "vp3benchtex", 0x94CA0000u, 0, 0, 1024, 768, nullptr, 0, nullptr);
        const RenderDeviceSettings settings = {1, RF_X8R8G8B8, RF_D24S8, 1};
        ok = ok && CRenderDevice::Initialize(&wnd, settings);
    }
    ~Data()
    {
        CTexturesManager::Shutdown();
        CRenderDevice::Shutdown();
        wnd.Destroy();
        CFileSystem::Deinitialize();
        std::filesystem::remove_all(folder);
        g_MemManager.Deinitialize();
    }
};

Data& Shared()
{
    static Data data;
    return data;
}

// Loads, creates, uploads and releases every texture of the chosen kinds once per iteration,
// each followed by the bare work on its file.
void LoadAll(benchmark::State& state, const std::vector<int>& kinds)
{
    Data& data = Shared();
    if (!data.ok)
    {
        state.SkipWithError("no archive or no device");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t> bare;
    size_t count = 0;
    double loadSeconds = 0, bareSeconds = 0;
    double phases[3] = {}; // probe (the manager's load), the device's creation, decode and upload
    const int splitsBefore = TestJpgdSplits();
    for (auto _ : state)
    {
        double iteration = 0;
        for (int kind : kinds)
            for (size_t i = 0; i < data.names[kind].size(); i++)
            {
                const std::string& name = data.names[kind][i];
                const auto start = Clock::now();
                CTexture* t = CTexturesManager::LoadTexture(name.c_str());
                const auto probed = Clock::now();
                if (!t || !t->Create())
                {
                    state.SkipWithError(("cannot load " + name).c_str());
                    return;
                }
                const auto created = Clock::now();
                t->SetupToRender(0);
                const auto uploaded = Clock::now();
                CTexture::UnbindStage(0);
                CTexturesManager::ReleaseTexture(t);
                const auto middle = Clock::now();
                phases[0] += std::chrono::duration<double>(probed - start).count();
                phases[1] += std::chrono::duration<double>(created - probed).count();
                phases[2] += std::chrono::duration<double>(uploaded - created).count();
                if (!BareLoad(kind, data.files[kind][i], bare))
                    state.SkipWithError(("cannot decode " + name).c_str());
                const auto end = Clock::now();
                const double load = std::chrono::duration<double>(middle - start).count();
                iteration += load;
                bareSeconds += std::chrono::duration<double>(end - middle).count();
                count++;
            }
        state.SetIterationTime(iteration);
        loadSeconds += iteration;
    }
    const double perTexture = count ? 1e3 / double(count) : 0.0;
    state.counters["ms_per_texture"] = loadSeconds * perTexture;
    state.counters["probe_ms"] = phases[0] * perTexture;
    state.counters["device_create_ms"] = phases[1] * perTexture;
    state.counters["decode_and_upload_ms"] = phases[2] * perTexture;
    state.counters["bare_ms_per_texture"] = bareSeconds * perTexture;
    state.counters["ratio_load_over_bare"] = loadSeconds > 0 ? bareSeconds / loadSeconds : 0.0;
    // JPGs decoded in parts on more than one thread.
    state.counters["two_part_decodes"] =
        count ? double(TestJpgdSplits() - splitsBefore) / double(count) : 0.0;
    state.SetItemsProcessed(int64_t(count));
}

void BM_Jpg1024x768(benchmark::State& state)
{
    LoadAll(state, {0});
}
void BM_Dds512Dxt5(benchmark::State& state)
{
    LoadAll(state, {1});
}
void BM_Tga512x32(benchmark::State& state)
{
    LoadAll(state, {2});
}
void BM_AllTwoHundred(benchmark::State& state)
{
    LoadAll(state, {0, 1, 2});
}
} // namespace

BENCHMARK(BM_Jpg1024x768)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_Dds512Dxt5)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_Tga512x32)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.5);
BENCHMARK(BM_AllTwoHundred)->Unit(benchmark::kMillisecond)->UseManualTime()->MinWarmUpTime(0.5);

BENCHMARK_MAIN();
