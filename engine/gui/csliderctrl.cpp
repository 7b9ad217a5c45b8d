/*
 * Turns the mouse state into the slider's value and lays out two sprites from it. Update tests the
 * cursor against the thumb where the last placement left it, changes the value by drag or step,
 * then places the thumb again and passes the result to the sprites. Track and thumb rectangles are
 * fractions of the control, which is itself a fraction of the viewport.
 */
#include "engine/gui/csliderctrl.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cmouse.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"

#include <cmath>

namespace
{
// A value that is not a number counts as 0 (it feeds the volumes).
float Clamp01(float v)
{
    // Written as !(v > 0) because an ordered comparison with NaN is false, which sends NaN to 0.
    return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

CSliderCtrl::CSliderCtrl(const char* name)
    : CCtrl(name), m_pTrackSprite(nullptr), m_pThumbSprite(nullptr), m_TrackPosition(0.05f, 0.25f),
      m_TrackSize(0.9f, 0.5f), m_ThumbPosition(0.0f, 0.0f), m_ThumbSize(0.1f, 0.5f), m_fStep(0.1f),
      m_fValue(0.5f), m_bDragging(0), m_uNormalColor(0xFFFFFFFFu), m_uHoverColor(0xFFFFFFFFu),
      m_uPressedColor(0xFFFFFFFFu), m_uDisabledColor(0xFFFFFFFFu), m_uShownColor(0xFFFFFFFFu),
      m_uNormalThumbFrame(0), m_uHoverThumbFrame(0), m_uPressedThumbFrame(0), m_uDisabledThumbFrame(0),
      m_uTrackFrame(0), m_uShownThumbFrame(0)
{
    m_uType = TYPE_SLIDER;
    PlaceThumb();
}

CSliderCtrl::~CSliderCtrl()
{
    delete m_pTrackSprite;
    delete m_pThumbSprite;
}

// The thumb stays where it is until the next Update places it.
void CSliderCtrl::SetValue(float value)
{
    m_fValue = Clamp01(value);
}

void CSliderCtrl::PlaceThumb()
{
    m_ThumbPosition = CVec2(m_TrackPosition.x + m_TrackSize.x * m_fValue - m_ThumbSize.x * 0.5f,
                            m_TrackPosition.y + (m_TrackSize.y - m_ThumbSize.y) * 0.5f);
}

bool CSliderCtrl::Load_Bin(CFile* file)
{
    if (!CCtrl::Load_Bin(file) || Remaining(file) < RECORD_SIZE)
        return false;
    char sheet[NAME_SIZE];
    uint8_t spriteFlags = 0;
    // The 136 bytes are a 64-byte name, nine 4-byte colours and frames, two floats, three vectors,
    // and a flag byte with 3 bytes skipped.
    if (!ReadName(file, sheet) || !ReadU32(file, m_uNormalColor) || !ReadU32(file, m_uHoverColor) ||
        !ReadU32(file, m_uPressedColor) || !ReadU32(file, m_uDisabledColor) ||
        !ReadU32(file, m_uTrackFrame) || !ReadU32(file, m_uNormalThumbFrame) ||
        !ReadU32(file, m_uHoverThumbFrame) || !ReadU32(file, m_uPressedThumbFrame) ||
        !ReadU32(file, m_uDisabledThumbFrame) || !ReadF32(file, m_fValue) || !ReadF32(file, m_fStep) ||
        !ReadVec2(file, m_TrackPosition) || !ReadVec2(file, m_TrackSize) || !ReadVec2(file, m_ThumbSize) ||
        !ReadU8(file, spriteFlags) || !Skip(file, 3))
        return false;
    // A value beyond the track is kept until the first drag or step; one that is no number is 0.
    if (std::isnan(m_fValue))
        m_fValue = 0.0f;
    if (sheet[0])
    {
        // Each sprite owns its sheet: the thumb gets a copy of the track's.
        CFramesHolder* track = CFramesHolder::Create(sheet);
        if (track)
        {
            CFramesHolder* thumb = NEW CFramesHolder(*track);
            m_pTrackSprite = NEW CSprite(track);
            m_pThumbSprite = NEW CSprite(thumb);
            m_pTrackSprite->SetFlags(spriteFlags);
            m_pThumbSprite->SetFlags(spriteFlags);
        }
    }
    m_uShownColor = m_uNormalColor;
    m_uShownThumbFrame = m_uNormalThumbFrame;
    // The update reads the thumb before it places it again.
    PlaceThumb();
    return true;
}

bool CSliderCtrl::Update(float dt)
{
    const bool released = CMouse::HasEvent(EVENT_LEFT_RELEASE);
    CVec2 cursor, a, v;
    GetCursor(cursor);
    GetAbsolutePosition(a);
    const CVec2& s = m_Size;
    const CVec2 t(a.x + s.x * m_ThumbPosition.x, a.y + s.y * m_ThumbPosition.y);
    const CVec2 w(s.x * m_ThumbSize.x, s.y * m_ThumbSize.y);
    const bool overThumbX = t.x < cursor.x && cursor.x < t.x + w.x;
    const bool insideThumb = overThumbX && t.y < cursor.y && cursor.y < t.y + w.y;
    // A drag starts when the button is down inside the thumb, then lasts wherever the cursor goes
    // until the release, whose update already counts as not dragging.
    m_bDragging = !released && (m_bDragging || (CMouse::IsButtonDown(0) && insideThumb)) ? 1 : 0;

    if (IsFlagSet(FLAG_DISABLED))
    {
        m_uShownThumbFrame = m_uDisabledThumbFrame;
        m_uShownColor = m_uDisabledColor;
    }
    else if (m_bDragging)
    {
        // A zero-wide control or track would make the value NaN.
        if (s.x != 0.0f && m_TrackSize.x != 0.0f)
            m_fValue = Clamp01(((cursor.x - a.x) / s.x - m_TrackPosition.x) / m_TrackSize.x);
        // The value follows the cursor as a fraction of the track: halfway across the control,
        // (0.5 - 0.05) / 0.9 gives 0.5, which puts the thumb's centre under the cursor.
        m_uShownThumbFrame = m_uPressedThumbFrame;
        m_uShownColor = m_uPressedColor;
    }
    else if (!m_bHovered)
    {
        m_uShownThumbFrame = m_uNormalThumbFrame;
        m_uShownColor = m_uNormalColor;
    }
    else if (!released)
    {
        m_uShownThumbFrame = m_uHoverThumbFrame;
        m_uShownColor = m_uHoverColor;
    }
    else if (!overThumbX)
    {
        // A release left of the thumb steps down, right of it up: 0.5 with a step of 0.1 becomes
        // 0.4 or 0.6. A release within the thumb's width fits no branch and keeps the last look.
        m_fValue = Clamp01(cursor.x <= t.x ? m_fValue - m_fStep : m_fValue + m_fStep);
        m_uShownThumbFrame = m_uPressedThumbFrame;
        m_uShownColor = m_uPressedColor;
    }

    PlaceThumb();
    GetViewportPixels(v);
    if (m_pTrackSprite)
    {
        m_pTrackSprite->SetFrame(m_uTrackFrame);
        m_pTrackSprite->SetColor(CColor(m_uShownColor));
        m_pTrackSprite->SetPosition(
            CVec2((a.x + s.x * m_TrackPosition.x) * v.x, (a.y + s.y * m_TrackPosition.y) * v.y));
        m_pTrackSprite->SetSize(CVec2(s.x * m_TrackSize.x * v.x, s.y * m_TrackSize.y * v.y));
        m_pTrackSprite->Update(dt);
    }
    if (m_pThumbSprite)
    {
        m_pThumbSprite->SetFrame(m_uShownThumbFrame);
        m_pThumbSprite->SetColor(CColor(m_uShownColor));
        m_pThumbSprite->SetPosition(
            CVec2((a.x + s.x * m_ThumbPosition.x) * v.x, (a.y + s.y * m_ThumbPosition.y) * v.y));
        m_pThumbSprite->SetSize(CVec2(s.x * m_ThumbSize.x * v.x, s.y * m_ThumbSize.y * v.y));
        m_pThumbSprite->Update(dt);
    }
    // Stays true through a whole hover, so it does not mean that the value changed.
    return m_bHovered || m_bDragging;
}

void CSliderCtrl::Render()
{
    if (!BeginRender())
        return;
    // The track goes first so that the thumb lies over it.
    if (m_pTrackSprite)
        m_pTrackSprite->Render();
    if (m_pThumbSprite)
        m_pThumbSprite->Render();
}
