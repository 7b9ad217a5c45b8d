// A device on a window of the window layer, found through its HWND.

#include "d3d8_fixture.h"

#include "platform/win32.h"

namespace
{

// Exercises Direct3D 8 devices bound to windows that the tests create through the Win32 calls. The
// first test runs a windowed device through clear, present and frame read-back, then destroys the
// window under it. The second moves a full-screen device through focus loss, focus return and
// reset, pumping messages after each pushed event. The empty fixture class holds no state, so each
// test makes and releases its own window and device.
class D3D8Hwnd : public ::testing::Test
{
};

TEST_F(D3D8Hwnd, DeviceOnAWindowHandle)
{
    HINSTANCE instance = (HINSTANCE)(uintptr_t)0x400000;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = u"D3D8TestWnd";
    WNDCLASSEXW known;
    // The class stays registered when the test ends, so a repeat in the same process finds it here
    // instead of failing on a duplicate name.
    if (!GetClassInfoExW(instance, u"D3D8TestWnd", &known))
    {
        ASSERT_NE(RegisterClassExW(&wc), 0);
    }
    HWND hWnd = CreateWindowExW(0, u"D3D8TestWnd", u"", 0x94CA0000u, 0, 0, 320, 240, nullptr, nullptr,
                                instance, nullptr);
    ASSERT_NE(hWnd, nullptr);
    RECT rc;
    // 320 x 240 is the outer window size, so the expected frame size has to come from the client
    // area. It is read now because the handle is gone by the end of the test.
    ASSERT_TRUE(GetClientRect(hWnd, &rc));

    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_COPY;
    pp.hDeviceWindow = hWnd;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev),
              D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00336699, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    std::vector<DWORD> px;
    UINT w = 0, h = 0;
    ASSERT_TRUE(TestD3DReadFrame(px, w, h));
    // A back buffer of size 0 takes the client area's.
    EXPECT_EQ(w, UINT(rc.right - rc.left));
    EXPECT_EQ(h, UINT(rc.bottom - rc.top));
    // The mask drops the top byte, so only the RGB of the clear colour is compared.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x336699u);
    // The game deletes its window before it shuts the device down.
    DestroyWindow(hWnd);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    // Release returns the remaining count: 0 shows the device can still be torn down fully after
    // its window has gone.
    EXPECT_EQ(dev->Release(), 0u);
    d3d->Release();
}

} // namespace

// Leaving a full-screen window (deactivation or minimising) loses its full-screen device until
// the window is back and the device is reset.
TEST_F(D3D8Hwnd, FullScreenDeviceIsLostWhileItsWindowIsAway)
{
    HINSTANCE instance = (HINSTANCE)(uintptr_t)0x400000;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.lpszClassName = u"D3D8FullWnd";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    HWND hWnd = CreateWindowExW(0, u"D3D8FullWnd", u"", WS_POPUP | WS_VISIBLE, 0, 0, sw, sh, nullptr, nullptr,
                                instance, nullptr);
    ASSERT_NE(hWnd, nullptr);

    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1024;
    pp.BackBufferHeight = 768;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_FLIP;
    pp.hDeviceWindow = hWnd;
    pp.Windowed = FALSE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.FullScreen_RefreshRateInHz = 60;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev),
              D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    // Empties the thread's queue without blocking, so messages caused by a pushed event reach the
    // window procedure before the device state is checked.
    auto pump = []
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    };
    ASSERT_TRUE(TestPushWindowEvent(hWnd, TEST_WINDOW_FOCUS_LOST));
    pump();
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    ASSERT_TRUE(TestPushWindowEvent(hWnd, TEST_WINDOW_FOCUS_GAINED));
    pump();
    // Regaining focus alone does not restore the device. It moves from lost to not reset, and only
    // the Reset below brings it back to D3D_OK.
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    EXPECT_EQ(dev->Release(), 0u);
    d3d->Release();
    // The window goes before its class, since a class that still has windows cannot be
    // unregistered.
    DestroyWindow(hWnd);
    UnregisterClassW(u"D3D8FullWnd", instance);
}
