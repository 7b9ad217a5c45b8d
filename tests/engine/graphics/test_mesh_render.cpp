// Materials applied on the device and meshes drawn through it: the exact states, lights and
// transforms a material sets, the draws of a subset range, and a mesh's pixels where an
// independent projection puts them.

#include "engine/ecore/cfilesystem.h"
#include "engine/graphics/cmaterial.h"
#include "engine/graphics/cmesh.h"
#include "engine/graphics/cmeshinstance.h"
#include "engine/graphics/comnilight.h"
#include "engine/graphics/cskeleton.h"
#include "engine/graphics/cvertexbuffer.h"
#include "engine/graphics/renderitem.h"
#include "mesh_fixture.h"

#include <algorithm>
#include <cmath>

using vp3tools::MaterialDesc;
using vp3tools::MeshDesc;
using vp3tools::MeshInstanceDesc;

namespace
{
// Keeps the lines that start with the prefix, in log order. Searching backwards from position 0
// can only match at the very start, so a prefix in the middle of a line does not count. A short
// prefix gathers related calls: "Draw" takes both DrawPrimitive and DrawIndexedPrimitive lines.
std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : log)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}
} // namespace

TEST_F(MeshDeviceTest, FlagsChooseTheStates)
{
    // The rows show what each flag changes. 0x08 turns on culling, 0x10 the depth comparison, and
    // 0x20 both blending and the alpha test. 0x40 raises the alpha reference from 7 to 192 and
    // 0x80 makes the destination blend ONE, but both count only together with 0x20: 0xA0 blends
    // additively with reference 7, while 0x40 | 0x80 leaves blending off. That last row follows
    // blended ones, so Apply also has to switch blending off again.
    struct Case
    {
        uint32_t flags;
        // ref and dest are compared only in rows that blend; the zeros elsewhere are fillers.
        DWORD cull, zfunc, blend, test, ref, dest;
    } cases[] = {
        {0x00, D3DCULL_NONE, D3DCMP_ALWAYS, FALSE, FALSE, 0, 0},
        {0x08, D3DCULL_CCW, D3DCMP_ALWAYS, FALSE, FALSE, 0, 0},
        {0x10, D3DCULL_NONE, D3DCMP_LESSEQUAL, FALSE, FALSE, 0, 0},
        {0x21, D3DCULL_NONE, D3DCMP_ALWAYS, TRUE, TRUE, 7, D3DBLEND_INVSRCALPHA},
        {0x60, D3DCULL_NONE, D3DCMP_ALWAYS, TRUE, TRUE, 192, D3DBLEND_INVSRCALPHA},
        {0xA0, D3DCULL_NONE, D3DCMP_ALWAYS, TRUE, TRUE, 7, D3DBLEND_ONE},
        {0x40 | 0x80, D3DCULL_NONE, D3DCMP_ALWAYS, FALSE, FALSE, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The trace prints the flags in decimal, so a failure in row 0x60 shows 96.
        SCOPED_TRACE(c.flags);
        CMaterial m;
        m.SetFlags(c.flags);
        m.Apply(RenderItem());
        EXPECT_EQ(RenderState(D3DRS_CULLMODE), c.cull);
        EXPECT_EQ(RenderState(D3DRS_ZFUNC), c.zfunc);
        EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD(TRUE));
        EXPECT_EQ(RenderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
        EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD(TRUE));
        EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), c.blend);
        EXPECT_EQ(RenderState(D3DRS_ALPHATESTENABLE), c.test);
        EXPECT_EQ(StageState(D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
        EXPECT_EQ(StageState(D3DTSS_COLORARG1), DWORD(D3DTA_TEXTURE));
        EXPECT_EQ(StageState(D3DTSS_COLORARG2), DWORD(D3DTA_DIFFUSE));
        if (c.blend)
        {
            EXPECT_EQ(RenderState(D3DRS_ALPHAREF), c.ref);
            EXPECT_EQ(RenderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATER));
            EXPECT_EQ(RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
            EXPECT_EQ(RenderState(D3DRS_DESTBLEND), c.dest);
            EXPECT_EQ(StageState(D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
            EXPECT_EQ(StageState(D3DTSS_ALPHAARG1), DWORD(D3DTA_TEXTURE));
            EXPECT_EQ(StageState(D3DTSS_ALPHAARG2), DWORD(D3DTA_DIFFUSE));
        }
    }
}

TEST_F(MeshDeviceTest, DiffuseMapIsBoundWithItsFilters)
{
    // The texture has to be on disk before Init, which scans the data folder.
    WriteTexture("wall.tga");
    ASSERT_TRUE(Init());
    // The two passes differ only in 0x04, which switches the mip filter from NONE to LINEAR;
    // addressing and the other filters must stay the same.
    for (uint32_t flags : {0x00u, 0x04u})
    {
        CMaterial m;
        m.SetFlags(flags);
        m.SetDiffuseMap("wall.tga");
        ASSERT_NE(m.GetDiffuseMap(), nullptr);
        EXPECT_TRUE(m.GetDiffuseMap()->IsCreated());
        m.Apply(RenderItem());
        EXPECT_EQ(CTexture::GetBoundTexture(0), m.GetDiffuseMap()->GetD3DTexture());
        EXPECT_EQ(StageState(D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(StageState(D3DTSS_ADDRESSV), DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(StageState(D3DTSS_MINFILTER), DWORD(D3DTEXF_LINEAR));
        EXPECT_EQ(StageState(D3DTSS_MAGFILTER), DWORD(D3DTEXF_LINEAR));
        EXPECT_EQ(StageState(D3DTSS_MIPFILTER), flags ? DWORD(D3DTEXF_LINEAR) : DWORD(D3DTEXF_NONE));
    }
    // Stage 0 was given wall.tga by the loop, so a material without a map must leave it empty
    // rather than draw with the earlier texture.
    CMaterial plain;
    plain.Apply(RenderItem());
    EXPECT_EQ(CTexture::GetBoundTexture(0), nullptr);
}

TEST_F(MeshDeviceTest, LightsOfTheItemFillTheirSlots)
{
    COmniLight a, b;
    a.SetRange(10.0f);
    b.SetRange(5.0f);
    // The first argument is the mesh instance and the other four are light slots, so the lights
    // sit in slots 0 and 2 with gaps at 1 and 3. The gaps must be disabled explicitly, or a light
    // from an earlier draw would stay on.
    RenderItem item(nullptr, &a, nullptr, &b, nullptr);
    CMaterial m;
    TestD3DCallLogEnable(true);
    m.Apply(item);
    std::vector<std::string> log = TestD3DCallLogTake();
    EXPECT_EQ(Matching(log, "LightEnable"), (std::vector<std::string>{"LightEnable 0 1", "LightEnable 1 0",
                                                                      "LightEnable 2 1", "LightEnable 3 0"}));
    EXPECT_EQ(Matching(log, "SetLight").size(), 2u);
    EXPECT_EQ(Matching(log, "SetMaterial").size(), 1u);
}

TEST_F(MeshDeviceTest, ScrollingMovesTheTextureTransformWithTheRenderClock)
{
    CMaterial::AdvanceTime(1.5f);
    // The clock belongs to the class and not to one material, so the test reads it back instead of
    // assuming 1.5. At exactly 1.5 the offsets would be 0.75 and -0.375.
    const float t = CMaterial::GetTime();
    CMaterial scroll;
    scroll.SetScrollSpeed(CVec2(0.5f, -0.25f));
    scroll.Apply(RenderItem());
    D3DMATRIX m{};
    CRenderDevice::GetDevice()->GetTransform(D3DTS_TEXTURE0, &m);
    // Direct3D extends two-component texture coordinates to (u, v, 1), so the offset belongs in
    // the third row and not in the fourth, as it would for a world matrix.
    EXPECT_FLOAT_EQ(m._31, 0.5f * t);
    EXPECT_FLOAT_EQ(m._32, -0.25f * t);
    EXPECT_EQ(m._11, 1.0f);
    EXPECT_EQ(m._33, 1.0f);
    EXPECT_EQ(m._41, 0.0f);
    EXPECT_EQ(StageState(D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_COUNT2));

    // The device still holds the scrolled transform here; a material that does not scroll must
    // clear the offset and disable the transform.
    CMaterial still;
    still.Apply(RenderItem());
    CRenderDevice::GetDevice()->GetTransform(D3DTS_TEXTURE0, &m);
    EXPECT_EQ(m._31, 0.0f);
    EXPECT_EQ(m._32, 0.0f);
    EXPECT_EQ(StageState(D3DTSS_TEXTURETRANSFORMFLAGS), DWORD(D3DTTFF_DISABLE));
}

TEST_F(MeshDeviceTest, WorldTransformIsTheObjectsMatrix)
{
    WriteMesh("quad.msh", Quad());
    ASSERT_TRUE(Init());
    CMeshInstance inst(CMeshCollector::Create("quad.msh"));
    CMatrix4 world;
    world.SetIdentity();
    // Element 13 is row 4, column 2 of the row-major matrix, the y translation, which the device
    // reports as _42.
    world.m[13] = 7.0f;
    inst.SetTransform(&world);
    CMaterial m;
    m.Apply(RenderItem(&inst, nullptr, nullptr, nullptr, nullptr));
    D3DMATRIX d{};
    CRenderDevice::GetDevice()->GetTransform(D3DTS_WORLD, &d);
    EXPECT_EQ(d._42, 7.0f);
    // An item without an object must put the world transform back, or the previous object's 7.0
    // would carry over.
    m.Apply(RenderItem());
    CRenderDevice::GetDevice()->GetTransform(D3DTS_WORLD, &d);
    EXPECT_EQ(d._42, 0.0f);
}

TEST_F(MeshDeviceTest, RenderSubsetsDrawsTheRangeItIsGiven)
{
    MeshDesc indexed = Quad();
    // Each subset lists primitive type, first vertex, vertex count, first index and primitive
    // count. The stored type is one below the Direct3D value: {4, 1, 3, 1, 1} is drawn as
    // "DrawIndexedPrimitive 5 1 3 1 1".
    indexed.subsets = {{3, 0, 4, 0, 1}, {3, 0, 4, 3, 1}, {4, 1, 3, 1, 1}, {5, 0, 4, 2, 2}};
    WriteMesh("indexed.msh", indexed);
    MeshDesc plain = Quad();
    // Without indices the mesh goes through DrawPrimitive, which takes only type, first vertex and
    // primitive count, so {0, 3, 0, 0, 1} becomes "DrawPrimitive 1 3 1".
    plain.indices.clear();
    plain.subsets = {{4, 0, 0, 0, 2}, {0, 3, 0, 0, 1}};
    WriteMesh("plain.msh", plain);
    ASSERT_TRUE(Init());
    CMeshInstance a(CMeshCollector::Create("indexed.msh"));
    CMeshInstance b(CMeshCollector::Create("plain.msh"));
    CRenderDevice::BeginScene();
    // A count of 0 means every subset from first to the end, so {2, 0} draws subsets 2 and 3. A
    // count that runs past the end is cut off: {3, 9} draws only subset 3. Starting at 4, one past
    // the last, draws nothing.
    struct Case
    {
        CMeshInstance* inst;
        uint32_t first, count;
        std::vector<std::string> draws;
    } cases[] = {
        {&a, 2, 0, {"DrawIndexedPrimitive 5 1 3 1 1", "DrawIndexedPrimitive 6 0 4 2 2"}},
        {&a, 1, 1, {"DrawIndexedPrimitive 4 0 4 3 1"}},
        {&a, 3, 9, {"DrawIndexedPrimitive 6 0 4 2 2"}},
        {&a, 4, 0, {}},
        {&b, 0, 0, {"DrawPrimitive 5 0 2", "DrawPrimitive 1 3 1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.first);
        TestD3DCallLogEnable(true);
        c.inst->RenderSubsets(c.first, c.count);
        std::vector<std::string> log = TestD3DCallLogTake();
        TestD3DCallLogEnable(false);
        std::vector<std::string> draws = Matching(log, "Draw");
        EXPECT_EQ(draws, c.draws);
        // The index buffer is set once per call, however many subsets are drawn and even when the
        // range is empty; the mesh without indices never sets it.
        EXPECT_EQ(Matching(log, "SetIndices").size(), c.inst == &a ? 1u : 0u);
    }
    CRenderDevice::EndScene();
}

// Draws real frames and compares their pixels with a projection computed here in doubles. A test
// loads an instance, clears, begins the scene, calls SetCamera, applies the material, draws and
// calls Frame; only then can the pixel checks run. SetCamera supplies the scales and size that
// Project uses, and Frame fills m_frame.
class MeshPixelTest : public MeshDeviceTest
{
protected:
    // A left-handed perspective with a vertical field of view of 60 degrees, looking along +z.
    static constexpr double kNear = 0.5, kFar = 50.0;
    double m_ys = 0, m_xs = 0;
    uint32_t m_w = 0, m_h = 0;
    std::vector<DWORD> m_frame;

    void SetCamera()
    {
        CRenderDevice::GetRenderTargetSize(m_w, m_h);
        // Half of the 60 degree field of view gives 1 / tan(30°), about 1.732. The horizontal
        // scale is multiplied by height / width so that shapes keep their proportions on a target
        // that is not square.
        m_ys = 1.0 / std::tan(M_PI / 6.0);
        m_xs = m_ys * double(m_h) / double(m_w);
        CMatrix4 view, proj;
        view.SetIdentity();
        proj.SetZero();
        proj.m[0] = float(m_xs);
        proj.m[5] = float(m_ys);
        // Together with elements 11 and 14 this maps depth to 0..1 after the divide by z: z 0.5
        // gives 0 and z 50 gives 1.
        proj.m[10] = float(kFar / (kFar - kNear));
        proj.m[11] = 1.0f;
        proj.m[14] = float(-kNear * kFar / (kFar - kNear));
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_VIEW, view);
        CRenderDevice::SetTransform(CRenderDevice::TRANSFORM_PROJECTION, proj);
        // The pixel tests pass no lights, so full white ambient is what lets the material's colour
        // reach the frame unchanged.
        CRenderDevice::SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    }

    // Where a camera-space point lands, in pixels.
    void Project(double x, double y, double z, double& px, double& py) const
    {
        px = (x * m_xs / z + 1.0) * 0.5 * m_w;
        // Pixel rows grow downwards while y grows upwards, hence the subtraction. For y 0.5 at z 4
        // the scaled value is about 0.217, which lands at about 0.39 of the height.
        py = (1.0 - y * m_ys / z) * 0.5 * m_h;
    }

    void Frame()
    {
        CRenderDevice::EndScene();
        ASSERT_EQ(CRenderDevice::Present(nullptr), D3D_OK);
        UINT w = 0, h = 0;
        ASSERT_TRUE(TestD3DReadFrame(m_frame, w, h));
        // The pixel lookups index m_frame as y * m_w + x, which holds only if the frame has the
        // size the camera was set up for.
        ASSERT_EQ(w, m_w);
        ASSERT_EQ(h, m_h);
    }

    // Writes an instance of the mesh with one material, scans the data folder, loads it and
    // places it at (x, 0, z); null when any step failed.
    CMeshInstance* LoadPlaced(const char* name, const char* meshName, const MaterialDesc& material, float x,
                              float z)
    {
        MeshInstanceDesc mi;
        mi.meshName = meshName;
        mi.materials = {material};
        // The instance file must exist before Init scans the folder, and so must the mesh file,
        // which the caller writes first.
        WriteFile(name, vp3tools::WriteMeshInstance(mi));
        if (!Init())
            return nullptr;
        CMeshInstance* inst = CMeshInstance::Load(name);
        if (!inst)
            return nullptr;
        m_world.SetIdentity();
        m_world.m[12] = x;
        m_world.m[14] = z;
        inst->SetTransform(&m_world);
        // The caller owns the instance and deletes it at the end of the test.
        return inst;
    }

    // The colour (alpha dropped) at the centre of the rectangle (x0, y0)-(x1, y1) at depth z.
    DWORD ColourAtCentre(double x0, double y0, double x1, double y1, double z) const
    {
        // The larger y is the upper edge, so (x0, y1) projects to the left top corner and (x1, y0)
        // to the right bottom one. The rectangle has to lie in view, since its centre indexes the
        // frame directly.
        double l, t, r, b;
        Project(x0, y1, z, l, t);
        Project(x1, y0, z, r, b);
        return m_frame[size_t((t + b) / 2) * m_w + size_t((l + r) / 2)] & 0xFFFFFFu;
    }

    // A member, so the address given to SetTransform stays valid after LoadPlaced returns. Another
    // LoadPlaced call overwrites it.
    CMatrix4 m_world;

    // The box of the pixels of the colour (alpha ignored); false when there are none.
    bool Box(DWORD rgb, int& x0, int& y0, int& x1, int& y1) const
    {
        // The start values lie outside any frame, so the first matching pixel replaces all four.
        // x1 stays -1 when nothing matches, which is what the result tests. The bounds found are
        // inclusive.
        x0 = y0 = 1 << 30;
        x1 = y1 = -1;
        for (uint32_t y = 0; y < m_h; y++)
            for (uint32_t x = 0; x < m_w; x++)
                if ((m_frame[y * m_w + x] & 0xFFFFFFu) == rgb)
                {
                    x0 = std::min(x0, int(x));
                    y0 = std::min(y0, int(y));
                    x1 = std::max(x1, int(x));
                    y1 = std::max(y1, int(y));
                }
        return x1 >= 0;
    }

    // The pixel box of a quad from (x0, y0) to (x1, y1) at depth z, pixel centres inside.
    void ExpectQuadAt(DWORD rgb, double x0, double y0, double x1, double y1, double z)
    {
        double l, t, r, b;
        Project(x0, y1, z, l, t);
        Project(x1, y0, z, r, b);
        int bx0, by0, bx1, by1;
        ASSERT_TRUE(Box(rgb, bx0, by0, bx1, by1)) << "nothing of the colour was drawn";
        // A pixel is covered when its centre, at i + 0.5, is inside, so the first one is ceil(edge
        // - 0.5): an edge at 10.3 gives 10. The same formula on the right or bottom edge gives the
        // first pixel outside, hence the + 1 on the inclusive maximum. One pixel of tolerance
        // absorbs rounding.
        EXPECT_NEAR(bx0, std::ceil(l - 0.5), 1.0);
        EXPECT_NEAR(by0, std::ceil(t - 0.5), 1.0);
        EXPECT_NEAR(bx1 + 1, std::ceil(r - 0.5), 1.0);
        EXPECT_NEAR(by1 + 1, std::ceil(b - 0.5), 1.0);
    }
};

TEST_F(MeshPixelTest, QuadLandsWhereTheProjectionPutsIt)
{
    WriteMesh("quad.msh", Quad(0.2f, 0.1f, 0.6f, 0.5f));
    MaterialDesc red;
    red.diffuse = 0x00FF0000u;
    // This flag turns on the LESSEQUAL depth test; the quad's depth at z 4 is about 0.88, which
    // passes against the cleared 1.0.
    red.flags = 0x10;
    // The quad spans x -0.3 to 0.1, y 0.1 to 0.5 at z 4.
    CMeshInstance* inst = LoadPlaced("quad.mei", "quad.msh", red, -0.5f, 4.0f);
    ASSERT_NE(inst, nullptr);
    inst->Update(0.0f);

    CRenderDevice::Clear(3, 0xFF000000u, 1.0f, 0);
    CRenderDevice::BeginScene();
    SetCamera();
    inst->GetMaterial(0)->Apply(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    inst->RenderSubsets(0, 1);
    Frame();
    ExpectQuadAt(0xFF0000u, -0.3, 0.1, 0.1, 0.5, 4.0);
    delete inst;
}

TEST_F(MeshPixelTest, SkinnedMeshIsDrawnInItsPose)
{
    // Two quads of one bone each; the second bone is lifted by 0.5 after loading.
    MeshDesc d;
    d.flags = 0x01 | 0x08;
    for (int q = 0; q < 2; q++)
    {
        MeshDesc quad = Quad(-0.8f + q, -0.2f, -0.4f + q, 0.2f, 0x01);
        for (vp3tools::MeshVertex v : quad.vertices)
        {
            v.weights = {1.0f, 0.0f, 0.0f};
            // All the weight is in the first entry, while the bone number is in the last one. The
            // expected picture depends on that pairing: the quad with q 1 has to follow bone 1.
            v.bones = {0, 0, 0, uint8_t(q)};
            d.vertices.push_back(v);
        }
        for (uint32_t i : quad.indices)
            d.indices.push_back(i + 4 * q);
    }
    d.subsets = {{3, 0, 8, 0, 4}};
    d.rootBoneCount = 2;
    d.bones = {{{0, 0, 0, 1}, {0, 0, 0}, "left", 0, 0}, {{0, 0, 0, 1}, {0, 0, 0}, "right", 0, 0}};
    WriteMesh("pair.msh", d);
    MaterialDesc green;
    green.diffuse = 0x0000FF00u;
    CMeshInstance* inst = LoadPlaced("pair.mei", "pair.msh", green, 0.0f, 3.0f);
    ASSERT_NE(inst, nullptr);
    CSkeleton* s = inst->GetSkeleton();
    // The lift goes in between the two updates: after the local matrices are built, and before the
    // skin matrices that have to include it.
    s->UpdateLocalMatrices();
    s->GetBone(1)->workMatrix.m[13] = 0.5f; // as animation would write it
    s->UpdateSkinMatrices();
    inst->Update(0.0f);

    CRenderDevice::Clear(3, 0xFF000000u, 1.0f, 0);
    CRenderDevice::BeginScene();
    SetCamera();
    inst->GetMaterial(0)->Apply(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
    inst->RenderSubsets(0, 0);
    Frame();
    // The left quad stays, the right one is drawn 0.5 higher.
    EXPECT_EQ(ColourAtCentre(-0.8, -0.2, -0.4, 0.2, 3.0), 0x00FF00u);
    EXPECT_EQ(ColourAtCentre(0.2, 0.3, 0.6, 0.7, 3.0), 0x00FF00u);
    // The centre sampled, (0.4, 0), is inside the right quad's unposed place but below the lifted
    // quad, which starts at y 0.3, so the black clear colour must show.
    EXPECT_EQ(ColourAtCentre(0.2, -0.1, 0.6, 0.1, 3.0), 0x000000u) << "the right quad's bind-pose place is empty";
    delete inst;
}

TEST_F(MeshPixelTest, SkinnedMeshDrawsTheSameAfterALostDevice)
{
    MeshDesc d = Quad(-0.4f, -0.4f, 0.4f, 0.4f, 0x01 | 0x08);
    for (vp3tools::MeshVertex& v : d.vertices)
        v.weights = {1.0f, 0.0f, 0.0f};
    d.bones = {{{0, 0, 0, 1}, {0, 0, 0}, "only", 0, 0}};
    WriteMesh("one.msh", d);
    MaterialDesc blue;
    blue.diffuse = 0x000000FFu;
    CMeshInstance* inst = LoadPlaced("one.mei", "one.msh", blue, 0.0f, 2.0f);
    ASSERT_NE(inst, nullptr);
    CSkeleton* s = inst->GetSkeleton();
    // The bone shifts the quad from x -0.4..0.4 to -0.1..0.7, so a draw that ignored the skinning
    // would miss the expected box.
    s->GetBone(0)->position = CVec3(0.3f, 0.0f, 0.0f);
    s->UpdateLocalMatrices();
    s->UpdateSkinMatrices();
    inst->Update(0.0f);

    // Pass 0 draws on the working device and pass 1 after a loss and restore, against the same
    // box. The skeleton and instance are not updated in between, so the restored skin buffer must
    // show the posed vertices without help from the test.
    for (int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass);
        if (pass == 1)
        {
            TestD3DMakeLost(2);
            EXPECT_EQ(CRenderDevice::Present(nullptr), D3DERR_DEVICELOST);
            ASSERT_TRUE(CRenderDevice::RestoreLostDevice());
            ASSERT_TRUE(inst->GetSkinBuffer()->IsCreated());
        }
        CRenderDevice::Clear(3, 0xFF000000u, 1.0f, 0);
        CRenderDevice::BeginScene();
        // A device reset drops transforms and render states, so the camera and ambient light are
        // set again in each pass.
        SetCamera();
        inst->GetMaterial(0)->Apply(RenderItem(inst, nullptr, nullptr, nullptr, nullptr));
        inst->RenderSubsets(0, 0);
        Frame();
        ExpectQuadAt(0x0000FFu, -0.1, -0.4, 0.7, 0.4, 2.0);
    }
    delete inst;
}
