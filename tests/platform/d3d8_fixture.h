/*
 * Gives each test a hidden window, a Direct3D object and a device, and takes them down again in
 * reverse order. A test sets states with SpriteStates, draws with Quad or its own calls, then
 * calls Present, which copies the shown frame into m_frame. Px reads from that copy, so it
 * reflects the last Present and not what has been drawn since. The buffer and texture helpers hand
 * the caller a reference that must be released before TearDown.
 */
#pragma once
// A device on a hidden SDL window (Mesa's software rasterizer under SDL_VIDEODRIVER=offscreen),
// with helpers to draw and read pixels back.

#include "platform/d3d8.h"
#include "platform/d3d8/d3d8_internal.h"
#include "platform/testing.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

struct TlVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
// The flags fix the member order of TlVertex: 16 bytes of position and rhw, 4 of colour, 8 of
// texture coordinates, 28 in all. Changing one without the other makes the device misread
// vertices.
constexpr DWORD kTlFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct ColorVertex
{
    float x, y, z;
    D3DCOLOR color;
};
// Without the RHW flag these positions go through the world, view and projection transforms,
// unlike those of TlVertex.
constexpr DWORD kColorFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

inline D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

inline int Channel(DWORD c, int shift)
{
    return int((c >> shift) & 0xFF);
}

// Largest difference of the colour channels (alpha ignored).
inline int RgbDistance(DWORD a, DWORD b)
{
    int d = 0;
    // Shifts 0, 8 and 16 pick blue, green and red; for 0xFF102030 and 0x00122030 the result is 2.
    for (int s = 0; s <= 16; s += 8)
        d = std::max(d, std::abs(Channel(a, s) - Channel(b, s)));
    return d;
}

class D3D8Test : public ::testing::Test
{
protected:
    static constexpr UINT kW = 64, kH = 48;

    SDL_Window* m_window = nullptr;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_dev = nullptr;
    std::vector<DWORD> m_frame;

    static D3DPRESENT_PARAMETERS Params(D3DFORMAT depth = D3DFMT_D24S8)
    {
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kW;
        pp.BackBufferHeight = kH;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = TRUE;
        // The device creates and binds its own depth buffer, which the Clear helper needs for its
        // depth flag.
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = depth;
        pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return pp;
    }

    void SetUp() override
    {
        // Video and the OpenGL library stay loaded for the whole run: unloading the driver would
        // hide its allocations from the leak checker's suppressions.
        static bool s_videoUp = false;
        // The flag is set only after both calls succeed, so a failed start is tried again by the
        // next test.
        if (!s_videoUp)
        {
            // The last argument 0 keeps a driver already chosen in the environment.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
            s_videoUp = true;
        }
        m_window =
            SDL_CreateWindow("d3d8 test", 0, 0, int(kW), int(kH), SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = Params();
        // A fatal failure here skips the test body, but TearDown still runs, hence its null
        // checks.
        ASSERT_EQ(
            D3D8CreateDeviceOnSdlWindow(m_d3d, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &m_dev),
            D3D_OK);
    }

    void TearDown() override
    {
        // These hooks belong to no device, so a setting left on would carry over into the next
        // test.
        TestD3DCallLogEnable(false);
        TestD3DDrawCaptureEnable(false);
        TestD3DRefuseClear();
        TestD3DSetDisplayMode(0, 0, 0);
        if (m_dev)
        {
            // Resources hold their device, so a count above 0 means the test forgot to release
            // one. Tests that release the device themselves must null m_dev.
            EXPECT_EQ(m_dev->Release(), 0u);
        }
        if (m_d3d)
            m_d3d->Release();
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    // The states a sprite is drawn with: texture times diffuse, blending off unless asked.
    void SpriteStates()
    {
        m_dev->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_dev->SetRenderState(D3DRS_ZENABLE, FALSE);
        // Modulate multiplies both arguments, so a white diffuse colour leaves the texel
        // unchanged. Tests that want one argument alone override this after calling SpriteStates.
        m_dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_dev->SetVertexShader(kTlFvf);
    }

    void Clear(D3DCOLOR c, float z = 1.0f)
    {
        // An assertion in a helper leaves only the helper; the test itself runs on.
        ASSERT_EQ(m_dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, c, z, 0), D3D_OK);
    }

    // A quad of pre-transformed vertices from (x0, y0) to (x1, y1) as a strip in sprite order.
    HRESULT Quad(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.0f, float u0 = 0,
                 float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // Top left, top right, bottom left, bottom right: four strip vertices give two triangles,
        // the first wound clockwise, so default culling keeps it.
        TlVertex v[4] = {
            {x0, y0, z, 1.0f, color, u0, v0},
            {x1, y0, z, 1.0f, color, u1, v0},
            {x0, y1, z, 1.0f, color, u0, v1},
            {x1, y1, z, 1.0f, color, u1, v1},
        };
        return m_dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex));
    }

    // Ends the scene if one is open, presents and reads the frame back.
    void Present()
    {
        // The result is ignored because tests also call this with no scene open.
        m_dev->EndScene();
        ASSERT_EQ(m_dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        UINT w = 0, h = 0;
        // Px uses kW as its row length, so a frame of another size must stop here.
        ASSERT_TRUE(TestD3DReadFrame(m_frame, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }

    // Rows follow each other from the top: Px(5, 5) reads element 5 * 64 + 5 = 325. The top byte
    // is masked off, and coordinates are not checked.
    DWORD Px(int x, int y) const { return m_frame[size_t(y) * kW + size_t(x)] & 0xFFFFFFu; }

    // Default-pool buffers holding the given vertices, or indices of the format.
    IDirect3DVertexBuffer8* VertexBuffer(const TlVertex* vertices, UINT count)
    {
        IDirect3DVertexBuffer8* vb = nullptr;
        EXPECT_EQ(m_dev->CreateVertexBuffer(count * sizeof(TlVertex), 0, kTlFvf, D3DPOOL_DEFAULT, &vb),
                  D3D_OK);
        BYTE* p = nullptr;
        if (vb && vb->Lock(0, 0, &p, 0) == D3D_OK)
        {
            memcpy(p, vertices, count * sizeof(TlVertex));
            vb->Unlock();
        }
        return vb;
    }
    IDirect3DIndexBuffer8* IndexBuffer(const void* indices, UINT bytes, D3DFORMAT format = D3DFMT_INDEX16)
    {
        IDirect3DIndexBuffer8* ib = nullptr;
        // The size is in bytes, not indices: six 16-bit indices need 12.
        EXPECT_EQ(m_dev->CreateIndexBuffer(bytes, 0, format, D3DPOOL_DEFAULT, &ib), D3D_OK);
        BYTE* p = nullptr;
        if (ib && ib->Lock(0, 0, &p, 0) == D3D_OK)
        {
            memcpy(p, indices, bytes);
            ib->Unlock();
        }
        return ib;
    }

    IDirect3DTexture8* Texture(UINT w, UINT h, D3DFORMAT fmt, const void* texels, UINT bytesPerRow,
                               UINT levels = 1)
    {
        IDirect3DTexture8* t = nullptr;
        // Dynamic usage is needed because a default-pool texture cannot be locked without it. Only
        // level 0 is filled below.
        EXPECT_EQ(m_dev->CreateTexture(w, h, levels, D3DUSAGE_DYNAMIC, fmt, D3DPOOL_DEFAULT, &t), D3D_OK);
        if (!t)
            return nullptr;
        D3DLOCKED_RECT lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        // Compressed textures store one row per four lines, rounded up: 8 lines give 2 rows, 2
        // lines give 1. FourCC codes compare by their last character first, so YUY2 falls between
        // DXT1 and DXT5 and has to be excluded by name.
        UINT rows = (fmt >= D3DFMT_DXT1 && fmt <= D3DFMT_DXT5 && fmt != D3DFMT_UYVY && fmt != D3DFMT_YUY2)
                        ? (h + 3) / 4
                        : h;
        // Rows are copied singly since the texture's pitch may be larger than bytesPerRow.
        for (UINT y = 0; y < rows; ++y)
            memcpy(static_cast<BYTE*>(lr.pBits) + size_t(y) * UINT(lr.Pitch),
                   static_cast<const BYTE*>(texels) + size_t(y) * bytesPerRow, bytesPerRow);
        EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        return t;
    }
};
