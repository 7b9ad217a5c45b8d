// The device's life: adapter queries, the lost state and Reset, resource locks, the call log,
// refusals and the frame hooks.

#include "d3d8_fixture.h"

#include <GL/gl.h>
#include <cstdio>
#include <unistd.h>
#include <string>

namespace
{

// The empty subclass only gives these tests a suite name of their own.
class D3D8Device : public D3D8Test
{
};

// Asks the Direct3D object alone; the fixture's device plays no part.
TEST_F(D3D8Device, AdapterDisplayModeAndDeviceTypes)
{
    EXPECT_EQ(m_d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER8 id;
    ASSERT_EQ(m_d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STRNE(id.Description, "");
    // There is a single adapter, number 0, so 1 is out of range.
    EXPECT_EQ(m_d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);

    // Replaces the desktop mode the adapter reports; TearDown clears the override.
    TestD3DSetDisplayMode(800, 600, D3DFMT_R5G6B5);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(m_d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    EXPECT_EQ(mode.Height, 600u);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);

    struct Case
    {
        // Display and back buffer formats must match, except that an X8R8G8B8 display also takes a
        // back buffer with alpha. A8R8G8B8 is refused as a display format even when both sides
        // agree.
        D3DFORMAT display, back;
        HRESULT want;
    } cases[] = {
        {D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3D_OK},
        {D3DFMT_R5G6B5, D3DFMT_R5G6B5, D3D_OK},
        {D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, D3D_OK},
        {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, c.display, c.back, TRUE), c.want)
            << c.display << "/" << c.back;
    // A version number other than D3D_SDK_VERSION yields null instead of an object.
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
}

// A lost device: Present reports it, TestCooperativeLevel answers LOST as often as asked and
// then NOTRESET; Reset needs the default-pool resources released, then restores Direct3D's
// defaults and unbinds everything.
TEST_F(D3D8Device, LostDeviceAndReset)
{
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex), D3D_OK);
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(m_dev->CreateVertexBuffer(4 * sizeof(TlVertex), 0, kTlFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    m_dev->SetTexture(0, tex);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    // Lighting, the colour operation and the viewport are moved off their defaults here, so that
    // the reads after Reset can tell a restored value from one never changed.
    m_dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    D3DVIEWPORT8 vp = {4, 4, 8, 8, 0.0f, 1.0f};
    m_dev->SetViewport(&vp);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);

    // The argument counts LOST answers from TestCooperativeLevel only. The first call uses one,
    // the Present and the failed Reset around it use none, the second call uses the other, and
    // from the third on the answer is NOTRESET.
    TestD3DMakeLost(2);
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = Params();
    EXPECT_EQ(m_dev->Reset(&pp), D3DERR_DEVICELOST);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Asking again changes nothing: NOTRESET stays until a Reset succeeds.
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Drawing while lost succeeds and does nothing.
    m_dev->BeginScene();
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    m_dev->EndScene();
    EXPECT_EQ(m_dev->Reset(&pp), D3DERR_DEVICELOST); // resources still alive
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Only the application's references go here. Both objects are still bound, and the Reset that
    // follows drops those bindings itself.
    tex->Release();
    vb->Release();
    ASSERT_EQ(m_dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);

    DWORD v = 0;
    m_dev->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, DWORD(TRUE));
    // Depth testing defaults to on because the parameters ask for an automatic depth buffer.
    m_dev->GetRenderState(D3DRS_ZENABLE, &v);
    EXPECT_EQ(v, DWORD(D3DZB_TRUE));
    m_dev->GetRenderState(D3DRS_ALPHAFUNC, &v);
    EXPECT_EQ(v, DWORD(D3DCMP_ALWAYS));
    m_dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_MODULATE));
    // Only stage 0 starts out active; the later stages default to disabled.
    m_dev->GetTextureStageState(1, D3DTSS_COLOROP, &v);
    EXPECT_EQ(v, DWORD(D3DTOP_DISABLE));
    m_dev->GetTextureStageState(0, D3DTSS_MINFILTER, &v);
    EXPECT_EQ(v, DWORD(D3DTEXF_POINT));
    // The viewport covers the whole back buffer again: X goes from 4 to 0 and the width from 8 to
    // 64.
    D3DVIEWPORT8 got;
    m_dev->GetViewport(&got);
    EXPECT_EQ(got.X, 0u);
    EXPECT_EQ(got.Width, kW);
    // The vertex format is set again first, so the missing stream is what makes the draw fail. The
    // same draw returned D3D_OK while the device was lost, because nothing was checked then.
    m_dev->SetVertexShader(kTlFvf);
    m_dev->BeginScene();
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL); // stream unbound
    m_dev->EndScene();
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // Lost with no LOST answers: straight to NOTRESET.
    TestD3DMakeLost(0);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_dev->Reset(&pp), D3D_OK);
}

// Reset of a device that is not lost fails as long as the application holds a default-pool
// resource, and the device then waits for a reset; resources that are only still bound, and
// resources of other pools, do not hold it up.
TEST_F(D3D8Device, ResetWaitsUntilDefaultPoolResourcesAreReleased)
{
    // Three default-pool resources of different kinds are released in two steps, so each Reset in
    // between shows whether one kind alone is enough to block it.
    IDirect3DTexture8* tex = nullptr;
    IDirect3DTexture8* managed = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex), D3D_OK);
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    ASSERT_EQ(m_dev->CreateVertexBuffer(4 * sizeof(TlVertex), 0, kTlFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    ASSERT_EQ(m_dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
    m_dev->SetTexture(0, tex);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    D3DPRESENT_PARAMETERS pp = Params();

    // The device was healthy until this call; the failed Reset itself puts it into the NOTRESET
    // state. The loop shows that asking does not use that state up.
    EXPECT_EQ(m_dev->Reset(&pp), D3DERR_DEVICELOST);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Until a Reset succeeds, Present fails as it would on a lost device.
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    tex->Release();
    vb->Release();
    EXPECT_EQ(m_dev->Reset(&pp), D3DERR_DEVICELOST); // the index buffer is still held
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ib->Release();
    ASSERT_EQ(m_dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The reset dropped the bindings: only the managed texture still holds the device.
    EXPECT_EQ(m_dev->AddRef(), 3u);
    // The fixture's reference and the one managed holds make 2; the AddRef above raised that to 3,
    // and this Release undoes it.
    EXPECT_EQ(m_dev->Release(), 2u);
    managed->Release();
}

// SetTexture, SetStreamSource and SetIndices hold what they bind: released by the application,
// the texture and the buffers still draw until they are unbound.
TEST_F(D3D8Device, BindingsHoldWhatTheyBind)
{
    // The texture is red and the vertices are green, so the pixel read later shows which of the
    // two was drawn.
    const DWORD texels[4] = {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000};
    IDirect3DTexture8* tex = Texture(2, 2, D3DFMT_A8R8G8B8, texels, 8);
    ASSERT_NE(tex, nullptr);
    // Direct3D 8 puts pixel centres on whole coordinates, so edges at 1.5 and 9.5 lie between them
    // and pixels 2 to 9 are covered without ties.
    const TlVertex v[4] = {{1.5f, 1.5f, 0, 1, 0xFF00FF00, 0, 0},
                           {9.5f, 1.5f, 0, 1, 0xFF00FF00, 1, 0},
                           {9.5f, 9.5f, 0, 1, 0xFF00FF00, 1, 1},
                           {1.5f, 9.5f, 0, 1, 0xFF00FF00, 0, 1}};
    IDirect3DVertexBuffer8* vb = VertexBuffer(v, 4);
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const WORD idx[6] = {0, 1, 2, 0, 2, 3};
    IDirect3DIndexBuffer8* ib = IndexBuffer(idx, sizeof(idx));
    ASSERT_TRUE(vb && ib);

    m_dev->SetTexture(0, tex);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    m_dev->SetIndices(ib, 0);
    // Release reports the application's references alone, so 0 does not mean that a bound object
    // is gone. The pointers must not be used after this, but the device can still draw with the
    // objects.
    EXPECT_EQ(tex->Release(), 0u);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(ib->Release(), 0u);
    m_dev->BeginScene();
    Clear(0);
    SpriteStates();
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Must follow SpriteStates, which sets modulate: red times green would give black, whereas the
    // first argument alone gives the texture's red.
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ASSERT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    Present();
    EXPECT_EQ(Px(5, 5), 0xFF0000u);

    // Unbinding lets them go; the device then no longer draws with them.
    m_dev->SetTexture(0, nullptr);
    // The vertex stream stays bound for now, so the indexed draw below fails for want of indices
    // alone.
    m_dev->SetIndices(nullptr, 0);
    m_dev->BeginScene();
    EXPECT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // With the stream gone as well, a draw without indices fails too.
    m_dev->SetStreamSource(0, nullptr, 0);
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3DERR_INVALIDCALL);
    m_dev->EndScene();

    // A device released while released objects are still bound takes them with it.
    IDirect3DTexture8* last = Texture(2, 2, D3DFMT_A8R8G8B8, texels, 8);
    // Left bound on purpose: TearDown expects the device's last Release to return 0, which fails
    // if this binding keeps the device alive.
    m_dev->SetTexture(1, last);
    last->Release();
}

// A device holds the Direct3D object that created it until the device goes.
TEST_F(D3D8Device, DeviceHoldsItsDirect3DObject)
{
    // The remaining reference is the device's own. The member is nulled next so that TearDown does
    // not release the object a second time.
    EXPECT_EQ(m_d3d->Release(), 1u);
    m_d3d = nullptr;
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Logging starts only now, so the log holds just the two final releases, the device's first
    // and then that of the object it held.
    TestD3DCallLogEnable(true);
    EXPECT_EQ(m_dev->Release(), 0u);
    m_dev = nullptr;
    EXPECT_EQ(TestD3DCallLogTake(), (std::vector<std::string>{"Device.Release", "IDirect3D8.Release"}));
}

// A full-screen device is lost while the window layer reports its window away from full
// screen, then needs a Reset; a windowed device on the same window goes on.
TEST_F(D3D8Device, FullScreenDeviceLostWhileItsWindowIsAway)
{
    // This second device shares the fixture's window, so one report about the window reaches both
    // a full-screen and a windowed device.
    D3DPRESENT_PARAMETERS pp = Params();
    pp.Windowed = FALSE;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.FullScreen_RefreshRateInHz = 60;
    IDirect3DDevice8* full = nullptr;
    ASSERT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &full),
              D3D_OK);
    EXPECT_EQ(full->TestCooperativeLevel(), D3D_OK);
    // The report names a window, not a device; only the full-screen device on it is lost.
    D3D8WindowFullscreenLost(m_window);
    EXPECT_EQ(full->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(full->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // Unlike TestD3DMakeLost there is no count: LOST is answered until the window layer reports
    // the window back, and Reset fails for as long.
    EXPECT_EQ(full->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(full->Reset(&pp), D3DERR_DEVICELOST);
    EXPECT_EQ(m_dev->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    D3D8WindowFullscreenRegained(m_window);
    // Getting the window back is not enough by itself; the device waits for a Reset.
    EXPECT_EQ(full->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(full->Reset(&pp), D3D_OK);
    EXPECT_EQ(full->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(full->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Reset to a window: the window's full screen no longer matters.
    D3D8WindowFullscreenLost(m_window);
    EXPECT_EQ(full->Reset(&pp), D3DERR_DEVICELOST);
    D3D8WindowFullscreenRegained(m_window);
    // The device still needs this Reset, since it was lost again above, but it may come back in
    // the other mode. Once windowed, the next report leaves it untouched.
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    EXPECT_EQ(full->Reset(&pp), D3D_OK);
    D3D8WindowFullscreenLost(m_window);
    EXPECT_EQ(full->TestCooperativeLevel(), D3D_OK);
    D3D8WindowFullscreenRegained(m_window);
    EXPECT_EQ(full->Release(), 0u);
}

// Reset may change the back buffer size; a back buffer of size 0 takes the window's.
TEST_F(D3D8Device, ResetResizesTheBackBuffer)
{
    // The size differs from the window's 64 x 48, so it must come from the parameters. The Present
    // helper is no use here, as it insists on kW by kH.
    D3DPRESENT_PARAMETERS pp = Params();
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 16;
    ASSERT_EQ(m_dev->Reset(&pp), D3D_OK);
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF, 1.0f, 0);
    ASSERT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<DWORD> px;
    UINT w = 0, h = 0;
    ASSERT_TRUE(TestD3DReadFrame(px, w, h));
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 16u);
    EXPECT_EQ(px[5] & 0xFFFFFF, 0xFF00FFu);
    // Reset writes the size it settled on back into the caller's structure, so pp no longer holds
    // zeros afterwards.
    pp.BackBufferWidth = pp.BackBufferHeight = 0;
    ASSERT_EQ(m_dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(pp.BackBufferWidth, kW);
    EXPECT_EQ(pp.BackBufferHeight, kH);
}

// Covers the ranges a buffer lock accepts, the pitch and address of texture locks, and which pools
// and usages can be locked at all.
TEST_F(D3D8Device, BufferAndTextureLocks)
{
    IDirect3DVertexBuffer8* vb = nullptr;
    ASSERT_EQ(
        m_dev->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kTlFvf, D3DPOOL_DEFAULT, &vb),
        D3D_OK);
    BYTE* p = nullptr;
    // Offset 0 with size 0 locks the whole buffer; each byte then stores its own offset.
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    for (int i = 0; i < 64; ++i)
        p[i] = BYTE(i);
    vb->Unlock();
    // Discard keeps the contents.
    ASSERT_EQ(vb->Lock(16, 16, &p, D3DLOCK_DISCARD), D3D_OK);
    // The pointer starts at the locked offset, so its first byte is the 16 written there before.
    EXPECT_EQ(p[0], 16);
    vb->Unlock();
    // 60 + 8 = 68 passes the end at 64. A failed lock also nulls the caller's pointer, so a stale
    // address cannot be written through.
    EXPECT_EQ(vb->Lock(60, 8, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    // Past the end, size 0 does not help: offset 65 is refused even though no bytes are named.
    EXPECT_EQ(vb->Lock(65, 0, &p, 0), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc;
    vb->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.FVF, kTlFvf);
    vb->Release();

    IDirect3DIndexBuffer8* ib = nullptr;
    // Only index formats are accepted, so a colour format fails.
    EXPECT_EQ(m_dev->CreateIndexBuffer(12, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &ib), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_dev->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib), D3D_OK);
    // 4 + 8 = 12 ends exactly at the buffer's end and is allowed.
    ASSERT_EQ(ib->Lock(4, 8, &p, 0), D3D_OK);
    ib->Unlock();
    ib->Release();

    // Pitches: packed rows, or rows of 4 x 4 blocks.
    struct Case
    {
        D3DFORMAT format;
        UINT w, h;
        // Bytes from one stored row to the next. Eight texels are two blocks across: 2 * 8 = 16
        // for DXT1 and 2 * 16 = 32 for DXT5, against 8 * 4 = 32 for A8R8G8B8.
        INT pitch;
    } cases[] = {{D3DFMT_A8R8G8B8, 8, 8, 32},
                 {D3DFMT_R5G6B5, 8, 8, 16},
                 {D3DFMT_A8, 8, 8, 8},
                 {D3DFMT_DXT1, 8, 8, 16},
                 {D3DFMT_DXT5, 8, 8, 32}};
    for (const Case& c : cases)
    {
        IDirect3DTexture8* tex = nullptr;
        ASSERT_EQ(m_dev->CreateTexture(c.w, c.h, 1, D3DUSAGE_DYNAMIC, c.format, D3DPOOL_DEFAULT, &tex),
                  D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, c.pitch) << c.format;
        EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL); // already locked
        tex->UnlockRect(0);
        // The corner (4, 4) lies on a block boundary, so the same rectangle works for the
        // compressed formats.
        RECT r = {4, 4, 8, 8};
        D3DLOCKED_RECT sub;
        ASSERT_EQ(tex->LockRect(0, &sub, &r, 0), D3D_OK);
        tex->UnlockRect(0);
        // Locked whole once more to get the base address; the comparison below relies on both
        // locks pointing into the same memory.
        ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
        tex->UnlockRect(0);
        bool compressed = c.format == D3DFMT_DXT1 || c.format == D3DFMT_DXT5;
        // Used for the uncompressed formats only.
        UINT bpp = c.format == D3DFMT_A8R8G8B8 ? 4 : c.format == D3DFMT_R5G6B5 ? 2 : 1;
        // Distance from the level's start to texel (4, 4). Compressed, that is one row of blocks
        // and one block: 16 + 8 = 24 for DXT1, 32 + 16 = 48 for DXT5. Otherwise it is four rows
        // and four texels: 4 * 32 + 4 * 4 = 144 for A8R8G8B8.
        ptrdiff_t offset = compressed ? ptrdiff_t(c.pitch) + (c.format == D3DFMT_DXT1 ? 8 : 16)
                                      : 4 * c.pitch + 4 * ptrdiff_t(bpp);
        EXPECT_EQ(static_cast<BYTE*>(sub.pBits) - static_cast<BYTE*>(lr.pBits), offset) << c.format;
        tex->Release();
    }
    // Only a dynamic texture of the default pool can be locked; the other pools always can.
    struct PoolCase
    {
        // Creation succeeds in all four cases; want is the result of locking.
        DWORD usage;
        D3DPOOL pool;
        HRESULT want;
    } pools[] = {{0, D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
                 {D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT, D3D_OK},
                 {0, D3DPOOL_MANAGED, D3D_OK},
                 {0, D3DPOOL_SYSTEMMEM, D3D_OK}};
    for (const PoolCase& c : pools)
    {
        IDirect3DTexture8* tex = nullptr;
        ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, c.usage, D3DFMT_A8R8G8B8, c.pool, &tex), D3D_OK);
        D3DLOCKED_RECT lr;
        EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), c.want) << c.usage << " " << c.pool;
        IDirect3DSurface8* surface = nullptr;
        ASSERT_EQ(tex->GetSurfaceLevel(0, &surface), D3D_OK);
        // The surface is the same level as the texture's, and a level cannot be locked twice, so
        // the first lock has to end before the surface is tried.
        if (c.want == D3D_OK)
            tex->UnlockRect(0);
        EXPECT_EQ(surface->LockRect(&lr, nullptr, 0), c.want) << c.usage << " " << c.pool;
        if (c.want == D3D_OK)
            surface->UnlockRect();
        surface->Release();
        tex->Release();
    }

    IDirect3DTexture8* tex = nullptr;
    // A DXT1 size must be a multiple of the 4-texel block, which 6 is not.
    EXPECT_EQ(m_dev->CreateTexture(6, 6, 1, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, &tex), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_UYVY, D3DPOOL_DEFAULT, &tex), D3DERR_INVALIDCALL);
}

// The call log shows what reached the device, in order.
TEST_F(D3D8Device, CallLog)
{
    // Switched on inside the test, so the fixture's own setup calls are not in the log.
    TestD3DCallLogEnable(true);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    D3DMATRIX m = Identity();
    m_dev->SetTransform(D3DTS_WORLD, &m);
    IDirect3DTexture8* tex = nullptr;
    m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex);
    m_dev->SetTexture(0, nullptr);
    m_dev->BeginScene();
    m_dev->SetVertexShader(kTlFvf);
    EXPECT_EQ(Quad(0, 0, 4, 4, 0xFFFFFFFF), D3D_OK);
    m_dev->EndScene();
    std::vector<std::string> log = TestD3DCallLogTake();
    // Arguments are logged as plain numbers, the values of the constants passed above: 27 is
    // D3DRS_ALPHABLENDENABLE, 256 is D3DTS_WORLD, 21 is D3DFMT_A8R8G8B8 and 324 is kTlFvf. The
    // draw shows the strip type 5, 2 triangles and the 28-byte vertex size.
    std::vector<std::string> want = {"SetRenderState 27 1",
                                     "SetTextureStageState 1 1 1",
                                     "SetTransform 256",
                                     "CreateTexture 4 4 1 0 21 0",
                                     "SetTexture 0 0",
                                     "BeginScene",
                                     "SetVertexShader 324",
                                     "DrawPrimitiveUP 5 2 28",
                                     "EndScene"};
    EXPECT_EQ(log, want);
    // Taking the log empties it, so the next take holds only later calls.
    EXPECT_TRUE(TestD3DCallLogTake().empty());
    tex->Release();
    log = TestD3DCallLogTake();
    ASSERT_EQ(log.size(), 1u);
    // Searching backwards from position 0 tests for a prefix; what follows the name is not
    // compared.
    EXPECT_EQ(log[0].rfind("Texture.Release ", 0), 0u);
}

// The draw capture keeps each draw as OpenGL gets it: mode, texture, blending and the vertices,
// indices expanded, at the render target's pixel centres.
TEST_F(D3D8Device, DrawCapture)
{
    // Width and height differ, so a capture that swapped them would fail below.
    const DWORD texels[8 * 4] = {};
    IDirect3DTexture8* tex = Texture(8, 4, D3DFMT_A8R8G8B8, texels, 8 * 4);
    ASSERT_NE(tex, nullptr);
    const TlVertex v[4] = {{2, 3, 0, 1, 0xFFFFFFFF, 0, 0},
                           {10, 3, 0, 1, 0xFFFFFFFF, 1, 0},
                           {10, 7, 0, 1, 0xFFFFFFFF, 1, 1},
                           {2, 7, 0, 1, 0xFFFFFFFF, 0, 1}};
    IDirect3DVertexBuffer8* vb = VertexBuffer(v, 4);
    const WORD indices[6] = {0, 1, 2, 0, 2, 3};
    IDirect3DIndexBuffer8* ib = IndexBuffer(indices, sizeof(indices));
    ASSERT_TRUE(vb && ib);

    TestD3DDrawCaptureEnable(true);
    m_dev->BeginScene();
    SpriteStates();
    m_dev->SetTexture(0, tex);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The first draw has a texture and blending, the second neither, which shows that each capture
    // keeps the state of its own draw.
    ASSERT_EQ(Quad(2, 3, 10, 7, 0xFFFFFFFF), D3D_OK);
    m_dev->SetTexture(0, nullptr);
    m_dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    m_dev->SetIndices(ib, 0);
    ASSERT_EQ(m_dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    m_dev->EndScene();
    std::vector<TestD3DDraw> draws = TestD3DDrawCaptureTake();
    TestD3DDrawCaptureEnable(false);
    m_dev->SetStreamSource(0, nullptr, 0);
    m_dev->SetIndices(nullptr, 0);
    vb->Release();
    ib->Release();

    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].mode, UINT(GL_TRIANGLE_STRIP));
    // A texture value of 0 stands for a draw without one, as the second draw shows.
    EXPECT_NE(draws[0].texture, 0u);
    EXPECT_EQ(draws[0].texWidth, 8u);
    EXPECT_EQ(draws[0].texHeight, 4u);
    EXPECT_TRUE(draws[0].blend);
    EXPECT_EQ(draws[1].mode, UINT(GL_TRIANGLES));
    EXPECT_EQ(draws[1].texture, 0u);
    EXPECT_FALSE(draws[1].blend);
    // Each captured vertex is six floats: a position of four, then two texture coordinates. The
    // strip keeps its 4 vertices, 24 floats; the indexed draw's 4 are expanded to 6, 36 floats.
    ASSERT_EQ(draws[0].vertices.size(), 4u * 6);
    ASSERT_EQ(draws[1].vertices.size(), 6u * 6);
    // Window position of a captured vertex: OpenGL's viewport on the clip-space position.
    auto window = [](const std::vector<float>& d, size_t i, int axis, float size)
    { return (d[i * 6 + size_t(axis)] / d[i * 6 + 3] + 1.0f) * 0.5f * size; };
    // The strip in sprite order: (2, 3), (10, 3), (2, 7), (10, 7) with their texture coordinates.
    const float strip[4][4] = {{2, 3, 0, 0}, {10, 3, 1, 0}, {2, 7, 0, 1}, {10, 7, 1, 1}};
    // Direct3D 8 has pixel centres on whole coordinates and OpenGL on halves, so positions come
    // out half a pixel further: x = 2 is captured as 2.5 / 64 * 2 - 1 = -0.921875, which the
    // lambda turns back into 2.5. Rows are not flipped: y = 3 gives 3.5, not 44.5.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(window(draws[0].vertices, i, 0, float(kW)), strip[i][0] + 0.5f) << i;
        EXPECT_FLOAT_EQ(window(draws[0].vertices, i, 1, float(kH)), strip[i][1] + 0.5f) << i;
        EXPECT_FLOAT_EQ(draws[0].vertices[i * 6 + 4], strip[i][2]) << i;
        EXPECT_FLOAT_EQ(draws[0].vertices[i * 6 + 5], strip[i][3]) << i;
    }
    for (size_t i = 0; i < 6; ++i)
    {
        // Expansion repeats shared corners: captured vertices 3, 4 and 5 come from corners 0, 2
        // and 3.
        const TlVertex& want = v[indices[i]];
        EXPECT_FLOAT_EQ(window(draws[1].vertices, i, 0, float(kW)), want.x + 0.5f) << i;
        EXPECT_FLOAT_EQ(window(draws[1].vertices, i, 1, float(kH)), want.y + 0.5f) << i;
    }
    // Off, it keeps nothing.
    m_dev->BeginScene();
    ASSERT_EQ(Quad(0, 0, 4, 4, 0xFFFFFFFF), D3D_OK);
    m_dev->EndScene();
    EXPECT_TRUE(TestD3DDrawCaptureTake().empty());
    m_dev->SetTexture(0, nullptr);
    tex->Release();
}

// TestD3DRefuse makes the named call fail the given number of times, after which it works again.
// Each block checks both the error and what happens to the caller's output pointer.
TEST_F(D3D8Device, RefusedCalls)
{
    TestD3DRefuse("Direct3DCreate8", 1);
    // This call uses up the one refusal, so the same call right after it succeeds.
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    d3d->Release();

    TestD3DRefuse("CreateTexture", 1);
    IDirect3DTexture8* tex = nullptr;
    EXPECT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(tex, nullptr);
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex),
              D3D_OK);
    // A count of -1 refuses every lock until TestD3DRefuseClear.
    TestD3DRefuse("LockRect", -1);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3DERR_INVALIDCALL);
    TestD3DRefuseClear();
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    tex->UnlockRect(0);
    tex->Release();

    TestD3DRefuse("CreateVertexBuffer", 1);
    IDirect3DVertexBuffer8* vb = nullptr;
    EXPECT_EQ(m_dev->CreateVertexBuffer(64, 0, kTlFvf, D3DPOOL_DEFAULT, &vb), D3DERR_OUTOFVIDEOMEMORY);
    ASSERT_EQ(m_dev->CreateVertexBuffer(64, 0, kTlFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    TestD3DRefuse("Lock", 1);
    // Starts out non-null, so finding null afterwards proves that the failed Lock wrote it.
    BYTE* p = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(p, nullptr);
    vb->Release();

    TestD3DRefuse("CreateDevice", 1);
    IDirect3DDevice8* second = nullptr;
    D3DPRESENT_PARAMETERS pp = Params();
    // The refusal is spent here; the results that follow come from the parameters themselves.
    EXPECT_EQ(D3D8CreateDeviceOnSdlWindow(
                  m_d3d, m_window, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &pp, &second),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, 0, &pp, &second),
              D3DERR_INVALIDCALL); // no vertex processing
    ASSERT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, D3DCREATE_MIXED_VERTEXPROCESSING, &pp, &second),
              D3D_OK);
    EXPECT_EQ(second->Release(), 0u);

    // A windowed back buffer must have the desktop's format.
    TestD3DSetDisplayMode(0, 0, D3DFMT_R5G6B5);
    // pp still asks for X8R8G8B8 while the desktop now reports R5G6B5.
    EXPECT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &second),
              D3DERR_INVALIDCALL);
    // Only the format changes between the two attempts, so the mismatch was the sole reason for
    // the failure.
    pp.BackBufferFormat = D3DFMT_R5G6B5;
    ASSERT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &second),
              D3D_OK);
    EXPECT_EQ(second->Release(), 0u);
    TestD3DSetDisplayMode(0, 0, 0);

    // Without a window behind the handle there is no device.
    EXPECT_EQ(
        m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &second),
        D3DERR_INVALIDCALL);
}

// A window destroyed before its device: the device draws nothing, and it and its resources
// still go away cleanly (the game deletes its window before it shuts the device down).
TEST_F(D3D8Device, WindowDestroyedBeforeTheDevice)
{
    // A window and device of its own, so the fixture's pair can be checked for side effects at the
    // end.
    SDL_Window* window = SDL_CreateWindow("gone", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    D3DPRESENT_PARAMETERS pp = Params();
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev),
              D3D_OK);
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex), D3D_OK);
    SDL_DestroyWindow(window);
    D3DLOCKED_RECT lr;
    // Locking and unlocking the texture still succeed without the window; only calls that need to
    // draw into it fail.
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(tex->UnlockRect(0), D3D_OK);
    // What cannot be drawn reports it.
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    dev->BeginScene();
    dev->SetVertexShader(kTlFvf);
    TlVertex v[3] = {{0, 0, 0, 1, 0, 0, 0}, {9, 0, 0, 1, 0, 0, 0}, {0, 9, 0, 1, 0, 0, 0}};
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TlVertex)), D3DERR_INVALIDCALL);
    dev->EndScene();
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    // The texture holds the device, so it goes first; otherwise the device's Release could not
    // return 0.
    tex->Release();
    EXPECT_EQ(dev->Release(), 0u);
    // The fixture's device is unharmed.
    Clear(0x123456);
    Present();
    EXPECT_EQ(Px(1, 1), 0x123456u);
}

// When the device's context cannot be made current, clearing, drawing and presenting fail
// instead of reporting success; once it can, they work again.
TEST_F(D3D8Device, CallsFailWhileTheContextCannotBeMadeCurrent)
{
    D3DPRESENT_PARAMETERS pp = Params();
    IDirect3DDevice8* other = nullptr;
    ASSERT_EQ(D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &other),
              D3D_OK);
    IDirect3DVertexBuffer8* vb = nullptr;
    // Its vertices are never written, as the only draw from it is expected to fail.
    ASSERT_EQ(m_dev->CreateVertexBuffer(4 * sizeof(TlVertex), 0, kTlFvf, D3DPOOL_DEFAULT, &vb), D3D_OK);
    const TlVertex v[3] = {
        {1, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {9, 1, 0, 1, 0xFFFFFFFF, 0, 0}, {1, 9, 0, 1, 0xFFFFFFFF, 0, 0}};
    // The other device's context is current now.
    EXPECT_EQ(other->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    // Since the other device was used last, m_dev has to switch contexts for its next call, and
    // that switch is what gets refused. Without the clear above, its own context might already be
    // current.
    TestD3DRefuse("MakeCurrent", -1);
    EXPECT_EQ(m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    m_dev->BeginScene();
    // These states are set while the context is out of reach, and the draw after the refusal ends
    // relies on them without setting them again.
    SpriteStates();
    m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    EXPECT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TlVertex)), D3DERR_INVALIDCALL);
    m_dev->SetStreamSource(0, vb, sizeof(TlVertex));
    // Drawing from a bound stream is checked separately from drawing out of caller memory.
    EXPECT_EQ(m_dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    m_dev->EndScene();
    EXPECT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);

    TestD3DRefuseClear();
    m_dev->BeginScene();
    Clear(0);
    EXPECT_EQ(m_dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TlVertex)), D3D_OK);
    Present();
    // The triangle's long edge runs where x + y = 10, so pixel (2, 2) is well inside it.
    EXPECT_EQ(Px(2, 2), 0xFFFFFFu);
    m_dev->SetStreamSource(0, nullptr, 0);
    vb->Release();
    EXPECT_EQ(other->Release(), 0u);
}

// Resources hold their device: it lives until the last one is released.
TEST_F(D3D8Device, ResourcesKeepTheDeviceAlive)
{
    IDirect3DTexture8* tex = nullptr;
    ASSERT_EQ(m_dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &tex), D3D_OK);
    m_dev->SetTexture(0, tex);
    // The texture holds the single remaining reference; binding it as well adds none to the count.
    EXPECT_EQ(m_dev->Release(), 1u);
    IDirect3DDevice8* dev = nullptr;
    // GetDevice hands out a new reference, which is released right after the comparison.
    ASSERT_EQ(tex->GetDevice(&dev), D3D_OK);
    EXPECT_EQ(dev, m_dev);
    dev->Release();
    tex->Release(); // the device goes with it
    // The device is already gone, so TearDown must not release it again.
    m_dev = nullptr;
}

// After Present the back buffer still holds the frame: drawing on without a clear adds to it,
// and a Present with nothing drawn shows the same frame again.
TEST_F(D3D8Device, BackBufferKeepsItsContentsAcrossPresent)
{
    // Opens a scene and leaves it open; the Present helper ends it. The second colour argument
    // alone is used, so no texture is needed.
    auto drawQuad = [&](float x0, float y0, float x1, float y1, D3DCOLOR color)
    {
        m_dev->BeginScene();
        SpriteStates();
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        ASSERT_EQ(Quad(x0, y0, x1, y1, color), D3D_OK);
    };
    Clear(0xFF0000);
    drawQuad(0, 0, 4, 4, 0xFF00FF00);
    Present();
    EXPECT_EQ(Px(1, 1), 0x00FF00u);
    EXPECT_EQ(Px(10, 10), 0xFF0000u);
    // No clear comes before this quad, so the green corner and the red background read below can
    // only come from the earlier frame.
    drawQuad(8, 8, 12, 12, 0xFF0000FF);
    Present();
    EXPECT_EQ(Px(1, 1), 0x00FF00u);
    EXPECT_EQ(Px(9, 9), 0x0000FFu);
    EXPECT_EQ(Px(20, 20), 0xFF0000u);
    Present();
    EXPECT_EQ(Px(9, 9), 0x0000FFu);
    EXPECT_EQ(Px(20, 20), 0xFF0000u);
    // A clear of the depth buffer alone, and one of a rectangle, keep the colours too.
    ASSERT_EQ(m_dev->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    // The right and bottom edges are exclusive: pixels 30 and 31 turn white, 32 does not.
    const D3DRECT r = {30, 30, 32, 32};
    ASSERT_EQ(m_dev->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFFFF, 1.0f, 0), D3D_OK);
    Present();
    EXPECT_EQ(Px(1, 1), 0x00FF00u);
    EXPECT_EQ(Px(31, 31), 0xFFFFFFu);
    EXPECT_EQ(Px(20, 20), 0xFF0000u);
}

TEST_F(D3D8Device, FrameReadBackAndPng)
{
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x123456, 1.0f, 0);
    // Covers columns 2 to 4 and rows 3 to 6. Pixel (4, 6) is therefore the last one inside, and
    // (5, 6) keeps the first clear's colour.
    D3DRECT r = {2, 3, 5, 7};
    m_dev->Clear(1, &r, D3DCLEAR_TARGET, 0xABCDEF, 1.0f, 0);
    Present();
    EXPECT_EQ(Px(0, 0), 0x123456u);
    EXPECT_EQ(Px(2, 3), 0xABCDEFu);
    EXPECT_EQ(Px(4, 6), 0xABCDEFu);
    EXPECT_EQ(Px(5, 6), 0x123456u);
    EXPECT_EQ(m_frame[0] >> 24, 0xFFu); // X8R8G8B8 reads opaque
    // The presented frame stays while the next one is drawn.
    m_dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0x000000, 1.0f, 0);
    std::vector<DWORD> px;
    UINT w, h;
    // Reads the frame last presented, not the back buffer, which is already black.
    ASSERT_TRUE(TestD3DReadFrame(px, w, h));
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x123456u);

    // mkstemp replaces the X characters in place, so the path must be a writable array.
    char path[] = "/tmp/d3d8frameXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Only the unique name is wanted; the PNG is written through the path.
    close(fd);
    ASSERT_TRUE(TestD3DWritePng(path));
    FILE* f = fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(fread(sig, 1, 8, f), 8u);
    fclose(f);
    remove(path);
    // Compares the eight-byte signature every PNG file starts with; the image data itself is not
    // checked.
    EXPECT_EQ(memcmp(sig, "\x89PNG\r\n\x1a\n", 8), 0);
}

} // namespace
