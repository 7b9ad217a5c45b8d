#pragma once
// Internal to the platform layer: the SDL window behind a top-level HWND. The window layer
// creates every top-level window with SDL_WINDOW_OPENGL; the Direct3D stand-in creates its
// OpenGL context on it.

#include "platform/wintypes.h"

struct SDL_Window;

// Null when the handle is not a live top-level window.
SDL_Window* PlatformGetSdlWindow(HWND hWnd);

// Where the window's client area shows in its drawable, in drawable pixels: all of it for a
// window, the centred letterbox (aspect kept, borders around) of a scaled full-screen window.
// The mouse is mapped back through the same rectangle. False when the handle is not a live
// top-level window.
bool PlatformGetClientViewport(HWND hWnd, int* x, int* y, int* width, int* height);

// The same rectangle for the window behind an SDL window; false when it is none of ours.
bool PlatformGetSdlViewport(SDL_Window* window, int* x, int* y, int* width, int* height);
