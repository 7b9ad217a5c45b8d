#include "game/coverlaysprite.h"

#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderqueue.h"

#include <cmath>

namespace
{
const float EFFECT_EXTRA = 0.001f;
const float INITIAL_DURATION = 0.1f;

// The alpha byte of v = alpha x 255, truncated; from script-given values too, so not-a-number and
// the infinities stay inside 0..255.
uint8_t AlphaByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : uint8_t(v);
}
} // namespace

COverlaySprite::COverlaySprite(CFramesHolder* sheet, const OverlaySpriteDesc& desc)
    : CSprite(sheet), m_uFrameIndex(0), m_fDepth(desc.depth), m_pszName(desc.name ? desc.name : ""),
      m_uEffect(EFFECT_APPEAR), m_fDuration(INITIAL_DURATION), m_fTime(INITIAL_DURATION), m_uLoop(0),
      m_fMinimumAlpha(0.0f), m_fAlphaFactor(1.0f)
{
    CSprite::SetFrame(desc.frame);
    SetPosition(desc.position);
    SetFrame(0);
}

void COverlaySprite::StartEffect(uint32_t effect, float duration, bool loop, float minimumAlpha)
{
    // A negative duration would make the effect's length 0 or less, and its ratios meaningless.
    if (!(duration > 0.0f))
        duration = 0.0f;
    m_uEffect = effect;
    m_fDuration = 2.0f * duration + EFFECT_EXTRA;
    m_fTime = 0.0f;
    m_uLoop = loop ? 1 : 0;
    m_fMinimumAlpha = minimumAlpha;
    Update(EFFECT_EXTRA);
}

void COverlaySprite::Update(float dt)
{
    m_fTime = std::fmin(m_fTime + dt, m_fDuration);
    float a = 1.0f;
    switch (m_uEffect)
    {
    case EFFECT_APPEAR:
        a = m_fTime / m_fDuration;
        break;
    case EFFECT_DISAPPEAR:
        a = 1.0f - m_fTime / m_fDuration;
        break;
    case EFFECT_PULSE:
    {
        const float half = m_fDuration * 0.5f;
        a = m_fTime < half ? m_fTime / half : 2.0f - m_fTime / half;
        a = (1.0f - m_fMinimumAlpha) * a + m_fMinimumAlpha;
        if (m_uLoop && m_fTime >= m_fDuration)
            m_fTime = 0.0f;
        break;
    }
    default:
        break;
    }
    const uint32_t rgb = GetColor().value & 0x00FFFFFFu;
    SetColor(CColor((uint32_t(AlphaByte(a * 255.0f * m_fAlphaFactor)) << 24) | rgb));
    CSprite::Update(dt);
}

void COverlaySprite::SetFrame(uint32_t index)
{
    // The index counts from the record's frame; a running animation keeps its offset. A frame
    // the sheet does not have changes nothing, so later indices still count from the record.
    if (CSprite::SetFrame(GetFrame() - m_uFrameIndex + index))
        m_uFrameIndex = index;
    if (const FrameRect* r = GetFramesHolder()->GetFrameRect(GetFrame()))
        SetSize(CVec2(float(r->width), float(r->height)));
    Update(0.0f);
}

void COverlaySprite::Render()
{
    if (m_fDepth < 1.0f)
        RenderAtDepth(m_fDepth);
    else
        CSprite::Render();
}

void COverlaySprite::Queue()
{
    CRenderQueue::AddSprite(this, m_fDepth);
}

float COverlaySprite::GetVisibleAlpha() const
{
    return float(GetColor().value >> 24) * m_fAlphaFactor / 255.0f;
}
