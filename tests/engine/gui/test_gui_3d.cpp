// 3D controls with a mesh instance attached: the drag 3D control turns it a quarter of pi per
// second while not dragged, and the control draws it in a viewport of its own rectangle.

#include "engine/graphics/cmeshcollector.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/ctexturesmanager.h"
#include "engine/gui/c3dctrl.h"
#include "engine/gui/cdrag3dctrl.h"
#include "gui_fixture.h"
#include "tools/lib/meshinstancewriter.h"
#include "tools/lib/meshwriter.h"

#include <cmath>

namespace
{
// Attaches a mesh instance to the two kinds of 3D control and checks how the controls turn and
// draw it. Open writes a flat quad mesh, an instance file naming it and a window with both
// controls, then loads the instance and the window, and each test attaches the instance to one
// control. The turning test reads the angle, matrix and box after timed frames. The drawing test
// records the Direct3D calls of a frame and inspects their text.
class Gui3DTest : public GuiTest
{
protected:
    // The mesh count is checked after the instance is gone, which proves that deleting the
    // instance gave up its mesh. The textures and the device go last. Deleting a null pointer does
    // nothing, so this also works when Open stopped early.
    void TearDown() override
    {
        delete m_pWindow;
        delete m_pInstance;
        EXPECT_EQ(CMeshCollector::GetMeshCount(), 0u);
        CTexturesManager::Shutdown();
        GuiTest::TearDown();
    }
    void Open()
    {
        vp3tools::MeshDesc d;
        d.flags = 0x01 | 0x02;
        // The corners run top left, top right, bottom left, bottom right. The triangles 0 1 2 and
        // 2 1 3 share the edge from 1 to 2 and have the same winding.
        const float xs[4] = {-1, 1, -1, 1}, ys[4] = {1, 1, -1, -1};
        for (int i = 0; i < 4; i++)
        {
            vp3tools::MeshVertex v;
            v.position = {xs[i], ys[i], 0.0f};
            v.normal = {0.0f, 0.0f, 1.0f};
            d.vertices.push_back(v);
        }
        d.indices = {0, 1, 2, 2, 1, 3};
        d.subsets = {{3, 0, 4, 0, 2}};
        d.boxMin = {-1, -1, 0};
        d.boxMax = {1, 1, 0};
        WriteFile("quad.msh", vp3tools::WriteMesh(d));
        vp3tools::MeshInstanceDesc mi;
        mi.meshName = "quad.msh";
        mi.materials = {vp3tools::MaterialDesc{}};
        WriteFile("quad.mei", vp3tools::WriteMeshInstance(mi));
        // The first control covers 0.25 to 0.75 of the screen. The second starts at 0.75 and is
        // 0.5 wide, so it runs to 1.25 and has to be clamped when drawn.
        WriteWnd("3d.wnd", {Control(vp3tools::WND_DRAG_3D, "turn", 0.25f, 0.25f, 0.5f, 0.5f),
                            Control(vp3tools::WND_3D, "view", 0.75f, 0.75f, 0.5f, 0.5f)});
        ASSERT_TRUE(Init());
        m_pInstance = CMeshInstance::Load("quad.mei");
        ASSERT_NE(m_pInstance, nullptr);
        m_pWindow = NEW CGuiWindow("3d.wnd");
        m_pWindow->SetActive(true);
    }
    CGuiWindow* m_pWindow = nullptr;
    CMeshInstance* m_pInstance = nullptr;
};
} // namespace

TEST_F(Gui3DTest, TheDrag3DControlTurnsItsObjectWhileNotDragged)
{
    Open();
    CDrag3DCtrl* t = m_pWindow->FindControlAs<CDrag3DCtrl>("turn");
    t->SetObject(m_pInstance);
    // The instance refers to the control's own matrix by address, so each later turn reaches it
    // without another SetObject.
    EXPECT_EQ(m_pInstance->GetTransform(), &t->GetMatrix());
    // The point lies outside both controls, so the turning is shown not to depend on hovering.
    MoveTo(0.9f, 0.1f);
    Frame(m_pWindow, 1.0f);
    Frame(m_pWindow, 1.0f);
    // Two frames of one second at a quarter of pi per second add up to half a pi.
    EXPECT_FLOAT_EQ(t->GetAngle(), 2 * 0.7853982f);
    CMatrix4 expected;
    expected.SetRotationY(2 * 0.7853982f);
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(t->GetMatrix().m[i], expected.m[i], 1e-6f) << i;
    // The box follows the matrix: turned by a half pi the quad lies in the x = 0 plane.
    EXPECT_NEAR(m_pInstance->GetBBox().max.x, 0.0f, 1e-5f);
    t->BeginDrag(CVec2(0.0f, 0.0f));
    Frame(m_pWindow, 1.0f);
    EXPECT_FLOAT_EQ(t->GetAngle(), 2 * 0.7853982f) << "held still while dragged";
    t->EndDrag();
}

TEST_F(Gui3DTest, ThreeDControlsDrawInTheirClampedRectangleAndGiveTheFullViewportBack)
{
    Open();
    C3DCtrl* v = m_pWindow->FindControlAs<C3DCtrl>("view");
    v->SetObject(m_pInstance);
    v->SetColor(0xFFFF8000u);
    MoveTo(0.9f, 0.1f);
    Frame(m_pWindow);
    // Logging starts after the update, so the counts below cover one drawn frame and nothing from
    // loading.
    TestD3DCallLogEnable(true);
    BeginFrame(0x404040);
    m_pWindow->Render();
    EndFrame();
    const std::vector<std::string> calls = TestD3DCallLogTake();
    TestD3DCallLogEnable(false);
    std::vector<std::string> viewports;
    int depthClears = 0, draws = 0, lights = 0;
    for (const std::string& c : calls)
    {
        // With start position 0, rfind can match only at the beginning of the string, so this is a
        // prefix test. The lines below add its result as 0 or 1.
        if (c.rfind("SetViewport", 0) == 0)
            viewports.push_back(c);
        // The flags value 2 is D3DCLEAR_ZBUFFER alone, so a clear that also includes the colour
        // target is not counted.
        depthClears += c.rfind("Clear 0 2 ", 0) == 0;
        draws += c.rfind("DrawIndexedPrimitive", 0) == 0;
        lights += c.rfind("SetLight 0", 0) == 0;
    }
    // The view's rectangle (0.75 to 1.25) is cut at the screen's edge.
    const uint32_t x = uint32_t(std::lround(0.75f * float(m_Width))),
                   y = uint32_t(std::lround(0.75f * float(m_Height)));
    // One call narrows the viewport and one restores it. On a target 320 wide, x would be 240 and
    // the clamped width 320 - 240 = 80. The control without an object must not set a viewport at
    // all.
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0].rfind("SetViewport " + std::to_string(x) + " " + std::to_string(y) + " " +
                                     std::to_string(m_Width - x) + " " + std::to_string(m_Height - y) + " ",
                                 0),
              0u)
        << viewports[0];
    EXPECT_EQ(viewports[1].rfind(
                  "SetViewport 0 0 " + std::to_string(m_Width) + " " + std::to_string(m_Height) + " ", 0),
              0u)
        << viewports[1];
    EXPECT_EQ(depthClears, 1);
    EXPECT_EQ(draws, 1) << "only the control with an object draws";
    EXPECT_GE(lights, 1);
    // Pushed off the screen, nothing is drawn.
    v->SetAbsolutePosition(CVec2(1.0f, 0.2f));
    TestD3DCallLogEnable(true);
    BeginFrame(0x404040);
    m_pWindow->Render();
    EndFrame();
    int later = 0;
    // Either kind of call counts, since a control whose left edge is at 1.0 has no visible width
    // left and must skip the viewport change as well as the draw.
    for (const std::string& c : TestD3DCallLogTake())
        later += c.rfind("DrawIndexedPrimitive", 0) == 0 || c.rfind("SetViewport", 0) == 0;
    TestD3DCallLogEnable(false);
    EXPECT_EQ(later, 0);
}
