/*
 * Moves an object one way through idle, taking and taken: Take starts the fade, Update runs it
 * down and ends it, and Queue draws until it has ended. HitTest goes from cheap to exact: the
 * flags and the widened box first, then the mask pixel under the point, then the pixels around it.
 */
#include "game/chidenobject.h"

#include "engine/ecore/mathutils.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/crenderqueue.h"
#include "engine/graphics/ctexture.h"
#include "game/alphamask.h"
#include "game/gamesound.h"

#include <cmath>

const char* const CHidenObject::TAKE_SOUND = "take.wav";

// The sheet must not be null, as its frame sets the size. The item name falls back to m_pszName,
// which works because that member is declared, and so initialised, earlier.
CHidenObject::CHidenObject(CFramesHolder* sheet, uint32_t frame, const HiddenObjectDesc& desc)
    : CSprite(sheet), m_fDepth(desc.depth), m_pszName(desc.name ? desc.name : ""),
      m_pszItemName(desc.itemName ? desc.itemName : m_pszName), m_uState(STATE_IDLE), m_fFadeTime(FADE_TIME),
      m_uShown(1), m_uLocked(0), m_uAddOnFind(desc.addOnFind), m_pAlphaMask(GetSheetAlphaMask(sheet))
{
    SetFrame(frame);
    if (const FrameRect* r = sheet->GetFrameRect(GetFrame()))
        SetSize(CVec2(float(r->width), float(r->height)));
    SetPosition(desc.position);
    Update(0.0f);
}

void CHidenObject::Update(float dt)
{
    if (m_uState == STATE_IDLE)
        SetColor(CColor(0xFFFFFFFFu));
    else if (m_uState == STATE_TAKING)
    {
        m_fFadeTime -= dt;
        if (m_fFadeTime <= 0.0f)
        {
            m_fFadeTime = 0.0f;
            m_uState = STATE_TAKEN;
        }
        // Alpha follows the time left: at 0.375 s it is 0.375 * 255 / 0.5 = 191, giving
        // 0xBFFFFFFF.
        SetColor(CColor((uint32_t(ClampByte(int(m_fFadeTime * 255.0f / FADE_TIME))) << 24) | 0x00FFFFFFu));
    }
    CSprite::Update(dt);
}

void CHidenObject::Take()
{
    // A taken object is never taken again, and one being taken fades on as it is.
    if (m_uState != STATE_IDLE || !m_uShown || m_uLocked)
        return;
    m_uState = STATE_TAKING;
    PlayGameSound(TAKE_SOUND);
}

bool CHidenObject::HitTest(const CVec2& point) const
{
    if (!m_uShown || m_uLocked || !HitTestWithMargin(point, HIT_MARGIN))
        return false;
    // Without a mask the widened box alone decides.
    if (!m_pAlphaMask)
        return true;
    if (GetMaskAlphaAt(*this, m_pAlphaMask, point) >= HIT_ALPHA)
        return true;
    // The pixels around the point count too, so a click may miss the drawing by a few pixels.
    const float margin = float(HIT_MARGIN);
    CVec2 from, to;
    // Over texel (100, 40) of an unscaled, unrotated sprite the corners are (95, 35) and (105,
    // 45), and the loops read columns 95 to 104 and rows 35 to 44.
    GetTexelPosition(from, point - CVec2(margin, margin));
    GetTexelPosition(to, point + CVec2(margin, margin));
    const CTexture* texture = GetFramesHolder()->GetTexture();
    const float w = float(texture->GetWidth()), h = float(texture->GetHeight());
    // Texels outside the texture are transparent: the box is cut to it first.
    const float x0 = std::fmax(std::trunc(from.x), 0.0f), y0 = std::fmax(std::trunc(from.y), 0.0f);
    const float x1 = std::fmin(std::trunc(to.x), w), y1 = std::fmin(std::trunc(to.y), h);
    // An end left of or above the texture is negative; leaving here keeps it from the conversion
    // to unsigned below.
    if (!(x0 < x1 && y0 < y1))
        return false;
    for (uint32_t y = uint32_t(y0); y < uint32_t(y1); ++y)
        for (uint32_t x = uint32_t(x0); x < uint32_t(x1); ++x)
            if (m_pAlphaMask[size_t(y) * texture->GetWidth() + x] >= HIT_ALPHA)
                return true;
    return false;
}

void CHidenObject::Queue()
{
    if (m_uShown && m_uState != STATE_TAKEN)
        CRenderQueue::AddSprite(this, m_fDepth);
}

CVec2 CHidenObject::GetCenter() const
{
    return CVec2(GetPosition().x + GetSize().x * 0.5f, GetPosition().y + GetSize().y * 0.5f);
}
