/*
 * Overrides both virtual creation calls, so the child styles are also added when the window is
 * created through a CBaseWnd pointer.
 */
#pragma once
// A child window: created visible inside its parent.

#include "engine/ecore/cbasewnd.h"

class CBaseChildWnd : public CBaseWnd
{
public:
    bool CreateW(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                 HWND parent, uint32_t id, HFONT font) override;
    bool CreateA(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height,
                 HWND parent, uint32_t id, HFONT font) override;
};
