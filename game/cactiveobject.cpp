/*
 * Turns a table record into a zone that answers clicks, with an optional marker emitter. Both
 * constructors fill the same members, and the sprite form also takes its zone and alpha mask from
 * the sprite. Hit tests try the rectangle first and the mask second, without looking at the active
 * flag, so callers check that themselves. The object owns its marker but only borrows the sprite
 * and mask, which must outlive its hit tests.
 */
#include "game/cactiveobject.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/strutils.h"
#include "engine/graphics/cparticleemitter.h"
#include "engine/graphics/cperspectivecamera.h"
#include "engine/graphics/crenderqueue.h"
#include "game/alphamask.h"
#include "game/cgameapp.h"
#include "game/coverlaysprite.h"
#include "game/cvp3location.h"

const char* const CActiveObject::MARKER_FILE = "active_zone.emt";

CActiveObject::CActiveObject(const ActiveZoneDesc& desc)
    : m_uActive(0), m_Zone(desc.zone), m_pSprite(nullptr), m_pAlphaMask(nullptr), m_pMarker(nullptr),
      m_uCursorType(CURSOR_NORMAL), m_szName()
{
    StrCopyN(m_szName, desc.name, NAME_SIZE);
    CreateMarker(desc.markerPosition);
}

CActiveObject::CActiveObject(const ActiveObjectDesc& desc)
    : m_uActive(0), m_Zone(), m_pSprite(nullptr), m_pAlphaMask(nullptr), m_pMarker(nullptr),
      m_uCursorType(CURSOR_NORMAL), m_szName()
{
    StrCopyN(m_szName, desc.spriteName, NAME_SIZE);
    CVP3Location* location = CGameApp::GetCurrentLocation();
    m_pSprite = location && desc.spriteName ? location->FindOverlaySprite(desc.spriteName) : nullptr;
    if (m_pSprite)
    {
        // Fetched once, so a sheet given to the sprite later does not change the mask used here.
        m_pAlphaMask = GetSheetAlphaMask(m_pSprite->GetFramesHolder());
        // The sprite's rectangle now; later moves of the sprite do not move the zone.
        const CVec2& p = m_pSprite->GetPosition();
        m_Zone = CRect(p, p + m_pSprite->GetSize());
    }
    else
        // The object still exists, so scripts that name it find it; its empty zone is never hit.
        CLog::Print("%s: can't find overlay sprite '%s' in location '%s'", "CActiveObject::CActiveObject",
                    desc.spriteName ? desc.spriteName : "", location ? location->GetName() : "");
    CreateMarker(desc.markerPosition);
}

CActiveObject::~CActiveObject()
{
    delete m_pMarker;
}

void CActiveObject::CreateMarker(const CVec3& position)
{
    // A zero position means no marker, so m_pMarker stays null and the other methods check for
    // that.
    if (position.IsZero())
        return;
    m_pMarker = NEW CParticleEmitter();
    if (!m_pMarker)
        return;
    m_pMarker->Load(MARKER_FILE);
    m_pMarker->SetPosition(position);
}

// Activating does not start the marker; that takes SetEmitterActive.
void CActiveObject::SetActive(bool active)
{
    m_uActive = active ? 1 : 0;
    if (!active && m_pMarker && m_pMarker->IsActive())
        m_pMarker->Start(false);
}

bool CActiveObject::HitTest(const CVec2& point) const
{
    if (!m_Zone.Contains(point))
        return false;
    // Without a sprite or a mask the whole rectangle counts as hit. With both, an alpha of 15
    // misses and 16 hits.
    if (!m_pSprite || !m_pAlphaMask)
        return true;
    // After the sprite moved or changed, the point may lie off its texture: transparent there.
    return GetMaskAlphaAt(*m_pSprite, m_pAlphaMask, point) >= HIT_ALPHA;
}

CVec2 CActiveObject::GetCenter() const
{
    return CVec2((m_Zone.min.x + m_Zone.max.x) * 0.5f, (m_Zone.min.y + m_Zone.max.y) * 0.5f);
}

void CActiveObject::SetEmitterActive(bool active)
{
    if (m_pMarker)
        m_pMarker->Start(active);
}

bool CActiveObject::IsEmitterActive() const
{
    return m_pMarker && m_pMarker->IsActive();
}

void CActiveObject::Update(float dt)
{
    if (m_pMarker)
        m_pMarker->Update(dt, CRenderQueue::GetCamera());
}
