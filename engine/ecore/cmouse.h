#pragma once
// Per-frame mouse input: button messages are queued as they arrive, read (and possibly
// consumed) during the next frame and applied at its end, when the cursor is sampled.

#include "platform/win32.h"

#include <cstdint>

class CMouse
{
public:
    static const int EVENT_QUEUE_SIZE = 16;
    static const uint8_t PRESS_BIT = 0x80;
    static const int BUTTON_COUNT = 3;

    static void Initialize(HWND hWnd);
    static void Deinitialize();

    static void OnButtonDown(uint8_t button);
    static void OnButtonUp(uint8_t button);
    static void Capture(bool pressed);

    static bool HasEvent(uint8_t event);
    static void ConsumeEvent(uint8_t event);
    static bool IsButtonDown(uint8_t button);

    static int32_t GetX() { return m_X; }
    static int32_t GetY() { return m_Y; }
    static int32_t GetDeltaX() { return m_DeltaX; }
    static int32_t GetDeltaY() { return m_DeltaY; }

    static void SetLocked(bool locked);

    static void Update();
    static void Flush();

private:
    static void ApplyEvent(uint8_t event);
    static void Confine(bool on);
    static bool AddEvent(uint8_t event, const char* function);

    static uint8_t m_Events[EVENT_QUEUE_SIZE];
    static uint8_t m_EventCount;
    static uint8_t m_ButtonStates[BUTTON_COUNT];
    static int32_t m_X;
    static int32_t m_Y;
    static int32_t m_PrevX;
    static int32_t m_PrevY;
    static int32_t m_DeltaX;
    static int32_t m_DeltaY;
    static uint8_t m_CaptureCount;
    static uint8_t m_Locked;
    static HWND m_hWnd;
};
