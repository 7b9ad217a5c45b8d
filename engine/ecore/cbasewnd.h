/*
 * Holds a window handle with its id and character set, and lets derived classes replace creation,
 * destruction and notification.
 */
#pragma once
// A window object that owns its HWND; the window keeps a pointer to the object in its user data.

#include "platform/win32.h"

#include <cstdint>

class CBaseWnd
{
public:
    CBaseWnd();
    virtual ~CBaseWnd();
    // A copy would be a second owner of the same HWND, while the window's user data can point back
    // to only one object.
    CBaseWnd(const CBaseWnd&) = delete;
    CBaseWnd& operator=(const CBaseWnd&) = delete;

    virtual bool CreateW(DWORD exStyle, LPCWSTR className, DWORD style, int x, int y, int width, int height,
                         HWND parent, uint32_t id, HFONT font);
    virtual bool CreateA(DWORD exStyle, LPCSTR className, DWORD style, int x, int y, int width, int height,
                         HWND parent, uint32_t id, HFONT font);
    virtual bool Destroy();
    virtual void OnNotify(LPARAM) {}

    void Show(bool show);
    void Move(int x, int y, int width, int height);
    void GetClientSize(int& width, int& height) const;

    HWND GetHwnd() const { return m_hWnd; }
    uint32_t GetId() const { return m_uId; }
    bool IsUnicode() const { return m_bUnicode != 0; }

protected:
    HWND m_hWnd;
    uint32_t m_uId;
    // 1 after CreateW, 0 after CreateA or before any creation.
    uint8_t m_bUnicode;
};
