#pragma once
// Per-frame keyboard input: key and character messages are queued as they arrive, read during
// the next frame and applied to the held states at its end.

#include "platform/win32.h"

#include <cstdint>

class CKeyboard
{
public:
    static const int KEY_QUEUE_SIZE = 32;
    static const int CHAR_QUEUE_SIZE = 32;
    static const uint32_t RELEASE_BIT = 0x80000000u;

    static void Initialize();
    static void Deinitialize();

    static void OnKeyDown(uint8_t key);
    static void OnKeyUp(uint8_t key);
    static void OnChar(uint16_t ch);
    static void OnSysKeyDown(uint8_t key);
    static void OnSysKeyUp(uint8_t key);

    // The oldest typed character, removed; 0 when none is queued.
    static uint16_t GetChar();
    static bool HasEvent(uint32_t event);
    static bool IsKeyPressed(uint8_t key);
    static bool IsShift();
    static bool IsCapsLock();

    static void Update();
    static void Flush();

private:
    static void AddEvent(uint32_t event, const char* function);

    static uint32_t m_Events[KEY_QUEUE_SIZE];
    static uint8_t m_EventCount;
    static uint8_t m_KeyStates[256];
    static uint16_t m_Chars[CHAR_QUEUE_SIZE];
    static uint32_t m_CharCount;
    static uint8_t m_Shift;
};
