/*
 * Builds small mesh and texture files on the fly, runs tests on them with or without a device, and
 * fails a test that leaves meshes or textures loaded. A test writes its files through the helpers,
 * loads them through the engine and must release them before its body ends, because the counts are
 * read in TearDown. The device fixture adds a window, a device and a fixed clock on top, and takes
 * them down in reverse order before the base fixture checks for leftovers.
 */
#pragma once
// Test fixtures for meshes, mesh instances and materials: a data folder with files written by
// the data-format kit, and optionally a render device on a small window.

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/ecore/cfile.h"
#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/crenderdevice.h"
#include "engine/graphics/ctexture.h"
#include "engine/graphics/ctexturesmanager.h"
#include "platform/testing.h"
#include "support/datafolder.h"
#include "support/logcapture.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"
#include "tools/lib/tgawriter.h"

#include <string>
#include <vector>

class MeshTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The counts are read before the manager shuts down, so that leftovers are reported.
        // Objects held as fixture members would still be alive here.
        EXPECT_EQ(CMeshCollector::GetMeshCount(), 0u) << "meshes left loaded";
        EXPECT_EQ(CTexturesManager::GetTextureCount(), 0u) << "textures left loaded";
        CTexturesManager::Shutdown();
        DataFolderTest::TearDown();
    }

    // A unit quad in the z = 0 plane from (x0, y0) to (x1, y1): four vertices, two indexed triangles.
    static vp3tools::MeshDesc Quad(float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1,
                                   uint32_t flags = 0x01 | 0x02 | 0x10)
    {
        vp3tools::MeshDesc d;
        d.flags = flags;
        // Vertices run left to right, top row first. Both triangles, 0 1 2 and 2 1 3, wind
        // clockwise seen from the side the normal points to, and v grows downwards.
        const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y1, y1, y0, y0};
        for (int i = 0; i < 4; i++)
        {
            vp3tools::MeshVertex v;
            v.position = {xs[i], ys[i], 0.0f};
            v.normal = {0.0f, 0.0f, -1.0f};
            v.color = 0xFFFFFFFFu;
            v.uv[0] = {float(i & 1), float(i >> 1)};
            d.vertices.push_back(v);
        }
        d.indices = {0, 1, 2, 2, 1, 3};
        d.subsets = {{3, 0, 4, 0, 2}};
        // The corners are copied unsorted, so callers must pass x0 <= x1 and y0 <= y1 to get a
        // valid box.
        d.boxMin = {x0, y0, 0.0f};
        d.boxMax = {x1, y1, 0.0f};
        return d;
    }

    void WriteMesh(const std::string& name, const vp3tools::MeshDesc& d)
    {
        WriteFile(name, vp3tools::WriteMesh(d));
    }

    void WriteTexture(const std::string& name, uint16_t w = 4, uint16_t h = 4, uint32_t bgra = 0xFF808080u)
    {
        vp3tools::TgaDesc d;
        d.width = w;
        d.height = h;
        std::vector<uint8_t> px;
        for (int i = 0; i < w * h; i++)
            for (int b = 0; b < 4; b++)
                px.push_back(uint8_t(bgra >> (8 * b)));
        WriteFile(name, vp3tools::WriteTga(d, px));
    }
};

class MeshTestWnd : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        // Win32 refuses to register a window class whose cbSize is not set.
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
};

// With a device on a 320 x 240 window.
class MeshDeviceTest : public MeshTest
{
protected:
    MeshTestWnd m_wnd;

    void SetUp() override
    {
        MeshTest::SetUp();
        TestClockSet(10000);
        // A failed ASSERT here skips the test body, but TearDown still runs, possibly without a
        // window or device.
        ASSERT_TRUE(m_wnd.CreateA(0, "vp3meshtest", 0x94CA0000u, 0, 0, 320, 240, nullptr, 0, nullptr));
        const RenderDeviceSettings settings = {1, RF_X8R8G8B8, RF_D24S8, 1};
        ASSERT_TRUE(CRenderDevice::Initialize(&m_wnd, settings));
        TestMessageBoxTake();
    }
    void TearDown() override
    {
        CTexture::ResetStageCache();
        // The device goes before the window it was created on.
        CRenderDevice::Shutdown();
        m_wnd.Destroy();
        // The call log and the refusals are switched off so that they do not carry over into the
        // next test.
        TestD3DCallLogEnable(false);
        TestD3DRefuseClear();
        TestMessageBoxTake();
        TestClockClear();
        MeshTest::TearDown();
    }

    static DWORD RenderState(D3DRENDERSTATETYPE s)
    {
        // A recognisable start value: if the query fails and writes nothing, the test sees
        // 0xDEADBEEF and not a random number.
        DWORD v = 0xDEADBEEF;
        CRenderDevice::GetDevice()->GetRenderState(s, &v);
        return v;
    }
    static DWORD StageState(D3DTEXTURESTAGESTATETYPE t)
    {
        DWORD v = 0xDEADBEEF;
        CRenderDevice::GetDevice()->GetTextureStageState(0, t, &v);
        return v;
    }
};
