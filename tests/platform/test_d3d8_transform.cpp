// Transformed drawing: row-vector matrices, Direct3D's clip space and viewport, depth, and the
// draw calls with their checks.

#include "d3d8_fixture.h"

namespace
{

class D3D8Transform : public D3D8Test
{
protected:
    void MeshStates()
    {
        m_dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_dev->SetVertexShader(kColorFvf);
    }

    // Two triangles from (x0, y0) to (x1, y1) in model space at depths z0 (left) and z1 (right).
    HRESULT Rect(float x0, float y0, float x1, float y1, D3DCOLOR c, float z0 = 0.5f, float z1 = 0.5f)
    {
        ColorVertex v[6] = {{x0, y0, z0, c}, {x1, y0, z1, c}, {x0, y1, z0, c},
                            {x1, y0, z1, c}, {x1, y1, z1, c}, {x0, y1, z0, c}};
        return m_dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v, sizeof(ColorVertex));
    }

    // The pixels covered are exactly the rectangle [x0, x1) x [y0, y1).
    void ExpectCovered(int x0, int y0, int x1, int y1, DWORD inside, DWORD outside)
    {
        for (int y = 0; y < int(kH); ++y)
            for (int x = 0; x < int(kW); ++x)
            {
                bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                ASSERT_EQ(Px(x, y), in ? inside : outside) << x << "," << y;
            }
    }
};

// Vertices go through world, then view, then projection, as row vectors: a translation in the
// world matrix is scaled by the view matrix.
TEST_F(D3D8Transform, RowVectorsWorldViewProjection)
{
    D3DMATRIX world = Identity(), view = Identity(), proj = Identity();
    world._41 = 0.5f;
    view._11 = view._22 = 0.5f;
    m_dev->SetTransform(D3DTS_WORLD, &world);
    m_dev->SetTransform(D3DTS_VIEW, &view);
    m_dev->SetTransform(D3DTS_PROJECTION, &proj);
    m_dev->BeginScene();
    Clear(0);
    MeshStates();
    ASSERT_EQ(Rect(-1, -1, 0, 1, 0xFFFFFFFF), D3D_OK);
    Present();
    // x: (-1 + 0.5) * 0.5 .. 0.25 -> pixels 24..39; y: -0.5 .. 0.5 -> rows 12..35.
    ExpectCovered(24, 12, 40, 36, 0xFFFFFF, 0);
}

// The clip-space square fills exactly a sub-viewport, and MinZ/MaxZ map the depth.
TEST_F(D3D8Transform, ViewportMappingAndDepthRange)
{
    D3DVIEWPORT8 vp = {8, 4, 32, 16, 0.5f, 1.0f};
    m_dev->BeginScene();
    Clear(0);
    ASSERT_EQ(m_dev->SetViewport(&vp), D3D_OK);
    MeshStates();
    ASSERT_EQ(Rect(-1, -1, 1, 1, 0xFF00FF00, 0.5f, 0.5f), D3D_OK);
    Present();
    ExpectCovered(8, 4, 40, 20, 0x00FF00, 0);

    // The stored depth is 0.5 + 0.5 * 0.5 = 0.75: a pre-transformed quad at 0.7 passes
    // LESSEQUAL, one at 0.8 does not.
    m_dev->BeginScene();
    m_dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Clear(0);
    ASSERT_EQ(Rect(-1, -1, 1, 1, 0xFF00FF00, 0.5f, 0.5f), D3D_OK);
    m_dev->SetVertexShader(kTlFvf);
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    ASSERT_EQ(Quad(7.5f, 3.5f, 23.5f, 19.5f, 0xFFFF0000, 0.7f), D3D_OK);
    ASSERT_EQ(Quad(23.5f, 3.5f, 39.5f, 19.5f, 0xFF0000FF, 0.8f), D3D_OK);
    Present();
    EXPECT_EQ(Px(12, 10), 0xFF0000u);
    EXPECT_EQ(Px(30, 10), 0x00FF00u);
}

// A pre-transformed quad at depth 0.5 against a mesh whose depth runs from 0.2 at the left
// edge to 0.8 at the right: the quad shows where the mesh lies behind it.
TEST_F(D3D8Transform, DepthTestPretransformedAgainstMesh)
{
    m_dev->BeginScene();
    m_dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    m_dev->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    Clear(0);
    MeshStates();
    ASSERT_EQ(Rect(-1, -1, 1, 1, 0xFF00FF00, 0.2f, 0.8f), D3D_OK);
    m_dev->SetVertexShader(kTlFvf);
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    ASSERT_EQ(Quad(-0.5f, -0.5f, kW - 0.5f, kH - 0.5f, 0xFFFF0000, 0.5f), D3D_OK);
    Present();
    for (int x = 0; x < int(kW); ++x)
    {
        double depth = 0.2 + 0.6 * double(x) / kW; // at the pixel centre x
        if (std::fabs(depth - 0.5) < 0.02)
            continue;
        EXPECT_EQ(Px(x, 20), depth < 0.5 ? 0x00FF00u : 0xFF0000u) << x;
    }

    // With ZENABLE FALSE the quad covers everything and writes no depth.
    m_dev->BeginScene();
    Clear(0);
    m_dev->SetRenderState(D3DRS_ZENABLE, FALSE);
    ASSERT_EQ(Quad(-0.5f, -0.5f, kW - 0.5f, kH - 0.5f, 0xFFFF0000, 0.9f), D3D_OK);
    m_dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    ASSERT_EQ(Quad(-0.5f, -0.5f, kW - 0.5f, kH - 0.5f, 0xFF0000FF, 0.95f), D3D_OK);
    Present();
    EXPECT_EQ(Px(5, 5), 0x0000FFu);
}

// A projection built the OpenGL way (z/w from -1 to 1) still clips at Direct3D's z = 0: with
// near 0.1 and far 100 the effective near plane is 2fn/(f+n), about 0.1998.
TEST_F(D3D8Transform, GlStyleProjectionClipsAtDirect3DNearPlane)
{
    const float n = 0.1f, f = 100.0f;
    D3DMATRIX proj{};
    proj._11 = proj._22 = 1.0f;
    proj._33 = (f + n) / (f - n);
    proj._43 = 2.0f * f * n / (n - f);
    proj._34 = 1.0f;
    m_dev->SetTransform(D3DTS_PROJECTION, &proj);
    struct Case
    {
        float z;
        bool drawn;
    } cases[] = {{0.15f, false}, {0.19f, false}, {0.21f, true},
                 {0.25f, true},  {50.0f, true},  {101.0f, false}};
    for (const Case& c : cases)
    {
        m_dev->BeginScene();
        Clear(0);
        MeshStates();
        ASSERT_EQ(Rect(-0.1f * c.z, -0.1f * c.z, 0.1f * c.z, 0.1f * c.z, 0xFFFFFFFF, c.z, c.z), D3D_OK);
        Present();
        EXPECT_EQ(Px(32, 24), c.drawn ? 0xFFFFFFu : 0u) << "z " << c.z;
    }
}

// Buffers, indices, primitive types and the base vertex index.
TEST_F(D3D8Transform, BufferDrawsAndPrimitiveTypes)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(
        m_dev->CreateVertexBuffer(8 * sizeof(TlVertex), D3DUSAGE_WRITEONLY, kTlFvf, D3DPOOL_DEFAULT, &vb),
        D3D_OK);
    BYTE* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    TlVertex v[8] = {
        // A quad as a fan at the left, one at the right for the indexed draws.
        {1.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},  {9.5f, 1.5f, 0, 1, 0xFFFF0000, 0, 0},
        {9.5f, 9.5f, 0, 1, 0xFFFF0000, 0, 0},  {1.5f, 9.5f, 0, 1, 0xFFFF0000, 0, 0},
        {20.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0}, {28.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0},
        {28.5f, 9.5f, 0, 1, 0xFF00FF00, 0, 0}, {20.5f, 9.5f, 0, 1, 0xFF00FF00, 0, 0},
    };
    memcpy(p, v, sizeof(v));
    vb->Unlock();
    IDirect3DIndexBuffer8* ib16 = nullptr;
    IDirect3DIndexBuffer8* ib32 = nullptr;
    ASSERT_EQ(m_dev->CreateIndexBuffer(6 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib16),
              D3D_OK);
    ASSERT_EQ(m_dev->CreateIndexBuffer(6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &ib32),
              D3D_OK);
    const WORD i16[6] = {0, 1, 2, 0, 2, 3};
    const DWORD i32[6] = {0, 1, 2, 0, 2, 3};
    ib16->Lock(0, 0, &p, 0);
    memcpy(p, i16, sizeof(i16));
    ib16->Unlock();
    ib32->Lock(0, 0, &p, 0);
    memcpy(p, i32, sizeof(i32));
    ib32->Unlock();

    m_dev->BeginScene();
    Clear(0);
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    ASSERT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
    m_dev->SetIndices(ib16, 4);
    ASSERT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    Present();
    EXPECT_EQ(Px(5, 5), 0xFF0000u);
    EXPECT_EQ(Px(24, 5), 0x00FF00u);
    EXPECT_EQ(Px(15, 5), 0u);

    // 32-bit indices, the second triangle only, from base 0: the lower-left half of the red quad.
    m_dev->BeginScene();
    Clear(0);
    m_dev->SetIndices(ib32, 0);
    ASSERT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 1), D3D_OK);
    Present();
    EXPECT_EQ(Px(3, 8), 0xFF0000u);
    EXPECT_EQ(Px(8, 3), 0u);

    // A line list and a point list.
    m_dev->BeginScene();
    Clear(0);
    TlVertex line[2] = {{2, 10, 0, 1, 0xFFFFFFFF, 0, 0}, {12, 10, 0, 1, 0xFFFFFFFF, 0, 0}};
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(TlVertex)), D3D_OK);
    TlVertex points[2] = {{30, 30, 0, 1, 0xFF0000FF, 0, 0}, {40, 31, 0, 1, 0xFF00FF00, 0, 0}};
    ASSERT_EQ(m_dev->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(TlVertex)), D3D_OK);
    Present();
    EXPECT_EQ(Px(6, 10), 0xFFFFFFu);
    EXPECT_EQ(Px(6, 12), 0u);
    EXPECT_EQ(Px(30, 30), 0x0000FFu);
    EXPECT_EQ(Px(40, 31), 0x00FF00u);
    EXPECT_EQ(Px(31, 30), 0u);

    m_dev->SetStreamSource(0, nullptr, 0);
    m_dev->SetIndices(nullptr, 0);
    vb->Release();
    ib16->Release();
    ib32->Release();
}

// Draws that would read outside their buffers, or have nothing to read, are refused and draw
// nothing.
TEST_F(D3D8Transform, InvalidDrawsAreRefused)
{
    TlVertex v[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                     {20, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                     {0, 20, 0, 1, 0xFFFFFFFF, 0, 0},
                     {20, 20, 0, 1, 0xFFFFFFFF, 0, 0}};
    IDirect3DVertexBuffer8* vb = VertexBuffer(v, 4);
    const WORD idx[6] = {0, 1, 2, 1, 3, 9};
    IDirect3DIndexBuffer8* ib = IndexBuffer(idx, sizeof(idx));
    ASSERT_TRUE(vb && ib);

    // Outside a scene.
    m_dev->SetVertexShader(kTlFvf);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);

    m_dev->BeginScene();
    Clear(0);
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 3), D3DERR_INVALIDCALL); // five vertices of four
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPRIMITIVETYPE(7), 0, 1), D3DERR_INVALIDCALL);
    // A stride wider than the buffer's vertices reads past its end.
    m_dev->SetStreamSource(0, vb, 2 * sizeof(TlVertex));
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL); // no indices
    m_dev->SetIndices(ib, 0);
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL); // index 9
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2),
              D3DERR_INVALIDCALL); // past the indices
    m_dev->SetIndices(ib, 2);
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1),
              D3DERR_INVALIDCALL); // base 2 + index 2
    m_dev->SetVertexShader(0);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL); // no position
    m_dev->SetVertexShader(kTlFvf);
    EXPECT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof(TlVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, 0), D3DERR_INVALIDCALL);
    // A user-pointer draw leaves stream 0 unbound.
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    EXPECT_EQ(m_dev->DrawPrimitiveUP(D3DPT_POINTLIST, 1, v, sizeof(TlVertex)), D3D_OK);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    m_dev->SetStreamSource(0, nullptr, 0);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    Present();
    for (int y = 1; y < 20; ++y)
        for (int x = 1; x < 20; ++x)
            ASSERT_EQ(Px(x, y), 0u) << x << "," << y;
    m_dev->SetIndices(nullptr, 0);
    ib->Release();
    vb->Release();
}

} // namespace
