#pragma once
// Internal to the platform layer and its tests: a device on an SDL window directly, for use
// before (or without) an HWND.

#include "platform/d3d8.h"

struct SDL_Window;

HRESULT D3D8CreateDeviceOnSdlWindow(IDirect3D8* d3d, SDL_Window* window, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* pp, IDirect3DDevice8** ppDevice);
