// The frame of the busiest location of the demo data: the scene with the most hidden objects,
// overlay sprites, actors and emitters once loaded, picked by counting them in every scene of the
// game's order. Its frame is timed in three phases: the engine's update (scripts, the game's
// objects, input), the queue (the game's render calls, the render queue and the stand-in's
// vertex work up to EndScene) and the device's drawing (Present and the rasterizer until done).
// Beside it, a direct OpenGL loop draws the same frame: every draw the stand-in handed to OpenGL,
// captured once, replayed with the same textures' sizes and blending. Run headless with
// SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy.

#include "directglsprites.h"
#include "engine/ecore/ckeyboard.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cauxgeom.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/crenderqueue.h"
#include "game/cscriptsystem.h"
#include "game/cvp3location.h"
#include "game/locations/scenetable.h"
#include "gamebench.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kSettlePasses = 60; // fades and the scene's opening script run out
constexpr int kWarmUpFrames = 10;
constexpr uint32_t kClear = 0xFF000000u;

struct Census
{
    int index = -1;
    int hidden = 0, overlays = 0, actors = 0, emitters = 0;
    int Total() const { return hidden + overlays + actors + emitters; }
};

template <typename Get> int CountOf(Get get, int max)
{
    int n = 0;
    for (int i = 0; i < max; ++i)
        n += get(i) != nullptr;
    return n;
}

Census Count(const CVP3Location& l, int index)
{
    Census c;
    c.index = index;
    c.hidden = CountOf([&](int i) { return l.GetHiddenObject(i); }, CVP3Location::MAX_HIDDEN_OBJECTS);
    c.overlays = CountOf([&](int i) { return l.GetOverlaySprite(i); }, CVP3Location::MAX_OVERLAY_SPRITES);
    c.actors = CountOf([&](int i) { return l.GetActor(i); }, CVP3Location::MAX_ACTORS);
    c.emitters = CountOf([&](int i) { return l.GetEmitter(i); }, CVP3Location::MAX_EMITTERS);
    return c;
}

bool InScene(const char* name)
{
    const CVP3Location* l = CGameApp::GetCurrentLocation();
    return CGameApp::GetState() == CGameApp::STATE_LOCATION && l && std::string(l->GetName()) == name;
}

// Every scene of the game's order entered in turn; the one with the most objects, the first of
// equals.
Census Busiest()
{
    Census best;
    for (int i = 0; i < g_iSceneTableSize; ++i)
    {
        CGameApp::StartLocation(g_SceneTable[i].pszName);
        GameBenchSandbox::Pass(kSettlePasses);
        if (!InScene(g_SceneTable[i].pszName))
            continue;
        const Census c = Count(*CGameApp::GetCurrentLocation(), i);
        fprintf(stderr, "%-6s hidden %2d overlays %2d actors %d emitters %d\n", g_SceneTable[i].pszName,
                c.hidden, c.overlays, c.actors, c.emitters);
        if (best.index < 0 || c.Total() > best.Total())
            best = c;
    }
    return best;
}

struct Phases
{
    std::vector<double> update, queue, device;
};

// One turn of the game's loop on the test clock, as CGameApp::Frame runs it, each phase timed.
void TimedFrame(Phases& phases)
{
    constexpr float dt = 0.03f;
    TestClockAdvance(30);
    const auto t0 = std::chrono::steady_clock::now();
    CScriptSystem::Update(dt);
    CGameApp::Process(dt);
    CRenderQueue::AdvanceTime(dt);
    CMouse::Update();
    CKeyboard::Update();
    if (CPerspectiveCamera* camera = CRenderQueue::GetCamera())
        camera->Update();
    const auto t1 = std::chrono::steady_clock::now();
    CRenderDevice::Clear(3, 0, 1.0f, 0);
    CRenderDevice::BeginScene();
    CAuxGeom::BeginFrame();
    CGameApp::Render();
    CAuxGeom::Update();
    CAuxGeom::Render(nullptr);
    CRenderDevice::EndScene();
    const auto t2 = std::chrono::steady_clock::now();
    CRenderDevice::Present(nullptr);
    glFinish();
    const auto t3 = std::chrono::steady_clock::now();
    // The loop's second advance of the render clock.
    CRenderQueue::AdvanceTime(dt);
    phases.update.push_back(std::chrono::duration<double>(t1 - t0).count());
    phases.queue.push_back(std::chrono::duration<double>(t2 - t1).count());
    phases.device.push_back(std::chrono::duration<double>(t3 - t2).count());
}

// The frame as the stand-in hands it to OpenGL, with a texture of the same size for each of its
// textures (a pattern with varying alpha: the content does not change the work).
std::vector<DirectGlDraw> CaptureFrame(DirectGlSprites& baseline, size_t& triangles)
{
    Phases ignored;
    TestD3DDrawCaptureEnable(true);
    TimedFrame(ignored);
    std::vector<TestD3DDraw> captured = TestD3DDrawCaptureTake();
    TestD3DDrawCaptureEnable(false);
    std::map<DWORD, int> textures;
    std::vector<DirectGlDraw> draws;
    triangles = 0;
    for (TestD3DDraw& d : captured)
    {
        int texture = -1;
        if (d.texture)
        {
            auto it = textures.find(d.texture);
            if (it == textures.end())
            {
                std::vector<uint32_t> texels(size_t(d.texWidth) * d.texHeight);
                for (size_t i = 0; i < texels.size(); ++i)
                    texels[i] = uint32_t(i * 2654435761u) | 0x40000000u;
                it = textures
                         .emplace(d.texture,
                                  baseline.AddTexture(int(d.texWidth), int(d.texHeight), texels.data()))
                         .first;
            }
            texture = it->second;
        }
        const size_t vertices = d.vertices.size() / 6;
        triangles += d.mode == GL_TRIANGLES ? vertices / 3 : (vertices >= 3 ? vertices - 2 : 0);
        draws.push_back({GLenum(d.mode), texture, d.blend, std::move(d.vertices)});
    }
    return draws;
}

void BusiestLocationFrame(benchmark::State& state)
{
    GameBenchSandbox sandbox;
    if (GameStartup() != GAME_STARTED)
    {
        state.SkipWithError("the game did not start");
        return;
    }
    GameBenchSandbox::Pass();
    const Census busiest = Busiest();
    if (busiest.index < 0)
    {
        state.SkipWithError("no scene started");
        GameShutdown();
        return;
    }
    const char* const name = g_SceneTable[busiest.index].pszName;
    state.SetLabel(name);
    CGameApp::StartLocation(name);
    GameBenchSandbox::Pass(kSettlePasses);

    uint32_t width = 0, height = 0;
    CRenderDevice::GetRenderTargetSize(width, height);
    const uint32_t white = 0xFFFFFFFFu;
    DirectGlSprites baseline;
    if (!InScene(name) || !baseline.Create(int(width), int(height), &white, 1, 1, true))
    {
        state.SkipWithError("no scene or no baseline context");
        GameShutdown();
        return;
    }
    size_t triangles = 0;
    const std::vector<DirectGlDraw> draws = CaptureFrame(baseline, triangles);

    Phases phases;
    auto measured = [&] { TimedFrame(phases); };
    auto direct = [&] { baseline.Frame(draws, kClear); };
    for (int i = 0; i < kWarmUpFrames; ++i)
    {
        measured();
        direct();
    }
    phases = Phases();
    TimeAgainstBaseline(state, measured, direct, 0);
    if (!InScene(name))
        state.SkipWithError("the scene changed while it was timed");

    const double update = MedianOf(phases.update), queue = MedianOf(phases.queue),
                 device = MedianOf(phases.device);
    state.counters["update_ms"] = update * 1e3;
    state.counters["queue_ms"] = queue * 1e3;
    state.counters["device_ms"] = device * 1e3;
    // The drawing alone (queue and device) against the direct loop's frame.
    state.counters["draw_ratio_to_gl"] = (1.0 / state.counters["gl_fps"]) / (queue + device);
    state.counters["hidden"] = busiest.hidden;
    state.counters["overlays"] = busiest.overlays;
    state.counters["actors"] = busiest.actors;
    state.counters["emitters"] = busiest.emitters;
    state.counters["draws"] = double(draws.size());
    state.counters["triangles"] = double(triangles);
    GameShutdown();
}
BENCHMARK(BusiestLocationFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);
} // namespace

BENCHMARK_MAIN();
