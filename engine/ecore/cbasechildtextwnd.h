#pragma once
// A child window with a text (set and read through the window's text messages).

#include "engine/ecore/cbasechildwnd.h"

class CBaseChildTextWnd : public CBaseChildWnd
{
public:
    virtual void SetTextW(LPCWSTR text);
    virtual void SetTextA(LPCSTR text);
    // Copies at most size - 1 characters and a terminator; returns the characters copied.
    virtual int GetTextW(LPWSTR buffer, int size);
    virtual int GetTextA(LPSTR buffer, int size);
};
