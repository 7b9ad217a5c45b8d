/*
 * Keeps a sprite's drawing state and advances its animation over a sheet that it owns.
 * PlayAnimation looks up a record in the sheet and resets the clock; Update then passes the state
 * to StepSpriteAnimation, which sets the current frame and reports an ending. GetTransform builds
 * the matrix from the current placement.
 */
#include "engine/graphics/cbasesprite.h"

#include "engine/ecore/clog.h"
#include "engine/graphics/cframesholder.h"
#include "engine/graphics/ctexture.h"

CBaseSprite::CBaseSprite(CFramesHolder* framesHolder)
    : m_pFramesHolder(framesHolder), m_uFlags(0), m_uShownFrame(0), m_Color(0xFFFFFFFFu), m_Size(0.0f, 0.0f),
      m_HotPoint(0.0f, 0.0f), m_Scale(1.0f, 1.0f), m_fRotation(0.0f), m_Position(0.0f, 0.0f),
      m_uFrameIndex(0), m_Animation{nullptr, 0.0f, 0.0f, false}, m_Event{EVENT_ANIMATION_END, nullptr}
{
    SetFrame(0);
}

CBaseSprite::~CBaseSprite()
{
    delete m_pFramesHolder;
}

bool CBaseSprite::SetFrame(uint32_t index)
{
    if (!m_pFramesHolder || index >= m_pFramesHolder->GetFrameCount())
        return false;
    m_uFrameIndex = index;
    return true;
}

bool CBaseSprite::PlayAnimation(const char* name, float fps, bool loop)
{
    if (!m_pFramesHolder)
        return false;
    const AnimationRecord* record = m_pFramesHolder->FindAnimation(name);
    if (!record)
    {
        CTexture* texture = m_pFramesHolder->GetTexture();
        const char* textureName = texture ? texture->GetName() : nullptr;
        CLog::Print("%s: animation '%s' not found in sprite '%s'", "CBaseSprite::PlayAnimation",
                    name ? name : "", textureName ? textureName : "");
        return false;
    }
    // Assigned only after the lookup succeeds, so an unknown name leaves the running animation
    // untouched.
    m_Animation.animation = record;
    m_uShownFrame = 0;
    m_Animation.time = 0.0f;
    // Seconds for one pass: 12 frames at 24 fps last 0.5.
    m_Animation.duration = float(record->frameCount) / fps;
    m_Animation.loop = loop;
    return true;
}

uint32_t CBaseSprite::Update(float dt)
{
    const uint32_t frameCount = m_pFramesHolder ? m_pFramesHolder->GetFrameCount() : 0;
    const AnimationRecord* ended = nullptr;
    uint32_t events =
        StepSpriteAnimation(&m_Animation, dt, frameCount, &m_uFrameIndex, &m_uShownFrame, &ended);
    // The event is replaced only when something ended, so GetEvent keeps the previous one until
    // then.
    if (events)
        m_Event = Event{EVENT_ANIMATION_END, ended};
    return events;
}

void CBaseSprite::GetTransform(CMatrix3& out) const
{
    CMatrix3 m;
    m.SetTransform(m_Scale, m_fRotation, m_Position);
    CMatrix3 t;
    t.SetIdentity();
    // The hot point is moved to the origin before m is applied, so it lands on m_Position whatever
    // the scale and rotation: hot point (16, 8) with position (100, 50) ends at (100, 50).
    t.m[6] = -m_HotPoint.x;
    t.m[7] = -m_HotPoint.y;
    t.Multiply(out, m);
}
