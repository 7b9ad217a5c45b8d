#pragma once
// A render device for the harnesses whose readers upload: a small hidden window on the offscreen
// video driver, opened once for the whole run.

#include "engine/ecore/cbasecustomwnd.h"
#include "engine/graphics/crenderdevice.h"

#include <cstdlib>

class FuzzWindow : public CBaseCustomWnd
{
public:
    void FillWndClass(WNDCLASSEXW& wc) override
    {
        wc.cbSize = sizeof(wc);
        wc.style = CS_VREDRAW | CS_HREDRAW;
    }
};

inline void FuzzOpenDevice()
{
    static FuzzWindow* window = new FuzzWindow;
    const RenderDeviceSettings settings = {1, RF_X8R8G8B8, RF_D24S8, 0};
    if (!window->CreateA(0, "vp3fuzz", 0x94CA0000u, 0, 0, 64, 64, nullptr, 0, nullptr) ||
        !CRenderDevice::Initialize(window, settings))
        std::abort();
}
