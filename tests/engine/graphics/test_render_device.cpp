// The render device, its caches, statistics and recovery, and the buffers across a device loss,
// seen through the calls that reach the Direct3D stand-in.

#include "engine/graphics/crenderdevice.h"

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cindexbuffer.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/cvertexbuffer.h"
#include "platform/testing.h"
#include "support/zonetest.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

class CDeviceTestWnd : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
};

const RenderDeviceSettings kSettings = {1, RF_X8R8G8B8, RF_D24S8, 1};

class RenderDeviceTest : public ZoneTest
{
protected:
    CDeviceTestWnd m_wnd;

    void SetUp() override
    {
        ZoneTest::SetUp();
        TestClockSet(10000);
        ASSERT_TRUE(m_wnd.CreateA(0, "vp3devicetest", 0x94CA0000u, 0, 0, 320, 240, nullptr, 0, nullptr));
        TestMessageBoxTake();
    }
    void TearDown() override
    {
        CRenderDevice::Shutdown();
        m_wnd.Destroy();
        TestD3DCallLogEnable(false);
        TestD3DRefuseClear();
        TestD3DSetDisplayMode(0, 0, 0);
        TestMessageBoxTake();
        TestClockClear();
        ZoneTest::TearDown();
    }
    void Init()
    {
        ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, kSettings));
        TestD3DCallLogEnable(true);
    }
    static std::vector<std::string> Log() { return TestD3DCallLogTake(); }
    static size_t Count(const std::vector<std::string>& log, const std::string& prefix)
    {
        return size_t(std::count_if(log.begin(), log.end(),
                                    [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }
    static std::vector<std::string> Starting(const std::vector<std::string>& log, const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& s : log)
            if (s.rfind(prefix, 0) == 0)
                out.push_back(s);
        return out;
    }
};

TEST_F(RenderDeviceTest, WindowedOnSixteenBitDesktopTakesItsFormat)
{
    TestD3DSetDisplayMode(0, 0, D3DFMT_R5G6B5);
    TestD3DCallLogEnable(true);
    ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, kSettings));
    int w = 0, h = 0;
    m_wnd.GetClientSize(w, h);
    std::vector<std::string> create = Starting(Log(), "CreateDevice");
    ASSERT_EQ(create.size(), 1u);
    // Hardware vertex processing on a pure device, the client size, R5G6B5, COPY, refresh 0.
    EXPECT_EQ(create[0], "CreateDevice 0 1 80 " + std::to_string(w) + " " + std::to_string(h) + " 23 3 1 0");
    uint32_t rw, rh;
    CRenderDevice::GetRenderTargetSize(rw, rh);
    EXPECT_EQ(rw, uint32_t(w));
    EXPECT_EQ(rh, uint32_t(h));
}

TEST_F(RenderDeviceTest, CreationFallsBackThroughVertexProcessingKinds)
{
    TestD3DRefuse("CreateDevice", 2);
    TestD3DCallLogEnable(true);
    ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, kSettings));
    std::vector<std::string> create = Starting(Log(), "CreateDevice");
    ASSERT_EQ(create.size(), 3u);
    EXPECT_EQ(create[0].rfind("CreateDevice 0 1 80 ", 0), 0u);
    EXPECT_EQ(create[1].rfind("CreateDevice 0 1 128 ", 0), 0u);
    EXPECT_EQ(create[2].rfind("CreateDevice 0 1 32 ", 0), 0u);
    EXPECT_TRUE(CRenderDevice::IsInitialized());
}

TEST_F(RenderDeviceTest, InitializeFailuresShowTheirBox)
{
    // Each failure after the Direct3D object exists releases it again.
    struct Case
    {
        const char* refuse;
        int times;
        const char* text;
        size_t released;
    } cases[] = {
        {"Direct3DCreate8", 1, "Sorry, Can't create Direct3D8.", 0},
        {"GetAdapterDisplayMode", 1, "Sorry, Can't get current display mode.", 1},
        {"CreateDevice", 3, "Sorry, Can't create Direct3D device.", 1},
    };
    for (const Case& c : cases)
    {
        TestD3DRefuse(c.refuse, c.times);
        TestD3DCallLogEnable(true);
        EXPECT_FALSE(CRenderDevice::Initialize(&m_wnd, kSettings)) << c.refuse;
        EXPECT_EQ(Count(Log(), "IDirect3D8.Release"), c.released) << c.refuse;
        TestD3DCallLogEnable(false);
        std::vector<TestMessageBox> boxes = TestMessageBoxTake();
        ASSERT_EQ(boxes.size(), 1u) << c.refuse;
        EXPECT_EQ(boxes[0].caption, "Crash!");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].type, 0x2010u);
        CRenderDevice::Shutdown();
        TestD3DRefuseClear();
    }
}

// A state the defaults set reaches the device when it changes, also after a reset put the
// default back (a stale cache entry would filter it).
TEST_F(RenderDeviceTest, EveryDefaultStateIsCached)
{
    Init();
    CRenderDevice::SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    CRenderDevice::SetRenderState(D3DRS_COLORVERTEX, TRUE);
    CRenderDevice::SetRenderState(D3DRS_NORMALIZENORMALS, TRUE); // the default
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetRenderState 29 0", "SetRenderState 141 1"}));
    CRenderDevice::SetDefaultStates();
    Log();
    CRenderDevice::SetRenderState(D3DRS_COLORVERTEX, TRUE);
    EXPECT_EQ(Log(), std::vector<std::string>{"SetRenderState 141 1"});
}

// The caches let a value through only when it changes; beyond their ranges states go through
// uncached, stages above 3 are dropped and transforms above 6 are ignored.
TEST_F(RenderDeviceTest, CachesFilterTheCalls)
{
    Init();
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    CRenderDevice::SetRenderState(D3DRS_ZENABLE, TRUE); // the default
    EXPECT_EQ(Log(), std::vector<std::string>{"SetRenderState 27 1"});
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    EXPECT_EQ(Log(), std::vector<std::string>{"SetRenderState 27 0"});

    CRenderDevice::SetRenderState(D3DRS_POSITIONORDER, 1);
    CRenderDevice::SetRenderState(D3DRS_POSITIONORDER, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetRenderState 172 1", "SetRenderState 172 1"}));

    CRenderDevice::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE); // the default
    CRenderDevice::SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    CRenderDevice::SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    CRenderDevice::SetTextureStageState(4, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    CRenderDevice::SetTextureStageState(0, 29, 5);
    CRenderDevice::SetTextureStageState(0, 29, 5);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetTextureStageState 1 1 2", "SetTextureStageState 0 29 5",
                                               "SetTextureStageState 0 29 5"}));

    CMatrix4 m;
    m.SetIdentity();
    m.m[12] = 3.0f;
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_WORLD); // already identity
    EXPECT_TRUE(Log().empty());
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_WORLD, m);
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_WORLD);
    CRenderDevice::SetTransformIdentity(CRenderDevice::TRANSFORM_WORLD);
    CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_TEXTURE0, m);
    CRenderDevice::SetTransform(7, m);
    CRenderDevice::SetTransformIdentity(9);
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetTransform 256", "SetTransform 256", "SetTransform 16"}));
}

// Defaults: the cached states are in the cache, stages 4 to 7 get POINT minification, all
// seven transforms are identity.
TEST_F(RenderDeviceTest, DefaultStates)
{
    Init();
    CRenderDevice::SetDefaultStates();
    std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "SetTextureStageState"), 8u * 27u + 6u);
    EXPECT_EQ(Count(log, "SetTransform"), 7u);
    EXPECT_EQ(Count(log, "SetRenderState 172 3"), 1u);
    EXPECT_EQ(Count(log, "SetRenderState 173 1"), 1u);
    EXPECT_EQ(Count(log, "SetTextureStageState 3 17 2"), 1u);
    EXPECT_EQ(Count(log, "SetTextureStageState 4 17 1"), 1u);
    EXPECT_EQ(Count(log, "SetTextureStageState 0 2 0"), 1u);  // stage 0: DIFFUSE
    EXPECT_EQ(Count(log, "SetTextureStageState 2 11 2"), 1u); // its own coordinates
    CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    CRenderDevice::SetTextureStageState(2, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    CRenderDevice::SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    EXPECT_TRUE(Log().empty());
}

TEST_F(RenderDeviceTest, FormatsAndCompatibleFormat)
{
    EXPECT_EQ(CRenderDevice::FromD3DFormat(1), 42u);
    EXPECT_EQ(CRenderDevice::FromD3DFormat(D3DFMT_X8R8G8B8), uint32_t(RF_X8R8G8B8));
    EXPECT_EQ(CRenderDevice::FromD3DFormat(D3DFMT_DXT5), uint32_t(RF_DXT5));
    EXPECT_EQ(CRenderDevice::FromD3DFormat(12345), 0u);
    EXPECT_EQ(CRenderDevice::ToD3DFormat(RF_D24S8), D3DFMT_D24S8);
    EXPECT_EQ(CRenderDevice::ToD3DFormat(99), D3DFMT_UNKNOWN);
    const uint32_t bpp[14] = {0, 3, 4, 4, 2, 2, 2, 2, 1, 1, 2, 2, 4, 4};
    for (uint32_t f = 0; f < 14; ++f)
        EXPECT_EQ(CRenderDevice::GetBytesPerPixel(f), bpp[f]) << f;

    Init();
    // Against an X8R8G8B8 adapter, R5G6B5 and X1R5G5B5 are tried and refused.
    EXPECT_EQ(CRenderDevice::FindCompatibleFormat(RF_R5G6B5, RF_X8R8G8B8, true), uint32_t(RF_X1R5G5B5));
    std::vector<std::string> checks = Starting(Log(), "CheckDeviceType");
    EXPECT_EQ(checks,
              (std::vector<std::string>{"CheckDeviceType 0 1 23 22 1", "CheckDeviceType 0 1 24 22 1"}));
    std::vector<TestMessageBox> boxes = TestMessageBoxTake();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sorry, Can't find compatible display format.");
    EXPECT_EQ(boxes[0].type, 0x10u);
    EXPECT_EQ(CRenderDevice::FindCompatibleFormat(RF_A8R8G8B8, RF_R5G6B5, true), uint32_t(RF_R5G6B5));
    EXPECT_TRUE(TestMessageBoxTake().empty());
}

// Frame rates: 20 ms between Presents is 50 frames per second; no time at all counts as 1 ms;
// the average is the window's frames over its seconds, truncated; once the window passes 3000 ms
// the maximum and the average start over with the frame that passed it.
TEST_F(RenderDeviceTest, PresentStatistics)
{
    Init();
    struct Step
    {
        DWORD ms;
        uint32_t current, maximum, average;
    };
    const Step steps[] = {
        {20, 50, 50, 50},     // 1 frame in 20 ms
        {0, 1000, 1000, 100}, // 2 frames in 20 ms
        {20, 50, 1000, 75},   // 3 in 40
        {7, 142, 1000, 85},   // 4 in 47: 85.1
    };
    for (const Step& s : steps)
    {
        TestClockAdvance(s.ms);
        CRenderDevice::Present(nullptr);
        EXPECT_EQ(CRenderDevice::GetCurrentFps(), s.current) << s.ms;
        EXPECT_EQ(CRenderDevice::GetMaxFps(), s.maximum) << s.ms;
        EXPECT_EQ(CRenderDevice::GetAverageFps(), s.average) << s.ms;
    }
    for (int i = 0; i < 147; ++i)
    {
        TestClockAdvance(20);
        CRenderDevice::Present(nullptr);
    }
    EXPECT_EQ(CRenderDevice::GetMaxFps(), 1000u) << "2987 ms: still the first window";
    EXPECT_EQ(CRenderDevice::GetAverageFps(), 50u) << "151 frames in 2.987 s: 50.55";
    TestClockAdvance(20);
    CRenderDevice::Present(nullptr);
    EXPECT_EQ(CRenderDevice::GetMaxFps(), 50u) << "3007 ms: the window restarted with this frame";
    EXPECT_EQ(CRenderDevice::GetAverageFps(), 50u);

    CRenderDevice::BeginScene();
    CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLESTRIP, 0, 2);
    CRenderDevice::Draw(CRenderDevice::PRIM_LINELIST, 0, 5);
    CRenderDevice::EndScene();
    EXPECT_EQ(CRenderDevice::GetDrawCallCount(), 2u);
    EXPECT_EQ(CRenderDevice::GetTriangleCount(), 2u);
    EXPECT_EQ(CRenderDevice::GetSceneCount(), 1u);
    CRenderDevice::Present(nullptr);
    EXPECT_EQ(CRenderDevice::GetDrawCallCount(), 0u);
    EXPECT_EQ(Count(Log(), "DrawPrimitive 5 0 2"), 1u);
}

// Corners at exact halves of a pixel round away from zero: on 320 x 240, x from 2.5 to 162.5
// and y from 7.5 to 127.5 give the viewport (3, 8) of 160 x 120.
TEST_F(RenderDeviceTest, ViewportRounding)
{
    m_wnd.Destroy();
    ASSERT_TRUE(m_wnd.CreateA(0, "vp3devicetest", 0x90000000u, 0, 0, 320, 240, nullptr, 0, nullptr))
        << "a popup: its client area is the whole window";
    Init();
    uint32_t w, h;
    CRenderDevice::GetRenderTargetSize(w, h);
    ASSERT_EQ(w, 320u);
    ASSERT_EQ(h, 240u);
    CRenderDevice::SetViewport(CVec2(1.0f / 128, 1.0f / 32), CVec2(65.0f / 128, 17.0f / 32));
    EXPECT_EQ(Log(), std::vector<std::string>{"SetViewport 3 8 160 120 0 1"});
    CVec2 size;
    CRenderDevice::GetViewportSize(size);
    EXPECT_EQ(size.x, 160.0f);
    EXPECT_EQ(size.y, 120.0f);
    CRenderDevice::SetViewport(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
    EXPECT_EQ(Log(), std::vector<std::string>{"SetViewport 0 0 320 240 0 1"});
}

// NOTRESET leads to Reset, also with the buffers still bound; the defaults are sent again, the
// viewport restored and the resources recreated in their order, holding their system copies.
TEST_F(RenderDeviceTest, RecoveryResetsAndRecreates)
{
    Init();
    CVertexBuffer vb(0x85, 4, false);
    CIndexBuffer ib(2, 6, false);
    ASSERT_TRUE(vb.Create());
    ASSERT_TRUE(ib.Create());
    vb.SetStream();
    ib.SetIndices();
    CRenderDevice::SetViewport(CVec2(0.0f, 0.0f), CVec2(0.5f, 0.5f));
    TestD3DMakeLost(0);
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
    EXPECT_TRUE(CRenderDevice::IsLost());
    // A quad written while lost and never bound: pre-transformed, green.
    struct V
    {
        float x, y, z, rhw;
        uint32_t color;
    };
    const V quad[4] = {{1.5f, 1.5f, 0, 1, 0xFF00FF00},
                       {9.5f, 1.5f, 0, 1, 0xFF00FF00},
                       {1.5f, 9.5f, 0, 1, 0xFF00FF00},
                       {9.5f, 9.5f, 0, 1, 0xFF00FF00}};
    void* p = vb.Lock(0, 0);
    ASSERT_NE(p, nullptr);
    memcpy(p, quad, sizeof(quad));
    vb.Unlock();
    Log();
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    EXPECT_FALSE(CRenderDevice::IsLost());
    std::vector<std::string> log = Log();
    auto at = [&](const std::string& prefix)
    {
        for (size_t i = 0; i < log.size(); ++i)
            if (log[i].rfind(prefix, 0) == 0)
                return int(i);
        return -1;
    };
    ASSERT_GE(at("VertexBuffer.Release"), 0);
    EXPECT_LT(at("VertexBuffer.Release"), at("Reset"));
    EXPECT_LT(at("Reset"), at("SetViewport"));
    EXPECT_LT(at("SetViewport"), at("SetRenderState 7 1"));
    EXPECT_LT(at("SetRenderState 7 1"), at("CreateVertexBuffer"));
    EXPECT_LT(at("CreateVertexBuffer"), at("CreateIndexBuffer"));
    EXPECT_EQ(Count(log, "Device.Release"), 0u);
    EXPECT_TRUE(vb.IsCreated());
    EXPECT_TRUE(ib.IsCreated());
    EXPECT_EQ(CBaseRenderResource::GetRegistered(0), &vb);
    EXPECT_EQ(CBaseRenderResource::GetRegistered(1), &ib);
    // The recreated buffer was filled whole from its copy: nothing is left to upload, and it
    // draws what was written.
    EXPECT_TRUE(vb.GetDirtyRange().IsEmpty());
    CRenderDevice::SetViewport(CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f));
    CRenderDevice::Clear(D3DCLEAR_TARGET, 0, 1.0f, 0);
    CRenderDevice::BeginScene();
    CRenderDevice::SetRenderState(D3DRS_ZENABLE, FALSE);
    CRenderDevice::SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    CRenderDevice::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    CRenderDevice::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    vb.SetStream();
    EXPECT_EQ(Starting(Log(), "VertexBuffer.Lock").size(), 0u);
    CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLESTRIP, 0, 2);
    CRenderDevice::EndScene();
    ASSERT_EQ(CRenderDevice::Present(nullptr), D3D_OK);
    std::vector<DWORD> px;
    UINT w = 0, h = 0;
    ASSERT_TRUE(TestD3DReadFrame(px, w, h));
    EXPECT_EQ(px[size_t(5) * w + 5] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(px[size_t(12) * w + 12] & 0xFFFFFF, 0u);
}

// A resource that waits for a device does not keep the created ones from being released before
// the reset: the device is reset, not replaced, and both are created on it.
TEST_F(RenderDeviceTest, RecoveryReleasesEveryResourceAlsoWithOthersWaiting)
{
    CVertexBuffer waiting(0x85, 4, false);
    EXPECT_FALSE(waiting.Create()); // no device yet
    Init();
    CVertexBuffer created(0x85, 4, false);
    ASSERT_TRUE(created.Create());
    ASSERT_TRUE(CBaseRenderResource::HasLostResources());
    TestD3DMakeLost(0);
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
    Log();
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "Device.Release"), 0u);
    EXPECT_EQ(Starting(log, "CreateDevice").size(), 0u);
    EXPECT_TRUE(waiting.IsCreated());
    EXPECT_TRUE(created.IsCreated());
    EXPECT_FALSE(CBaseRenderResource::HasLostResources());
    // Both belong to the device now: binding them reaches it.
    created.SetStream();
    waiting.SetStream();
    EXPECT_EQ(Count(Log(), "SetStreamSource 0 "), 2u);
    CRenderDevice::BeginScene();
    CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLESTRIP, 0, 2);
    CRenderDevice::EndScene();
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3D_OK);
}

// The texture-stage cache starts empty with every device and after every reset: a texture
// bound before is bound again.
TEST_F(RenderDeviceTest, TheStageCacheStartsEmptyWithEachDevice)
{
    class CPlainTexture : public CTexture
    {
    public:
        CPlainTexture() : CTexture(KIND_STATIC, 4, 4, RF_A8R8G8B8, 1) {}
        void SetupToRender(uint32_t stage) override { BindToStage(stage); }
        const char* GetName() const override { return "plain"; }
    };
    Init();
    CPlainTexture texture;
    ASSERT_TRUE(texture.Create());
    texture.SetupToRender(0);
    EXPECT_EQ(CTexture::GetBoundTexture(0), texture.GetD3DTexture());

    CRenderDevice::Shutdown();
    EXPECT_EQ(CTexture::GetBoundTexture(0), nullptr);
    texture.Release();
    ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, kSettings));
    EXPECT_EQ(CTexture::GetBoundTexture(0), nullptr);
    ASSERT_TRUE(texture.Create());
    Log();
    texture.SetupToRender(0);
    EXPECT_EQ(Count(Log(), "SetTexture 0 "), 1u);

    TestD3DMakeLost(0);
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    EXPECT_EQ(CTexture::GetBoundTexture(0), nullptr);
    Log();
    texture.SetupToRender(0);
    EXPECT_EQ(Count(Log(), "SetTexture 0 "), 1u);
    texture.Release();
}

// Ten LOST answers lead to a new device; when that fails too the box shows, no device is
// left, and buffers made meanwhile wait until a device returns.
TEST_F(RenderDeviceTest, RecoveryCreatesANewDeviceOrFails)
{
    Init();
    TestD3DMakeLost(100);
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "TestCooperativeLevel"), 11u);
    EXPECT_EQ(Count(log, "Device.Release"), 1u);
    EXPECT_EQ(Starting(log, "CreateDevice").size(), 1u);
    EXPECT_TRUE(CRenderDevice::IsInitialized());

    TestD3DMakeLost(100);
    EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
    TestD3DRefuse("CreateDevice", 2);
    EXPECT_FALSE(CRenderDevice::RestoreLostDevice());
    EXPECT_FALSE(CRenderDevice::IsInitialized());
    std::vector<TestMessageBox> boxes = TestMessageBoxTake();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sorry, Can't create Direct3D device.");
    EXPECT_EQ(boxes[0].type, 0x2010u);
    EXPECT_EQ(Starting(Log(), "CreateDevice").size(), 2u); // hardware and mixed only

    // Without a device nothing reaches Direct3D, and a new buffer waits on the lost list.
    CRenderDevice::SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    CRenderDevice::Clear(1, 0, 1.0f, 0);
    CRenderDevice::Draw(CRenderDevice::PRIM_TRIANGLELIST, 0, 1);
    CVertexBuffer vb(0x85, 4, false);
    EXPECT_FALSE(vb.Create());
    vb.SetStream();
    EXPECT_TRUE(Log().empty());
    ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
    EXPECT_TRUE(vb.IsCreated());
    EXPECT_FALSE(CBaseRenderResource::HasLostResources());
}

// Binding uploads the hull of the changed ranges once; a refused creation or lock binds
// nothing and keeps the range.
TEST_F(RenderDeviceTest, BufferUploadsAndRefusals)
{
    Init();
    CVertexBuffer vb(0x25, 50, true);
    ASSERT_TRUE(vb.Create());
    vb.Lock(10, 10);
    vb.Unlock();
    vb.Lock(30, 10);
    vb.Unlock();
    Log();
    vb.SetStream();
    std::vector<std::string> log = Log();
    std::vector<std::string> locks = Starting(log, "VertexBuffer.Lock");
    ASSERT_EQ(locks.size(), 1u);
    EXPECT_NE(locks[0].find(" 320 960 8192"), std::string::npos) << locks[0]; // DISCARD for a dynamic buffer
    EXPECT_EQ(Count(log, "SetStreamSource 0 "), 1u);
    EXPECT_EQ(Count(log, "SetVertexShader 578"), 1u);
    vb.SetStream();
    EXPECT_EQ(Starting(Log(), "VertexBuffer.Lock").size(), 0u);

    vb.Lock(0, 1);
    TestD3DRefuse("Lock", 1);
    vb.SetStream();
    EXPECT_EQ(vb.GetDirtyRange().count, 1u);
    vb.SetStream();
    EXPECT_TRUE(vb.GetDirtyRange().IsEmpty());

    TestD3DRefuse("CreateIndexBuffer", 1);
    CIndexBuffer ib(2, 6, false);
    EXPECT_FALSE(ib.Create());
    EXPECT_FALSE(CBaseRenderResource::HasLostResources());
    Log();
    ib.SetIndices();
    EXPECT_EQ(Log(), std::vector<std::string>{"SetIndices 0 0"});
}

// Releasing and recreating everything keeps the registration order, although unregistering
// moves the last entry into the hole.
TEST_F(RenderDeviceTest, ReleaseAllKeepsTheOrder)
{
    Init();
    CVertexBuffer a(0x01, 3, false), b(0x01, 3, false), c(0x01, 3, false);
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    ASSERT_TRUE(c.Create());
    CBaseRenderResource::ReleaseAll();
    EXPECT_EQ(CBaseRenderResource::GetRegisteredCount(), 0u);
    EXPECT_TRUE(CBaseRenderResource::HasLostResources());
    CBaseRenderResource::RecreateAll();
    ASSERT_EQ(CBaseRenderResource::GetRegisteredCount(), 3u);
    EXPECT_EQ(CBaseRenderResource::GetRegistered(0), &a);
    EXPECT_EQ(CBaseRenderResource::GetRegistered(1), &b);
    EXPECT_EQ(CBaseRenderResource::GetRegistered(2), &c);
    a.Release();
    EXPECT_EQ(CBaseRenderResource::GetRegistered(0), &c);
}

// A perspective camera over the whole render target.
TEST_F(RenderDeviceTest, PerspectiveCamera)
{
    Init();
    CCamera::SetNearPlane(0.1f);
    CCamera::SetFarPlane(100.0f);
    uint32_t w, h;
    CRenderDevice::GetRenderTargetSize(w, h);
    CPerspectiveCamera cam;
    cam.SetPosition(CVec3(0.0f, 0.0f, 0.0f));
    cam.SetTarget(CVec3(0.0f, 0.0f, 1.0f));
    cam.SetFov(MATH_PI / 3.0f);
    cam.Update();
    const float* p = cam.GetProjectionMatrix().m;
    EXPECT_NEAR(p[5], 1.7320508f, 1e-5f);
    EXPECT_NEAR(p[0], 1.7320508f * float(h) / float(w), 1e-5f);
    EXPECT_FLOAT_EQ(p[11], 1.0f);
    EXPECT_NEAR(p[10], 100.1f / 99.9f, 1e-5f);
    EXPECT_NEAR(p[14], 2.0f * 100.0f * 0.1f / (0.1f - 100.0f), 1e-5f);

    cam.SetPosition(CVec3(1.0f, 2.0f, -3.0f));
    cam.SetTarget(CVec3(2.0f, 1.0f, 4.0f));
    cam.Update();
    CVec2 s;
    cam.Project(s, cam.GetTarget());
    EXPECT_NEAR(s.x, 0.5f, 1e-3f);
    EXPECT_NEAR(s.y, 0.5f, 1e-3f);
    CVec3 d;
    cam.Unproject(d, CVec2(0.5f, 0.5f));
    CVec3 want = cam.GetTarget() - cam.GetPosition();
    want = want * (1.0f / want.Length());
    EXPECT_NEAR(d.x, want.x, 0.01f);
    EXPECT_NEAR(d.y, want.y, 0.01f);
    EXPECT_NEAR(d.z, want.z, 0.01f);
}

} // namespace
