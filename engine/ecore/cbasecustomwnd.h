#pragma once
// A top-level window of a class the program registers; one static procedure routes every
// message to the object's WindowProc.

#include "engine/ecore/cbasewnd.h"

class CBaseCustomWnd : public CBaseWnd
{
public:
    bool CreateW(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                 HWND parent, uint32_t id, HFONT font) override;
    bool CreateA(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height,
                 HWND parent, uint32_t id, HFONT font) override;

    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void FillWndClass(WNDCLASSEXW& wc) = 0;

    static LRESULT StaticWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
};
