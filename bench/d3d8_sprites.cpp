// 2,000 textured, alpha-blended 64 x 64 sprites per frame: through the Direct3D stand-in (one
// DrawPrimitiveUP each) and through a minimal direct OpenGL loop in the same process, frame for
// frame in turn after a warm-up. The ratio of the two frame rates is what counts ("ratio_to_gl").
// Run with SDL_VIDEODRIVER=offscreen headless.

#include "directglsprites.h"
#include "platform/d3d8.h"
#include "platform/d3d8/d3d8_internal.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace
{

constexpr int kSprites = 2000;
constexpr int kW = 1024, kH = 768;
constexpr int kWarmUpFrames = 10;
// Packed as alpha, red, green, blue from the top byte down: red 0x20, green 0x30, blue 0x40. The
// baseline's Frame unpacks the same value, so both sides clear to one colour.
constexpr DWORD kClear = 0xFF203040;

// The field order must follow the format codes given to SetVertexShader: position with rhw,
// diffuse colour, one texture coordinate pair. The size, 28 bytes, is the stride of each draw.
struct SpriteVertex
{
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

struct Sprite
{
    float x, y;
};

// The fixed seed repeats the same layout in every run. Corners are cut to whole pixels and lie at
// most at 960, 704, so a 64-pixel sprite never leaves the target and none is clipped.
std::vector<Sprite> Sprites()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0.0f, float(kW - 64)), py(0.0f, float(kH - 64));
    std::vector<Sprite> s(kSprites);
    for (Sprite& sp : s)
        sp = {float(int(px(rng))), float(int(py(rng)))};
    return s;
}

// Alpha and red grow with x, green with y, so blending meets many alpha values. For x = 16, y = 32
// the texel is 0x40408080.
std::vector<DWORD> Texels()
{
    std::vector<DWORD> t(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t[size_t(y) * 64 + size_t(x)] = DWORD((x * 4) << 24 | (x * 4) << 16 | (y * 4) << 8 | 0x80);
    return t;
}

SDL_Window* Window()
{
    // Must come before the video start, which reads it; the final 0 keeps a driver already chosen
    // in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Static, so repeated runs of the benchmark start SDL's video once and a failure is
    // remembered.
    static bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!up)
        return nullptr;
    return SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

void StandIn(benchmark::State& state)
{
    SDL_Window* window = Window();
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kW;
    pp.BackBufferHeight = kH;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    // Present must not wait for the display's refresh, just as the baseline sets a swap interval
    // of 0.
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice8* dev = nullptr;
    std::vector<DWORD> texels = Texels();
    DirectGlSprites baseline;
    if (!window || !d3d ||
        FAILED(D3D8CreateDeviceOnSdlWindow(d3d, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev)) ||
        !baseline.Create(kW, kH, texels.data(), 64, 64, true))
    {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DTexture8* tex = nullptr;
    dev->CreateTexture(64, 64, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    memcpy(lr.pBits, texels.data(), texels.size() * 4);
    tex->UnlockRect(0);
    std::vector<Sprite> sprites = Sprites();
    std::vector<DirectGlQuad> quads;
    for (const Sprite& s : sprites)
        quads.push_back({s.x, s.y, s.x + 64.0f, s.y + 64.0f, 0, 0, 1, 1});

    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Texture times the white diffuse leaves the texel unchanged, matching the baseline's
    // GL_MODULATE with a white colour.
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    dev->SetTexture(0, tex);
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    auto frame = [&]
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, kClear, 1.0f, 0);
        dev->BeginScene();
        for (const Sprite& s : sprites)
        {
            // Direct3D 8 puts pixel centres at whole coordinates, OpenGL at halves. A sprite at
            // 100 spans 99.5 to 163.5 here and covers pixels 100 to 163, as the baseline's quad
            // from 100 to 164 does.
            float x0 = s.x - 0.5f, y0 = s.y - 0.5f, x1 = x0 + 64.0f, y1 = y0 + 64.0f;
            SpriteVertex v[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, 0, 0},
                                 {x1, y0, 0, 1, 0xFFFFFFFF, 1, 0},
                                 {x0, y1, 0, 1, 0xFFFFFFFF, 0, 1},
                                 {x1, y1, 0, 1, 0xFFFFFFFF, 1, 1}};
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(SpriteVertex));
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        // Waits for the drawing to end, so its cost falls in this frame's time and not in the
        // baseline's turn.
        glFinish();
    };
    TimeAgainstBaseline(
        state, frame, [&] { baseline.Frame(quads, kClear); }, kWarmUpFrames);
    // Unbound first, since a device holds a reference to the texture set on it; the window goes
    // last because the device presents to it.
    dev->SetTexture(0, nullptr);
    tex->Release();
    dev->Release();
    d3d->Release();
    SDL_DestroyWindow(window);
}

} // namespace

BENCHMARK(StandIn)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
BENCHMARK_MAIN();
