#include "game/cgamecursor.h"

#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/cursors.h"
#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/csprite.h"
#include "game/cgameapp.h"
#include "game/cgamewnd.h"
#include "game/cvp3ininventoryitem.h"
#include "platform/win32.h"

#include <algorithm>
#include <cmath>

const char* const CGameCursor::SHEET_NAME = "cursor";
const char* const CGameCursor::ANIMATION_QUESTION = "question";
const char* const CGameCursor::ANIMATION_COGWHEEL = "cogwheel_rot";
const char* const CGameCursor::ANIMATION_WAIT = "wait";

namespace
{
const uint32_t SYSTEM_ARROW = 32512;
const uint32_t SYSTEM_HELP = 32651;
const uint32_t SYSTEM_HAND = 32649;
const uint32_t SYSTEM_APPSTARTING = 32650;

// Sized to the frame it shows now.
void FitToFrame(CSprite* sprite)
{
    const FrameRect* r = sprite->GetFramesHolder()->GetFrameRect(sprite->GetShownFrame());
    if (r)
        sprite->SetSize(CVec2(float(r->width), float(r->height)));
}
} // namespace

CGameCursor::CGameCursor()
    : m_pCursor(nullptr), m_pOverlay(nullptr), m_pItem(nullptr), m_uMode(MODE_NORMAL), m_uShown(1),
      m_fOverlayFade(0.0f), m_uUseSystem(0), m_fPenaltyTime(0.0f), m_PenaltyOffset(0.0f, 0.0f)
{
    CFramesHolder* sheet = CFramesHolder::Create(SHEET_NAME);
    if (!sheet)
        return; // no drawn cursor; the sheet's loader said why
    CFramesHolder* copy = NEW CFramesHolder(*sheet);
    m_pCursor = NEW CSprite(sheet);
    if (!m_pCursor)
        delete sheet;
    else
    {
        m_pCursor->SetFrame(0);
        m_pCursor->SetHotPoint(CVec2(POINTER_HOT_X, POINTER_HOT_Y));
        FitToFrame(m_pCursor);
    }
    if (copy)
    {
        m_pOverlay = NEW CSprite(copy);
        if (!m_pOverlay)
            delete copy;
        else
        {
            m_pOverlay->SetHotPoint(CVec2(OVERLAY_HOT_X, OVERLAY_HOT_Y));
            m_pOverlay->SetColor(CColor(0x00FFFFFFu));
            FitToFrame(m_pOverlay);
        }
    }
}

CGameCursor::~CGameCursor()
{
    delete m_pCursor;
    delete m_pOverlay;
}

void CGameCursor::SetPosition(const CVec2& point)
{
    if (m_pCursor)
        m_pCursor->SetPosition(point);
    if (m_pOverlay)
        m_pOverlay->SetPosition(point);
}

CVec2 CGameCursor::GetPosition() const
{
    return m_pCursor ? m_pCursor->GetPosition() : CVec2(0.0f, 0.0f);
}

void CGameCursor::SetMode(uint32_t mode)
{
    if (mode == m_uMode)
        return;
    m_uMode = mode;
    ApplyMode();
}

void CGameCursor::ApplyMode()
{
    if (!m_pOverlay)
        return;
    const char* animation = nullptr;
    float fps = 0.0f;
    switch (m_uMode)
    {
    case MODE_QUESTION:
        animation = ANIMATION_QUESTION;
        fps = FPS_QUESTION;
        break;
    case MODE_COGWHEEL:
        animation = ANIMATION_COGWHEEL;
        fps = FPS_COGWHEEL;
        break;
    case MODE_WAIT:
        animation = ANIMATION_WAIT;
        fps = FPS_WAIT;
        break;
    default:
        return; // mode 0 keeps the last picture while the overlay fades out
    }
    m_pOverlay->SetHotPoint(CVec2(OVERLAY_HOT_X, OVERLAY_HOT_Y));
    m_pOverlay->PlayAnimation(animation, fps, true);
}

void CGameCursor::SetUseWindowsCursor(bool use)
{
    m_uUseSystem = use ? 1 : 0;
    // The mode is applied again even though it did not change, so its animation restarts.
    ApplyMode();
}

CVec2 CGameCursor::ShakeOffset(float t)
{
    return CVec2(PENALTY_RADIUS * std::sin(16.0f * t), PENALTY_RADIUS * std::cos(16.0f * t));
}

void CGameCursor::StartPenalty()
{
    m_fPenaltyTime = PENALTY_TIME;
    // The first step then moves the pointer only by the change of the offset.
    m_PenaltyOffset = ShakeOffset(PENALTY_TIME);
}

void CGameCursor::Update(float dt)
{
    if (m_pCursor)
    {
        m_pCursor->Update(dt);
        FitToFrame(m_pCursor);
    }
    if (m_uMode == MODE_NORMAL)
        m_fOverlayFade = std::max(m_fOverlayFade - dt, 0.0f);
    else
        m_fOverlayFade = std::min(m_fOverlayFade + dt, OVERLAY_FADE_TIME);
    if (m_pOverlay)
    {
        uint8_t alpha = ClampByte(int(m_fOverlayFade * 255.0f / OVERLAY_FADE_TIME));
        m_pOverlay->SetColor(CColor(alpha, 255, 255, 255));
        m_pOverlay->Update(dt);
        FitToFrame(m_pOverlay);
    }

    m_fPenaltyTime -= dt;
    if (m_fPenaltyTime > 0.0f)
    {
        // The pointer is left alone while the player works in another program.
        CGameWnd* wnd = CGameApp::GetGameWnd();
        if (wnd && !wnd->IsActive())
            return;
        POINT p;
        if (!GetCursorPos(&p))
            return;
        // Where the player holds the pointer: where it is, less what the penalty moved it by.
        const float x = float(p.x) - m_PenaltyOffset.x;
        const float y = float(p.y) - m_PenaltyOffset.y;
        const CVec2 offset = ShakeOffset(m_fPenaltyTime);
        const int nx = int(x + offset.x), ny = int(y + offset.y);
        SetCursorPos(nx, ny);
        // The move actually made, pixels being whole, so the circle does not drift away.
        m_PenaltyOffset = CVec2(float(nx) - x, float(ny) - y);
    }
}

void CGameCursor::Render()
{
    if (!m_uShown)
    {
        SelectCursor(TRANSPARENT_CURSOR);
        return;
    }
    const bool free = !CGameApp::IsModalWindowActive();
    const bool drawn = !m_uUseSystem;
    if (free)
    {
        if (m_pItem)
        {
            // The carried item below the pointer at 0.75 of its size; its place is kept.
            const CVec2 slot = m_pItem->GetPosition();
            m_pItem->SetPosition(GetPosition() + CVec2(0.0f, 32.0f));
            m_pItem->RenderScaled(0.75f);
            m_pItem->SetPosition(slot);
        }
        if (drawn && m_pOverlay)
            m_pOverlay->Render();
    }
    if (drawn)
    {
        if (m_pCursor)
            m_pCursor->Render();
        SelectCursor(TRANSPARENT_CURSOR);
        return;
    }
    if (!free)
    {
        SelectCursor(SYSTEM_ARROW);
        return;
    }
    static const uint32_t BY_MODE[4] = {SYSTEM_ARROW, SYSTEM_HELP, SYSTEM_HAND, SYSTEM_APPSTARTING};
    SelectCursor(m_uMode < 4 ? BY_MODE[m_uMode] : SYSTEM_ARROW);
}
