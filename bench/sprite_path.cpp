// The engine's own sprite path: 2,000 64 x 64 CSprites of one sheet (a 256 x 256 TGA with 16
// frames and its .dat, written with the data-format kit) queued on the render queue in lists of
// 250 and drawn through the render device, against a direct OpenGL loop of the same quads, frame
// for frame in turn after a warm-up. The ratio of the frame rates is "ratio_to_gl". Run headless
// with SDL_VIDEODRIVER=offscreen.

#include "directglsprites.h"
#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/cfilesystem.h"
#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/csprite.h"
#include "engine/graphics/ctexturesmanager.h"
#include "tools/lib/sheetwriter.h"
#include "tools/lib/tgawriter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kSprites = 2000;
// 2000 sprites make 8 full lists per frame.
constexpr int kPerList = 250; // the sprite list holds 256
// The frames form a grid of 256 / 64 = 4 columns and 4 rows; kFrames must follow if either size
// changes.
constexpr int kSheet = 256, kFrame = 64, kFrames = 16;
constexpr int kWarmUpFrames = 10;
constexpr uint32_t kClear = 0xFF203040;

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

// B, G, R, A texels, top row first: each frame its own colours, alpha falling off from the centre
// to transparent corners, as painted sprites have.
std::vector<uint32_t> SheetTexels()
{
    std::vector<uint32_t> t(size_t(kSheet) * kSheet);
    for (int y = 0; y < kSheet; ++y)
        for (int x = 0; x < kSheet; ++x)
        {
            // Frames are numbered row by row: texel (70, 130) lies in column 1 of row 2, so in
            // frame 2 * 4 + 1 = 9.
            const int frame = (y / kFrame) * (kSheet / kFrame) + x / kFrame;
            const int fx = x % kFrame - kFrame / 2, fy = y % kFrame - kFrame / 2;
            // The squared distance from the frame's centre, scaled so that it reaches 255 about 32
            // texels out: the centre has alpha 255, and the middle of an edge (1024 / 4 = 256, cut
            // to 255) has 0.
            const int d = std::min(255, (fx * fx + fy * fy) / 4);
            // Alpha is in the top byte and blue in the lowest, which little-endian memory holds as
            // B, G, R, A. Red tells the frames apart and stays within a byte: 15 * 15 = 225.
            t[size_t(y) * kSheet + size_t(x)] = uint32_t(255 - d) << 24 | uint32_t(frame * 15) << 16 |
                                                uint32_t(x * 4 % 256) << 8 | uint32_t(y * 4 % 256);
        }
    return t;
}

struct Scene
{
    std::filesystem::path folder;
    CBenchWnd wnd;
    std::vector<CSprite*> sprites;
    std::vector<DirectGlQuad> quads;
    // Filled before the constructor's body runs; the TGA and the direct OpenGL loop both take
    // their texels from here, so they draw the same picture.
    std::vector<uint32_t> texels = SheetTexels();
    bool ok = false;

    Scene()
    {
        // The last argument 0 keeps a driver the caller has already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        g_MemManager.Initialize(64u << 20);
        CLog::GetListeners().Add(&Quiet);
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("vp3-bench-sprites-" + std::to_string(rd()));
        std::filesystem::create_directories(folder);
        vp3tools::TgaDesc tga;
        tga.width = tga.height = kSheet;
        tga.topDown = true;
        std::vector<uint8_t> bytes(texels.size() * 4);
        memcpy(bytes.data(), texels.data(), bytes.size());
        vp3tools::SheetDesc sheet;
        // The same row-by-row grid as in SheetTexels: frame 9 starts at (64, 128).
        for (int f = 0; f < kFrames; ++f)
            sheet.frames.push_back({uint16_t(f % 4 * kFrame), uint16_t(f / 4 * kFrame), kFrame, kFrame, ""});
        auto write = [&](const char* name, const std::vector<uint8_t>& data)
        {
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        };
        write("sprites.tga", vp3tools::WriteTga(tga, bytes));
        write("sprites.dat", vp3tools::WriteSheet(sheet));
        // Each step runs only if the one before it succeeded: no window without the file system,
        // and no device without the window.
        ok = CFileSystem::Initialize(folder.c_str()) &&
             wnd.CreateA(0, "vp3benchsprites", 0x94CA0000u, 0, 0, 1024, 768, nullptr, 0, nullptr);
        const RenderDeviceSettings settings = {1, RF_X8R8G8B8, RF_D24S8, 0};
        ok = ok && CRenderDevice::Initialize(&wnd, settings);
        if (!ok)
            return;
        CRenderQueue::Initialize();
        // The game's stage-0 filtering.
        CRenderDevice::SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        CRenderDevice::SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        uint32_t width = 0, height = 0;
        CRenderDevice::GetRenderTargetSize(width, height);
        std::mt19937 rng(7);
        // Both bounds are inclusive, so subtracting the frame size keeps every sprite wholly on
        // the target: at a width of 1024, x goes up to 960.
        std::uniform_int_distribution<int> px(0, int(width) - kFrame), py(0, int(height) - kFrame);
        for (int i = 0; i < kSprites && ok; ++i)
        {
            CFramesHolder* holder = CFramesHolder::Create("sprites.tga");
            ok = holder && holder->GetFrameCount() == kFrames;
            if (!ok)
            {
                // No sprite has been given this holder yet, so it is deleted here; deleting null
                // does nothing.
                delete holder;
                break;
            }
            CSprite* s = NEW CSprite(holder);
            s->SetFrame(uint32_t(i % kFrames));
            s->SetSize(CVec2(float(kFrame), float(kFrame)));
            const float x = float(px(rng)), y = float(py(rng));
            s->SetPosition(CVec2(x, y));
            sprites.push_back(s);
            CVec2 uv0, uv1;
            holder->GetFrameUVMin(uv0, uint32_t(i % kFrames));
            holder->GetFrameUVMax(uv1, uint32_t(i % kFrames));
            // The same corner, size and texture coordinates as the sprite just made, in the same
            // order, so both loops draw equal quads with equal overlap.
            quads.push_back({x, y, x + kFrame, y + kFrame, uv0.x, uv0.y, uv1.x, uv1.y});
        }
    }
    // Takes things down in reverse: sprites before the queue and textures, those before the
    // device, the device before its window, and the memory manager last. It also runs when the
    // constructor returned early, with the sprite list then empty.
    ~Scene()
    {
        for (CSprite* s : sprites)
            delete s;
        CRenderQueue::Shutdown();
        CTexturesManager::Shutdown();
        CRenderDevice::Shutdown();
        wnd.Destroy();
        CFileSystem::Deinitialize();
        std::filesystem::remove_all(folder);
        g_MemManager.Deinitialize();
    }

    void Frame()
    {
        CRenderDevice::Clear(D3DCLEAR_TARGET, kClear, 1.0f, 0);
        CRenderDevice::BeginScene();
        // The queue is drawn after every 250 sprites, before its list can fill up. The second test
        // in the inner loop ends a last list that is shorter.
        for (size_t first = 0; first < sprites.size(); first += kPerList)
        {
            for (size_t i = first; i < first + kPerList && i < sprites.size(); ++i)
                CRenderQueue::AddSprite(sprites[i], 0.0f);
            CRenderQueue::RenderObjects();
        }
        CRenderDevice::EndScene();
        CRenderDevice::Present(&wnd);
        // Waits until the drawing is done, so its cost falls into this frame's time and not into
        // the baseline's frame that follows.
        glFinish();
    }
};

void EngineSprites(benchmark::State& state)
{
    Scene scene;
    uint32_t width = 0, height = 0;
    CRenderDevice::GetRenderTargetSize(width, height);
    // Declared after the scene, so it is destroyed first, while the scene's device still exists.
    DirectGlSprites baseline;
    // The scene is tested first, so the baseline is not created when the device or the sheet
    // failed.
    if (!scene.ok || !baseline.Create(int(width), int(height), scene.texels.data(), kSheet, kSheet, true))
    {
        state.SkipWithError("no device or no sheet");
        return;
    }
    TimeAgainstBaseline(
        state, [&] { scene.Frame(); }, [&] { baseline.Frame(scene.quads, kClear); }, kWarmUpFrames);
}
} // namespace

BENCHMARK(EngineSprites)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK_MAIN();
