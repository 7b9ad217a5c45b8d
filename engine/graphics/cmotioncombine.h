#pragma once
// Plays one animation track at a time on a skeleton: advances the time, loops or ends the track,
// cross-fades from the pose held when the track was set, and reports root motion and events.
//
// Written over the skeleton's type, which must offer GetBoneCount(), GetBones() (records with
// public rotation and position members, as BoneTransform has) and UpdateLocalMatrices().
// CMotionCombine is the player of the engine's CSkeleton.

#include "engine/ecore/cmemmanager.h"
#include "engine/graphics/animationevent.h"
#include "engine/graphics/canimationtrack.h"

#include <cmath>

class CSkeleton;

template <class Skeleton> class TMotionCombine
{
public:
    static const uint32_t MAX_EVENTS = 4;

    explicit TMotionCombine(Skeleton* skeleton)
        : m_pSkeleton(skeleton), m_pSnapshot(nullptr), m_pTrack(nullptr), m_fTime(0.0f), m_bLoop(false),
          m_fBlendLeft(0.0f), m_fBlendTotal(0.0f), m_Events(), m_uSnapshotCount(0)
    {
        const uint32_t n = skeleton ? skeleton->GetBoneCount() : 0;
        if (n)
        {
            m_pSnapshot = static_cast<BoneTransform*>(ZONE_ALLOC(n * uint32_t(sizeof(BoneTransform))));
            if (m_pSnapshot)
                m_uSnapshotCount = n;
        }
    }
    ~TMotionCombine()
    {
        if (m_pSnapshot)
            ZONE_FREE(m_pSnapshot);
    }
    TMotionCombine(const TMotionCombine&) = delete;
    TMotionCombine& operator=(const TMotionCombine&) = delete;

    void SetTrack(CAnimationTrack* track, float blendTime, bool loop)
    {
        m_bLoop = loop;
        for (uint32_t i = 0; i < m_uSnapshotCount; i++)
        {
            m_pSnapshot[i].rotation = m_pSkeleton->GetBones()[i].rotation;
            m_pSnapshot[i].position = m_pSkeleton->GetBones()[i].position;
        }
        m_pTrack = track;
        m_fBlendLeft = m_fBlendTotal = blendTime;
        m_fTime = 0.0f;
    }

    // The number of events of this step (at most four); rootMotion may be null.
    uint32_t Update(float dt, CVec3* rootMotion);
    const AnimationEvent* GetEvents() const { return m_Events; }
    CAnimationTrack* GetTrack() const { return m_pTrack; }
    float GetTime() const { return m_fTime; }

private:
    Skeleton* m_pSkeleton;
    BoneTransform* m_pSnapshot;
    CAnimationTrack* m_pTrack;
    float m_fTime;
    bool m_bLoop;
    float m_fBlendLeft;
    float m_fBlendTotal;
    AnimationEvent m_Events[MAX_EVENTS];
    uint32_t m_uSnapshotCount;
};

using CMotionCombine = TMotionCombine<CSkeleton>;

template <class Skeleton> uint32_t TMotionCombine<Skeleton>::Update(float dt, CVec3* rootMotion)
{
    if (!m_pSkeleton)
        return 0;
    if (!m_pTrack)
    {
        m_pSkeleton->UpdateLocalMatrices();
        return 0;
    }
    uint32_t count = 0;
    const float previous = m_fTime;
    m_fTime += dt;
    const float duration = m_pTrack->GetDuration();
    bool frameEvents = true;
    if (!(duration > 0.0f))
    {
        // A track without length has nowhere to loop to: it holds its first pose.
        m_fTime = 0.0f;
        frameEvents = false;
        if (!m_bLoop && dt > 0.0f)
            m_Events[count++] = {AnimationEvent::TYPE_ENDED, m_pTrack->GetName(), 0};
    }
    else if (m_fTime > duration)
    {
        if (m_bLoop)
        {
            // The remainder, without a loop of subtractions for a long step.
            m_fTime = std::fmod(m_fTime, duration);
        }
        else
        {
            m_fTime = duration;
            m_Events[count++] = {AnimationEvent::TYPE_ENDED, m_pTrack->GetName(), 0};
        }
    }
    else if (m_fTime < 0.0f)
    {
        if (m_bLoop)
        {
            m_fTime = std::fmod(m_fTime, duration);
            if (m_fTime < 0.0f)
                m_fTime += duration;
        }
        else
            m_fTime = 0.0f;
    }

    // Bones the track does not have keep their pose.
    const uint32_t bones =
        m_uSnapshotCount < m_pTrack->GetBoneCount() ? m_uSnapshotCount : m_pTrack->GetBoneCount();
    auto* target = m_pSkeleton->GetBones();
    if (m_fBlendLeft <= 0.0f)
    {
        for (uint32_t i = 0; i < bones; i++)
        {
            BoneTransform t;
            m_pTrack->Sample(t, m_fTime, i);
            target[i].rotation = t.rotation;
            target[i].position = t.position;
        }
    }
    else
    {
        m_fBlendLeft -= dt;
        const float w = m_fBlendLeft / m_fBlendTotal;
        for (uint32_t i = 0; i < bones; i++)
        {
            BoneTransform t;
            m_pTrack->Sample(t, m_fTime, i);
            target[i].position.Lerp(t.position, m_pSnapshot[i].position, w);
            target[i].rotation.Slerp(t.rotation, m_pSnapshot[i].rotation, w).Normalize();
        }
    }

    if (rootMotion)
        m_pTrack->GetRootMotion(*rootMotion, previous, m_fTime);

    if (frameEvents)
    {
        // The end event keeps its slot; frame tags take the rest in frame order.
        int32_t values[MAX_EVENTS];
        const uint32_t n = m_pTrack->GetEvents(previous, m_fTime, values, MAX_EVENTS - count);
        for (uint32_t k = 0; k < n; k++)
            m_Events[count++] = {AnimationEvent::TYPE_TAG, m_pTrack->GetName(), values[k]};
    }

    for (uint32_t k = 0; k < count; k++)
        if (m_Events[k].type == AnimationEvent::TYPE_ENDED && m_Events[k].name == m_pTrack->GetName())
        {
            m_pTrack = nullptr;
            break;
        }

    m_pSkeleton->UpdateLocalMatrices();
    return count;
}
