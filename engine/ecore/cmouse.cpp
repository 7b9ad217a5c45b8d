/*
 * Button messages wait in a fixed queue, one byte each: the button number, with PRESS_BIT added
 * for a press. HasEvent and ConsumeEvent look at that queue, so they must run before Update, which
 * applies what is left to the button states and empties it. Update then samples the cursor and
 * works out the movement since the last anchor point. Capture counts held buttons so that a drag
 * keeps reporting to the window. All state is static and changed without a lock.
 */
#include "engine/ecore/cmouse.h"

#include "engine/ecore/clog.h"

#include <cstring>

uint8_t CMouse::m_Events[EVENT_QUEUE_SIZE];
uint8_t CMouse::m_EventCount = 0;
uint8_t CMouse::m_ButtonStates[BUTTON_COUNT];
int32_t CMouse::m_X = 0;
int32_t CMouse::m_Y = 0;
int32_t CMouse::m_PrevX = 0;
int32_t CMouse::m_PrevY = 0;
int32_t CMouse::m_DeltaX = 0;
int32_t CMouse::m_DeltaY = 0;
uint8_t CMouse::m_CaptureCount = 0;
uint8_t CMouse::m_Locked = 0;
HWND CMouse::m_hWnd = nullptr;

void CMouse::Initialize(HWND hWnd)
{
    // Cleared before Flush so that Flush sees no lock and leaves the cursor clipping alone.
    m_Locked = 0;
    Flush();
    m_hWnd = hWnd;
}

void CMouse::Deinitialize()
{
    ReleaseCapture();
    // Leave the system cursor shown exactly once, whatever the display count was.
    while (ShowCursor(FALSE) >= 0)
    {
    }
    while (ShowCursor(TRUE) < 0)
    {
    }
}

bool CMouse::AddEvent(uint8_t event, const char* function)
{
    if (m_EventCount >= EVENT_QUEUE_SIZE)
    {
        CLog::Print("%s: buffer overflowed, message ignored", function);
        return false;
    }
    m_Events[m_EventCount++] = event;
    return true;
}

void CMouse::OnButtonDown(uint8_t button)
{
    if (button >= BUTTON_COUNT)
        return;
    // Tested before Capture, so a dropped press does not raise the capture count.
    if (m_EventCount >= EVENT_QUEUE_SIZE)
    {
        CLog::Print("%s: buffer overflowed, message ignored", "CMouse::OnButtonDown");
        return;
    }
    Capture(true);
    AddEvent(button | PRESS_BIT, "CMouse::OnButtonDown");
}

void CMouse::OnButtonUp(uint8_t button)
{
    if (button >= BUTTON_COUNT)
        return;
    // A dropped release still lets the capture go, or it would never be released.
    Capture(false);
    AddEvent(button, "CMouse::OnButtonUp");
}

void CMouse::Capture(bool pressed)
{
    if (pressed)
    {
        // Stops at 255, since wrapping to 0 would lose track of the held buttons.
        if (m_CaptureCount < 0xFF)
            ++m_CaptureCount;
        if (m_CaptureCount == 1)
            SetCapture(m_hWnd);
        return;
    }
    if (m_CaptureCount == 0)
        return;
    // Only the last held button gives the capture back; earlier releases just lower the count.
    if (m_CaptureCount == 1)
        ReleaseCapture();
    --m_CaptureCount;
}

bool CMouse::HasEvent(uint8_t event)
{
    for (int i = 0; i < m_EventCount; ++i)
        if (m_Events[i] == event)
            return true;
    return false;
}

void CMouse::ApplyEvent(uint8_t event)
{
    // The low two bits hold the button: 0x81 sets state 1 to 0x80, and 0x01 sets it back to 0. The
    // mask can also yield 3, which is rejected.
    uint8_t button = event & 3;
    if (button >= BUTTON_COUNT)
        return;
    m_ButtonStates[button] = event & PRESS_BIT;
}

// Takes every matching event out of the queue and applies it at once, so IsButtonDown already
// reflects it. The others close up in order: consuming 0x80 from 0x80, 0x01, 0x80 leaves 0x01.
void CMouse::ConsumeEvent(uint8_t event)
{
    int kept = 0;
    for (int i = 0; i < m_EventCount; ++i)
    {
        if (m_Events[i] == event)
            ApplyEvent(event);
        else
            m_Events[kept++] = m_Events[i];
    }
    m_EventCount = uint8_t(kept);
}

bool CMouse::IsButtonDown(uint8_t button)
{
    return button < BUTTON_COUNT && m_ButtonStates[button] != 0;
}

void CMouse::SetLocked(bool locked)
{
    if ((m_Locked != 0) == locked)
        return;
    m_Locked = locked ? 1 : 0;
    Confine(locked);
}

void CMouse::Confine(bool on)
{
    // The pointer is put back every frame while locked; confined to the client area it cannot
    // leave the window meanwhile, and a display that cannot put it back reports relative motion.
    if (!on || !m_hWnd)
    {
        ClipCursor(nullptr);
        return;
    }
    RECT r;
    if (!GetClientRect(m_hWnd, &r))
        return;
    // ClipCursor takes screen coordinates, so both client corners are converted first.
    POINT a = {r.left, r.top}, b = {r.right, r.bottom};
    ClientToScreen(m_hWnd, &a);
    ClientToScreen(m_hWnd, &b);
    const RECT screen = {a.x, a.y, b.x, b.y};
    ClipCursor(&screen);
}

void CMouse::Update()
{
    for (int i = 0; i < m_EventCount; ++i)
        ApplyEvent(m_Events[i]);
    m_EventCount = 0;

    if (!m_hWnd)
        return;
    POINT p;
    // When the cursor cannot be read, the position and deltas keep their last values.
    if (!GetCursorPos(&p) || !ScreenToClient(m_hWnd, &p))
        return;
    m_X = p.x;
    m_Y = p.y;
    m_DeltaX = m_X - m_PrevX;
    m_DeltaY = m_Y - m_PrevY;
    // While locked, the previous position stays fixed as the anchor: with the anchor at 100 and
    // the cursor at 107, the delta is 7 and the cursor goes back to 100.
    if (m_Locked)
    {
        POINT back = {m_PrevX, m_PrevY};
        ClientToScreen(m_hWnd, &back);
        SetCursorPos(back.x, back.y);
    }
    else
    {
        m_PrevX = m_X;
        m_PrevY = m_Y;
    }
}

void CMouse::Flush()
{
    std::memset(m_ButtonStates, 0, sizeof(m_ButtonStates));
    m_EventCount = 0;
    m_DeltaX = 0;
    m_DeltaY = 0;
    m_CaptureCount = 0;
    if (m_Locked)
        Confine(false);
    m_Locked = 0;
    CLog::Print("%s: mouse flushed", "CMouse::Flush");
}
