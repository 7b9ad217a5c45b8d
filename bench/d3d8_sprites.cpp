// 2,000 textured, alpha-blended 64 x 64 sprites per frame: through the Direct3D stand-in (one
// DrawPrimitiveUP each) and through a minimal direct OpenGL loop in the same process. The
// ratio of the two frame rates is what counts. Run with SDL_VIDEODRIVER=offscreen headless.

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

std::vector<Sprite> Sprites()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> px(0.0f, float(kW - 64)), py(0.0f, float(kH - 64));
    std::vector<Sprite> s(kSprites);
    for (Sprite& sp : s)
        sp = {float(int(px(rng))), float(int(py(rng)))};
    return s;
}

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
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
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
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice8* dev = nullptr;
    if (!window || !d3d ||
        FAILED(D3D8CreateDeviceOnSdlWindow(d3d, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev)))
    {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DTexture8* tex = nullptr;
    dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex);
    D3DLOCKED_RECT lr;
    tex->LockRect(0, &lr, nullptr, 0);
    std::vector<DWORD> texels = Texels();
    memcpy(lr.pBits, texels.data(), texels.size() * 4);
    tex->UnlockRect(0);
    std::vector<Sprite> sprites = Sprites();

    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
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
    for (auto _ : state)
    {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0);
        dev->BeginScene();
        for (const Sprite& s : sprites)
        {
            float x0 = s.x - 0.5f, y0 = s.y - 0.5f, x1 = x0 + 64.0f, y1 = y0 + 64.0f;
            SpriteVertex v[4] = {{x0, y0, 0, 1, 0xFFFFFFFF, 0, 0},
                                 {x1, y0, 0, 1, 0xFFFFFFFF, 1, 0},
                                 {x0, y1, 0, 1, 0xFFFFFFFF, 0, 1},
                                 {x1, y1, 0, 1, 0xFFFFFFFF, 1, 1}};
            dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(SpriteVertex));
        }
        dev->EndScene();
        dev->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    dev->SetTexture(0, nullptr);
    tex->Release();
    dev->Release();
    d3d->Release();
    SDL_DestroyWindow(window);
}

// The same frame with the fewest OpenGL calls: one client-array draw per sprite.
void DirectOpenGl(benchmark::State& state)
{
    SDL_Window* window = Window();
    SDL_GLContext ctx = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!ctx)
    {
        state.SkipWithError("no context");
        return;
    }
    SDL_GL_MakeCurrent(window, ctx);
    SDL_GL_SetSwapInterval(0);
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    std::vector<DWORD> texels = Texels();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, 0x80E1 /* GL_BGRA */, GL_UNSIGNED_BYTE,
                 texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kW, kH, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4f(1, 1, 1, 1);
    std::vector<Sprite> sprites = Sprites();
    float pos[8], uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glVertexPointer(2, GL_FLOAT, 0, pos);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    for (auto _ : state)
    {
        glClearColor(0.125f, 0.1875f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const Sprite& s : sprites)
        {
            float x0 = s.x, y0 = s.y, x1 = x0 + 64.0f, y1 = y0 + 64.0f;
            const float p[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
            memcpy(pos, p, sizeof(p));
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    glDeleteTextures(1, &tex);
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(window);
}

} // namespace

BENCHMARK(StandIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
