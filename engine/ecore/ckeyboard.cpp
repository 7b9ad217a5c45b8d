/*
 * Key messages and characters go into two fixed queues of 32 entries. HasEvent and IsKeyPressed
 * search the key queue, so a key shows as pressed only until Update applies the queue in arrival
 * order to the held states and empties it. Characters stay until GetChar takes them or Flush drops
 * everything.
 */
#include "engine/ecore/ckeyboard.h"

#include "engine/ecore/clog.h"

#include <cstring>

uint32_t CKeyboard::m_Events[KEY_QUEUE_SIZE];
uint8_t CKeyboard::m_EventCount = 0;
uint8_t CKeyboard::m_KeyStates[256];
uint16_t CKeyboard::m_Chars[CHAR_QUEUE_SIZE];
uint32_t CKeyboard::m_CharCount = 0;
uint8_t CKeyboard::m_Shift = 0;

void CKeyboard::Initialize()
{
    Flush();
}

void CKeyboard::Deinitialize()
{
}

void CKeyboard::AddEvent(uint32_t event, const char* function)
{
    if (m_EventCount >= KEY_QUEUE_SIZE)
    {
        CLog::Print("%s: buffer overflowed, message ignored", function);
        return;
    }
    m_Events[m_EventCount++] = event;
}

void CKeyboard::OnKeyDown(uint8_t key)
{
    AddEvent(key, "CKeyboard::OnKeyDown");
}

void CKeyboard::OnKeyUp(uint8_t key)
{
    AddEvent(key | RELEASE_BIT, "CKeyboard::OnKeyUp");
}

void CKeyboard::OnChar(uint16_t ch)
{
    if (m_CharCount >= CHAR_QUEUE_SIZE)
        return;
    m_Chars[m_CharCount++] = ch;
}

void CKeyboard::OnSysKeyDown(uint8_t key)
{
    // Takes effect at once, without an event, and lasts until Update copies the held state of
    // VK_SHIFT over it.
    if (key == VK_SHIFT)
        m_Shift = 1;
}

void CKeyboard::OnSysKeyUp(uint8_t key)
{
    if (key == VK_SHIFT)
        m_Shift = 0;
}

uint16_t CKeyboard::GetChar()
{
    if (m_CharCount == 0)
        return 0;
    uint16_t ch = m_Chars[0];
    // Shifts the rest down to keep arrival order; with one character left the length is 0.
    std::memmove(m_Chars, m_Chars + 1, (m_CharCount - 1) * sizeof(m_Chars[0]));
    --m_CharCount;
    return ch;
}

bool CKeyboard::HasEvent(uint32_t event)
{
    for (int i = 0; i < m_EventCount; ++i)
        if (m_Events[i] == event)
            return true;
    return false;
}

bool CKeyboard::IsKeyPressed(uint8_t key)
{
    return HasEvent(key);
}

bool CKeyboard::IsShift()
{
    return m_Shift != 0;
}

bool CKeyboard::IsCapsLock()
{
    return (GetKeyState(VK_CAPITAL) & 1) != 0;
}

void CKeyboard::Update()
{
    for (int i = 0; i < m_EventCount; ++i)
    {
        uint32_t event = m_Events[i];
        // A press and release within one frame end as released, since the later event overwrites
        // the earlier.
        m_KeyStates[event & 0xFF] = (event & RELEASE_BIT) ? 0 : 1;
    }
    m_EventCount = 0;
    m_Shift = m_KeyStates[VK_SHIFT];
}

void CKeyboard::Flush()
{
    std::memset(m_KeyStates, 0, sizeof(m_KeyStates));
    m_EventCount = 0;
    m_CharCount = 0;
    m_Shift = 0;
    CLog::Print("%s: keyboard flushed", "CKeyboard::Flush");
}
