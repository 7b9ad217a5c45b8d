#pragma once
// Internal to the platform layer and its tests: a device on an SDL window directly, for use
// before (or without) an HWND.

#include "platform/d3d8.h"

struct SDL_Window;

HRESULT D3D8CreateDeviceOnSdlWindow(IDirect3D8* d3d, SDL_Window* window, DWORD behaviorFlags,
                                    D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** ppDevice);

// For the window layer: a full-screen window lost its full screen (minimised, deactivated or
// switched to a window) and later got it back. Full-screen devices on that window are lost in
// between (TestCooperativeLevel answers D3DERR_DEVICELOST) and need a Reset afterwards.
void D3D8WindowFullscreenLost(SDL_Window* window);
void D3D8WindowFullscreenRegained(SDL_Window* window);
